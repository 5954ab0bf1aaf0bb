#include "engine/render/detail_range.h"

#include <cmath>
#include <numbers>

namespace sf::render
{

float DetailDistance(float sizeMetres, float pixels)
{
    if (!(sizeMetres > 0.0f) || !(pixels > 0.0f))
    {
        return 0.0f;
    }
    // At distance d the view is 2 d tan(fov / 2) metres high over its pixels.
    const float halfFov = 0.5f * kDetailFovDeg * std::numbers::pi_v<float> / 180.0f;
    return sizeMetres * kDetailViewHeightPx / (2.0f * std::tan(halfFov) * pixels);
}

} // namespace sf::render
