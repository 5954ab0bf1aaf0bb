#pragma once
// The outsides of the city's buildings in one layer: each wall is a few large faces whose texture coordinates repeat
// a small picture of windows, one cell per storey and bay, so no window is drawn over its wall. The picture holds a
// block of storeys for every facade colour (its walls and panes in their own colours, so the vertex colours stay
// white), and its alpha marks the windows whose lights are on after dark. Plain data, any thread.

#include "engine/render/handle.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sf::scenes
{

class CityLayout;
struct CityLookDesc;

/// The window picture: walls in their facade's colour, panes of glass, lit panes marked in the alpha. Rows run up the
/// walls; the top row of cells is plain white for the roofs, tinted by their vertex colour. Sampled crisp, repeating.
[[nodiscard]] render::Image FacadeImage();

/// The facades' material in `look`: the window picture on the lit shader; after dark (when the look lights the
/// windows) the panes its alpha marks glow in the look's window light.
[[nodiscard]] render::Material FacadeMaterial(const CityLookDesc& look, render::TextureHandle picture);

/// Every building's four walls (a face per run of storeys) and its roof slab, in one mesh whose texture coordinates
/// point into FacadeImage. No face lies on the ground or under the roof slab.
[[nodiscard]] render::MeshData FacadesMesh(const CityLayout& layout);

} // namespace sf::scenes
