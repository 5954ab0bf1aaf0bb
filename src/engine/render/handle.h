#pragma once
// Typed handles to the assets of the render module (meshes, textures, materials): engine handles that read null
// once their asset is destroyed (see engine/core/handle.h).

#include "engine/core/handle.h"

namespace sf::render
{

struct MeshTag;
struct TextureTag;
struct MaterialTag;

using MeshHandle = core::Handle<MeshTag>;
using TextureHandle = core::Handle<TextureTag>;
using MaterialHandle = core::Handle<MaterialTag>;

} // namespace sf::render
