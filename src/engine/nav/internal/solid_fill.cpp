#include "engine/nav/internal/solid_fill.h"

#include <Recast.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace sf::nav::detail
{
namespace
{

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Directions closer than this to parallel with a slab or the capsule axis are treated as parallel.
constexpr float kParallel = 1e-6f;
// How far inside a solid's bounds a column outside them is probed, m.
constexpr float kInset = 1e-3f;

/// Where the vertical line through (x, z) runs inside a solid.
struct SolidInterval
{
    float bottom = 0.0f;
    float top = 0.0f;
    bool walkableTop = false; ///< The surface where the line leaves the solid is no steeper than the limit.
};

struct Range
{
    float low = -kInfinity;
    float high = kInfinity;
    bool IsEmpty() const { return low > high; }
    void Clip(float a, float b)
    {
        low = std::max(low, std::min(a, b));
        high = std::min(high, std::max(a, b));
    }
};

// What stays the same over every column of one box: the vertical line's direction in the box frame, and whether the
// face the line leaves through on each axis (chosen by the sign of that direction) is walkable.
struct BoxProbe
{
    core::Vec3 direction{0.0f};
    core::Vec3 inverseDirection{0.0f}; ///< 1 / direction on the axes it is not parallel to.
    std::array<bool, 3> walkableExit{};
};

BoxProbe ProbeOf(const NavSolid& box, float minUp)
{
    BoxProbe probe;
    probe.direction = core::Vec3(box.worldToLocal * core::Vec4(0.0f, 1.0f, 0.0f, 0.0f));
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::abs(probe.direction[axis]) >= kParallel)
        {
            probe.inverseDirection[axis] = 1.0f / probe.direction[axis];
        }
        // Normals map from the box frame to the world by the transpose of worldToLocal (the inverse transpose of
        // the box's own transform).
        core::Vec3 localNormal(0.0f);
        localNormal[axis] = probe.direction[axis] > 0.0f ? 1.0f : -1.0f;
        const core::Vec3 normal =
            glm::normalize(core::Vec3(glm::transpose(box.worldToLocal) * core::Vec4(localNormal, 0.0f)));
        probe.walkableExit[static_cast<std::size_t>(axis)] = normal.y >= minUp;
    }
    return probe;
}

std::optional<SolidInterval> BoxInterval(const NavSolid& box, const BoxProbe& probe, float x, float z)
{
    // The line (x, t, z) in the box frame is origin + t * direction, and t is the world height.
    const core::Vec3 origin(box.worldToLocal * core::Vec4(x, 0.0f, z, 1.0f));
    const core::Vec3& direction = probe.direction;
    Range range;
    int exitAxis = -1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float h = box.halfExtents[axis];
        if (std::abs(direction[axis]) < kParallel)
        {
            if (std::abs(origin[axis]) > h)
            {
                return std::nullopt;
            }
            continue;
        }
        const float high = range.high;
        range.Clip((-h - origin[axis]) * probe.inverseDirection[axis],
                   (h - origin[axis]) * probe.inverseDirection[axis]);
        if (range.high < high)
        {
            exitAxis = axis;
        }
    }
    if (range.IsEmpty() || exitAxis < 0)
    {
        return std::nullopt;
    }
    return SolidInterval{range.low, range.high, probe.walkableExit[static_cast<std::size_t>(exitAxis)]};
}

std::optional<SolidInterval> CapsuleInterval(const NavSolid& capsule, float x, float z, float minUp)
{
    // A capsule is convex, so its hull of the two end spheres and the cylinder between them is one interval.
    Range hull{kInfinity, -kInfinity};
    auto merge = [&hull](const Range& part)
    {
        if (!part.IsEmpty())
        {
            hull.low = std::min(hull.low, part.low);
            hull.high = std::max(hull.high, part.high);
        }
    };
    const float r2 = capsule.radius * capsule.radius;
    for (const core::Vec3& c : {capsule.a, capsule.b})
    {
        const float d2 = r2 - (x - c.x) * (x - c.x) - (z - c.z) * (z - c.z);
        if (d2 >= 0.0f)
        {
            merge({c.y - std::sqrt(d2), c.y + std::sqrt(d2)});
        }
    }
    const core::Vec3 u = capsule.b - capsule.a;
    const float length2 = glm::dot(u, u);
    if (length2 > kParallel)
    {
        // Points m + t*Y (Y up) within the radius of the axis line: a quadratic in t.
        const core::Vec3 m = core::Vec3(x, 0.0f, z) - capsule.a;
        const float mu = glm::dot(m, u);
        const float qa = 1.0f - u.y * u.y / length2;
        const float qb = 2.0f * (m.y - mu * u.y / length2);
        const float qc = glm::dot(m, m) - mu * mu / length2 - r2;
        Range cylinder;
        if (qa < kParallel)
        {
            cylinder = qc <= 0.0f ? Range{} : Range{kInfinity, -kInfinity};
        }
        else
        {
            const float disc = qb * qb - 4.0f * qa * qc;
            cylinder = disc < 0.0f
                           ? Range{kInfinity, -kInfinity}
                           : Range{(-qb - std::sqrt(disc)) / (2.0f * qa), (-qb + std::sqrt(disc)) / (2.0f * qa)};
        }
        // Between the planes through the two ends: 0 <= (m + tY).u <= |u|^2.
        if (std::abs(u.y) < kParallel)
        {
            if (mu < 0.0f || mu > length2)
            {
                cylinder = {kInfinity, -kInfinity};
            }
        }
        else
        {
            cylinder.Clip(-mu / u.y, (length2 - mu) / u.y);
        }
        merge(cylinder);
    }
    if (hull.IsEmpty())
    {
        return std::nullopt;
    }
    const core::Vec3 top(x, hull.high, z);
    const float s = length2 > kParallel ? std::clamp(glm::dot(top - capsule.a, u) / length2, 0.0f, 1.0f) : 0.0f;
    const core::Vec3 outward = top - (capsule.a + u * s);
    const float outwardLength = glm::length(outward);
    const bool walkable = outwardLength > 0.0f && outward.y >= minUp * outwardLength;
    return SolidInterval{hull.low, hull.high, walkable};
}

