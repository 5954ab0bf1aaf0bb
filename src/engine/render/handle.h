#pragma once
// Typed handles to the assets of the render module (meshes, textures, materials). A handle holds the slot index
// plus one (so a zero handle is null) and the slot's generation; it reads null once its asset is destroyed.
// FIXME: replace with the engine-wide Handle<Tag>/Pool<T, Tag> once engine/core provides them.

#include <cstdint>

namespace sf::render
{

/// Generation-checked handle; `Tag` only tells the kinds apart.
template <typename Tag>
struct Handle
{
    uint32_t index1 = 0;      ///< Slot index + 1; 0 is the null handle.
    uint32_t generation = 0;  ///< Must match the slot's generation to resolve.

    /// False for the null handle (a non-null handle may still be stale: ask the cache).
    bool IsNull() const { return index1 == 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

struct MeshTag;
struct TextureTag;
struct MaterialTag;

using MeshHandle = Handle<MeshTag>;
using TextureHandle = Handle<TextureTag>;
using MaterialHandle = Handle<MaterialTag>;

}  // namespace sf::render
