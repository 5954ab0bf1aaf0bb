#pragma once
// Detail ranges: how far from the camera a mesh is drawn. A small prop is left out where it would cover a few pixels,
// or is drawn there by a cheaper mesh of its own whose range begins where the full one's ends. Distances are metres
// from the camera to the draw's box (to its cell for a mesh split into cells, so that a full mesh and its cheap one
// built from the same props hand over cell by cell), scaled by the quality preset. Plain data, any thread.

#include <limits>

namespace sf::render
{

/// Distances from the camera within which a draw is made: from `fromMetres` (inclusive) to `toMetres`.
struct DetailRange
{
    float fromMetres = 0.0f;
    float toMetres = std::numeric_limits<float>::infinity();

    /// True when this range draws at every distance.
    bool IsUnlimited() const { return fromMetres <= 0.0f && toMetres == std::numeric_limits<float>::infinity(); }
    /// True when a draw at `distanceMetres` is made once the range is scaled by `scale`.
    bool Holds(float distanceMetres, float scale) const
    {
        return distanceMetres >= fromMetres * scale && distanceMetres < toMetres * scale;
    }
};

/// The view detail distances are reckoned for: the game's reference window, 720 pixels high, 60 degrees of vertical
/// field of view.
inline constexpr float kDetailFovDeg = 60.0f;
inline constexpr float kDetailViewHeightPx = 720.0f;

/// The distance at which something `sizeMetres` across covers `pixels` pixels of the reference view; 0 for a size
/// or pixel count that is not positive.
float DetailDistance(float sizeMetres, float pixels);

} // namespace sf::render