// Whether the vertical line through (x, z) passes through an upright box.
bool IsInFootprint(const NavSolid& box, float x, float z)
{
    // The box frame's x and z of the world point (x, 0, z), written out: this runs for every column of the level.
    const core::Mat4& m = box.worldToLocal;
    const float localX = m[0][0] * x + m[2][0] * z + m[3][0];
    const float localZ = m[0][2] * x + m[2][2] * z + m[3][2];
    return std::abs(localX) <= box.halfExtents.x && std::abs(localZ) <= box.halfExtents.z;
}

// A span as the height field stores it.
struct SpanCells
{
    unsigned short low = 0;
    unsigned short high = 0;
    unsigned char area = 0;
};

} // namespace

bool FillSolids(rcContext& ctx, rcHeightfield& field, std::span<const NavSolid> solids, float minUp,
                int flagMergeThreshold)
{
    auto column = [&field](float world, float origin, int count)
    { return std::clamp(static_cast<int>(std::floor((world - origin) / field.cs)), 0, count - 1); };
    // Quantised as the triangle rasteriser does, so a fill and the faces of other geometry line up; empty when the
    // interval lies outside the field.
    auto quantise = [&field](const std::optional<SolidInterval>& inside) -> std::optional<SpanCells>
    {
        if (!inside || inside->top < field.bmin[1] || inside->bottom > field.bmax[1])
        {
            return std::nullopt;
        }
        const int maxHeight = RC_SPAN_MAX_HEIGHT;
        const int low =
            std::clamp(static_cast<int>(std::floor((inside->bottom - field.bmin[1]) / field.ch)), 0, maxHeight);
        const int high =
            std::clamp(static_cast<int>(std::ceil((inside->top - field.bmin[1]) / field.ch)), low + 1, maxHeight);
        return SpanCells{static_cast<unsigned short>(low), static_cast<unsigned short>(high),
                         inside->walkableTop ? static_cast<unsigned char>(RC_WALKABLE_AREA)
                                             : static_cast<unsigned char>(RC_NULL_AREA)};
    };
    for (const NavSolid& solid : solids)
    {
        const bool box = solid.shape == NavSolidShape::Box;
        const BoxProbe probe = box ? ProbeOf(solid, minUp) : BoxProbe{};
        // Every line through an upright box (turned about Y at most) enters and leaves it at the same heights, so
        // its span is worked out once and each column only asks whether its line passes through the box.
        const bool upright = box && std::abs(probe.direction.x) < kParallel && std::abs(probe.direction.z) < kParallel;
        const core::Vec3 middle = (solid.boundsMin + solid.boundsMax) * 0.5f;
        const std::optional<SpanCells> uprightSpan =
            upright ? quantise(BoxInterval(solid, probe, middle.x, middle.z)) : std::nullopt;
        if (upright && !uprightSpan)
        {
            continue;
        }
        const int x0 = column(solid.boundsMin.x, field.bmin[0], field.width);
        const int x1 = column(solid.boundsMax.x, field.bmin[0], field.width);
        const int z0 = column(solid.boundsMin.z, field.bmin[2], field.height);
        const int z1 = column(solid.boundsMax.z, field.bmin[2], field.height);
        // Each column is probed at its centre moved into the solid's bounds (a hair inside), so that a post thinner
        // than a cell still stands in the columns it touches, as the faces' rasterising would have it.
        const core::Vec3 inset = glm::min(core::Vec3(kInset), (solid.boundsMax - solid.boundsMin) * 0.5f);
        const core::Vec3 probeMin = solid.boundsMin + inset;
        const core::Vec3 probeMax = solid.boundsMax - inset;
        for (int cz = z0; cz <= z1; ++cz)
        {
            for (int cx = x0; cx <= x1; ++cx)
            {
                const float x =
                    std::clamp(field.bmin[0] + (static_cast<float>(cx) + 0.5f) * field.cs, probeMin.x, probeMax.x);
                const float z =
                    std::clamp(field.bmin[2] + (static_cast<float>(cz) + 0.5f) * field.cs, probeMin.z, probeMax.z);
                std::optional<SpanCells> span;
                if (upright)
                {
                    span = IsInFootprint(solid, x, z) ? uprightSpan : std::nullopt;
                }
                else
                {
                    span = quantise(box ? BoxInterval(solid, probe, x, z) : CapsuleInterval(solid, x, z, minUp));
                }
                if (span && !rcAddSpan(&ctx, field, cx, cz, span->low, span->high, span->area, flagMergeThreshold))
                {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace sf::nav::detail
