/*
 * Computes in plain geometry which part of an image shows and where an aspect-keeping image sits
 * in its box. ComputeFillPolygon clamps the amount, answers linear fills and the full circle with
 * a quad, and hands a partial radial fill to RadialPolygon. That walks the square's outline from
 * the start angle to the end of the sweep. Nothing is kept between calls.
 */
#include "engine/ui/fill.h"

#include <algorithm>
#include <cmath>

namespace sf::ui
{
namespace
{

/// The angle (radians, counter-clockwise from +x) of the direction a radial fill starts at.
float StartAngle(FillOrigin origin)
{
    switch (origin)
    {
    case FillOrigin::Right:
        return 0.0f;
    case FillOrigin::Top:
        return core::kPi * 0.5f;
    case FillOrigin::Left:
        return core::kPi;
    case FillOrigin::Bottom:
        break;
    }
    return core::kPi * 1.5f;
}

/// Where the ray from the centre at `angle` leaves the unit square.
Vec2 BoundaryPoint(float angle)
{
    const Vec2 dir(std::cos(angle), std::sin(angle));
    // Dividing by the larger component puts the point on the nearest edge: at 45 degrees t is
    // about 0.707, giving the corner (1, 1).
    const float t = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
    return Vec2(0.5f) + dir * t;
}

std::vector<Vec2> RadialPolygon(const FillDesc& desc, float amount)
{
    const float sweep = amount * 2.0f * core::kPi;
    const float sign = desc.clockwise ? -1.0f : 1.0f;
    const float start = StartAngle(desc.origin);
    std::vector<Vec2> polygon{Vec2(0.5f), BoundaryPoint(start)};
    // Corners of the square lie at 45 + k * 90 degrees; add each one the sweep passes, in sweep order.
    struct Corner
    {
        float along;
        Vec2 point;
    };
    std::vector<Corner> corners;
    for (int k = 0; k < 4; ++k)
    {
        const float angle = core::kPi * (0.25f + 0.5f * static_cast<float>(k));
        // Measures the turn from the start to the corner in sweep direction. fmod keeps the sign,
        // so negatives gain a full turn: clockwise from Top, the 135 degree corner gives -45, then
        // 315.
        float along = std::fmod(sign * (angle - start), 2.0f * core::kPi);
        if (along < 0.0f)
        {
            along += 2.0f * core::kPi;
        }
        if (along < sweep)
        {
            corners.push_back({along, BoundaryPoint(angle)});
        }
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
    for (const Corner& corner : corners)
    {
        polygon.push_back(corner.point);
    }
    polygon.push_back(BoundaryPoint(start + sign * sweep));
    return polygon;
}

} // namespace

std::vector<Vec2> ComputeFillPolygon(const FillDesc& desc)
{
    const float amount = std::clamp(desc.amount, 0.0f, 1.0f);
    if (amount <= 0.0f)
    {
        return {};
    }
    switch (desc.method)
    {
    case FillMethod::Horizontal:
    {
        // Right at 0.25 spans x from 0.75 to 1.
        const float x0 = desc.origin == FillOrigin::Right ? 1.0f - amount : 0.0f;
        return {{x0, 0.0f}, {x0 + amount, 0.0f}, {x0 + amount, 1.0f}, {x0, 1.0f}};
    }
    case FillMethod::Vertical:
    {
        const float y0 = desc.origin == FillOrigin::Top ? 1.0f - amount : 0.0f;
        return {{0.0f, y0}, {1.0f, y0}, {1.0f, y0 + amount}, {0.0f, y0 + amount}};
    }
    case FillMethod::Radial360:
        break;
    }
    if (amount >= 1.0f)
    {
        return {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    }
    return RadialPolygon(desc, amount);
}

FittedBox FitAspect(Vec2 boxSize, float aspect)
{
    // The negated test also catches a NaN aspect; the size tests prevent a division by zero.
    if (!(aspect > 0.0f) || boxSize.x <= 0.0f || boxSize.y <= 0.0f)
    {
        return {Vec2(0.0f), boxSize};
    }
    const float boxAspect = boxSize.x / boxSize.y;
    // A 200x100 box with aspect 1 gives size 100x100 and offset (50, 0).
    const Vec2 size = aspect > boxAspect ? Vec2(boxSize.x, boxSize.x / aspect) : Vec2(boxSize.y * aspect, boxSize.y);
    return {(boxSize - size) * 0.5f, size};
}

} // namespace sf::ui
