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

} // namespace

SolidColumns::SolidColumns(const NavSolid& solid, float minUp, const ColumnGrid& grid)
    : m_solid(solid), m_grid(grid), m_minUp(minUp)
{
    auto column = [&grid](float world, float origin, int count)
    { return std::clamp(static_cast<int>(std::floor((world - origin) / grid.cell)), 0, count - 1); };
    if (solid.shape == NavSolidShape::Box)
    {
        const BoxProbe probe = ProbeOf(solid, minUp);
        m_direction = probe.direction;
        m_inverseDirection = probe.inverseDirection;
        m_walkableExit = probe.walkableExit;
        // Every line through an upright box (turned about Y at most) enters and leaves it at the same heights, so
        // its interval is worked out once and each column only asks whether its line passes through the box.
        m_upright = std::abs(m_direction.x) < kParallel && std::abs(m_direction.z) < kParallel;
        if (m_upright)
        {
            const core::Vec3 middle = (solid.boundsMin + solid.boundsMax) * 0.5f;
            m_uprightInterval = BoxInterval(solid, probe, middle.x, middle.z);
            if (!m_uprightInterval)
            {
                return;
            }
            // Square to the grid, the box's bounds are its footprint: every column probed inside them is in it.
            const core::Mat4& m = solid.worldToLocal;
            if (std::abs(m[2][0]) < kParallel && std::abs(m[0][2]) < kParallel)
            {
                m_squareInterval = m_uprightInterval;
            }
        }
    }
    x0 = column(solid.boundsMin.x, grid.minX, grid.width);
    x1 = column(solid.boundsMax.x, grid.minX, grid.width);
    z0 = column(solid.boundsMin.z, grid.minZ, grid.height);
    z1 = column(solid.boundsMax.z, grid.minZ, grid.height);
    // Each column is probed at its centre moved into the solid's bounds (a hair inside), so that a post thinner than
    // a cell still stands in the columns it touches, as the faces' rasterising would have it.
    const core::Vec3 inset = glm::min(core::Vec3(kInset), (solid.boundsMax - solid.boundsMin) * 0.5f);
    m_probeMin = solid.boundsMin + inset;
    m_probeMax = solid.boundsMax - inset;
}

std::optional<SolidInterval> SolidColumns::At(int cx, int cz) const
{
    const float x = std::clamp(m_grid.minX + (static_cast<float>(cx) + 0.5f) * m_grid.cell, m_probeMin.x, m_probeMax.x);
    const float z = std::clamp(m_grid.minZ + (static_cast<float>(cz) + 0.5f) * m_grid.cell, m_probeMin.z, m_probeMax.z);
    if (m_solid.shape != NavSolidShape::Box)
    {
        return CapsuleInterval(m_solid, x, z, m_minUp);
    }
    if (m_upright)
    {
        return IsInFootprint(m_solid, x, z) ? m_uprightInterval : std::nullopt;
    }
    return BoxInterval(m_solid, BoxProbe{m_direction, m_inverseDirection, m_walkableExit}, x, z);
}

bool FillSolids(rcContext& ctx, rcHeightfield& field, std::span<const NavSolid> solids, float minUp,
                int flagMergeThreshold)
{
    const ColumnGrid grid{field.bmin[0], field.bmin[2], field.cs, field.width, field.height};
    bool added = true;
    for (const NavSolid& solid : solids)
    {
        ForEachSolidColumn(
            solid, minUp, grid,
            [&](int cx, int cz, const SolidInterval& inside)
            {
                // Quantised as the triangle rasteriser does, so a fill and the faces of other geometry
                // line up.
                if (!added || inside.top < field.bmin[1] || inside.bottom > field.bmax[1])
                {
                    return;
                }
                const int maxHeight = RC_SPAN_MAX_HEIGHT;
                const int low =
                    std::clamp(static_cast<int>(std::floor((inside.bottom - field.bmin[1]) / field.ch)), 0, maxHeight);
                const int high = std::clamp(static_cast<int>(std::ceil((inside.top - field.bmin[1]) / field.ch)),
                                            low + 1, maxHeight);
                const unsigned char area = inside.walkableTop ? static_cast<unsigned char>(RC_WALKABLE_AREA)
                                                              : static_cast<unsigned char>(RC_NULL_AREA);
                added = rcAddSpan(&ctx, field, cx, cz, static_cast<unsigned short>(low),
                                  static_cast<unsigned short>(high), area, flagMergeThreshold);
            });
        if (!added)
        {
            return false;
        }
    }
    return true;
}

} // namespace sf::nav::detail
