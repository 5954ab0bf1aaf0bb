#pragma once
// A picture for UI images, named as the renderer's texture cache knows it. The UI never touches textures: the
// draw list carries the name and the renderer resolves it. Plain data, any thread.

#include "engine/core/math.h"

#include <string>

namespace sf::ui
{

/// A texture by name with what layout needs to know of it.
struct Sprite
{
    /// Texture name in the renderer's cache; empty for "no picture" (the image draws as a plain colour).
    std::string name;
    /// Size in pixels, for keeping the aspect; zero when unknown.
    core::Vec2 sizePx{0.0f};
    /// Nine-slice borders in pixels: left, bottom, right, top.
    core::Vec4 borderPx{0.0f};

    /// True when there is no picture.
    bool IsEmpty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};

} // namespace sf::ui
