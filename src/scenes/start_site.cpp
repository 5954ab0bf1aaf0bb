/*
 * Moves a post designed round the middle crossing to another start. PlaceAroundStart tries turned,
 * mirrored and shifted variants in a fixed order, gets position and heading from TurnOffset and
 * TurnYaw, and leaves the verdict to the caller's test. IsClearRoad and IsClearOf are checks such
 * a test can use.
 */
#include "scenes/start_site.h"

#include "scenes/city_layout.h"
#include "scenes/city_world.h"

#include <glm/geometric.hpp>

#include <array>

namespace sf::scenes
{

core::Vec3 TurnOffset(const core::Vec3& offset, const SiteTurn& turn)
{
    core::Vec3 turned(turn.mirrored ? -offset.x : offset.x, offset.y, offset.z);
    for (int i = 0; i < turn.quarterTurns % 4; ++i)
    {
        // One quarter turn takes +z to +x: (0, 0, 40) becomes (40, 0, 0).
        turned = core::Vec3(turned.z, turned.y, -turned.x);
    }
    return turned + turn.shift;
}

float TurnYaw(float yawDeg, const SiteTurn& turn)
{
    // Mirrored before turning, as in TurnOffset, or heading and position would disagree: 30
    // mirrored and turned once gives 60.
    const float mirrored = turn.mirrored ? -yawDeg : yawDeg;
    return core::Repeat(mirrored + 90.0f * static_cast<float>(turn.quarterTurns), 360.0f);
}

SitePlacement PlaceAroundStart(const core::Vec3& start, const core::Vec3& offset, float yawDeg, const SiteFit& fits)
{
    // The half turn first: a start near one edge of the city or beside the river has room on its other side.
    constexpr std::array kTurns = {0, 2, 1, 3};
    constexpr std::array kShifts = {core::Vec3(0.0f), core::Vec3(1.0f, 0.0f, 0.0f), core::Vec3(0.0f, 0.0f, 1.0f),
                                    core::Vec3(1.0f, 0.0f, 1.0f)};
    for (const core::Vec3& shift : kShifts)
    {
        for (const bool mirrored : {false, true})
        {
            for (const int turns : kTurns)
            {
                SiteTurn turn{.quarterTurns = turns, .mirrored = mirrored};
                // Outwards: away from the start on each axis the turned post already stands off it.
                const core::Vec3 turned = TurnOffset(offset, turn);
                // The turn has no shift yet, so the signs come from the turned offset alone; zero
                // counts as positive.
                turn.shift = shift * kBlockPitch *
                             core::Vec3(turned.x < 0.0f ? -1.0f : 1.0f, 0.0f, turned.z < 0.0f ? -1.0f : 1.0f);
                const SitePlacement placed{
                    .position = start + TurnOffset(offset, turn), .yawDeg = TurnYaw(yawDeg, turn), .turn = turn};
                if (fits(placed))
                {
                    return placed;
                }
            }
        }
    }
    // Not tested by fits, and its turn looks the same as that of a first-try success.
    return {.position = start + offset, .yawDeg = yawDeg, .turn = {}};
}

bool IsClearRoad(const core::Vec3& point)
{
    const CityLayout& layout = GetCityLayout();
    const core::Vec3 foot(point.x, 0.0f, point.z);
    return layout.IsOnRoad(foot) && layout.CheckPlacement(foot) == PlacementFault::None;
}

bool IsClearOf(std::span<const core::Vec3> taken, std::span<const core::Vec3> points, float gap)
{
    for (const core::Vec3& point : points)
    {
        for (const core::Vec3& other : taken)
        {
            // A distance equal to gap passes, and an empty list on either side gives true.
            if (glm::distance(core::Vec2(point.x, point.z), core::Vec2(other.x, other.z)) < gap)
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace sf::scenes
