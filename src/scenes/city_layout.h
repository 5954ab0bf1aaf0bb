#pragma once
// The plan of the city, as plain data generated from a seed: the street grid and its road graph (crossings, the two
// lanes of every street, the bridges over the river), the blocks with their buildings or parks, the river, and the
// furniture spots (lamps, trees, parked cars, ramps). Nothing here touches a scene: the world builder turns the plan
// into objects, traffic drives its lanes, and placement checks ask it where a point stands. Any thread; metres, Y up.

#include "engine/core/math.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sf::scenes
{

/// Streets run along every multiple of kBlockPitch on X and Z, through the origin.
inline constexpr float kBlockPitch = 56.0f;
/// Width of a street between the kerbs.
inline constexpr float kRoadWidth = 14.0f;
/// Streets on each side of the origin, on each axis; the outermost are the city's edge streets.
inline constexpr int kStreetsPerSide = 9;
/// Half the width of the city, metres: its streets span -kCityHalfSize..kCityHalfSize on X and Z (about 1 km²).
inline constexpr float kCityHalfSize = kBlockPitch * static_cast<float>(kStreetsPerSide);
/// The ground reaches this far past the edge streets, to the unseen walls.
inline constexpr float kCityMargin = 100.0f;
/// Height of the pavements above the road.
inline constexpr float kKerbHeight = 0.25f;
/// A lane's centre lies this far right of its street's centre line.
inline constexpr float kLaneOffset = 3.0f;
/// The seed every level's city is built from.
inline constexpr std::uint32_t kCitySeed = 20;

/// A box standing on the ground: the centre of its footprint at its foot, and its full size.
struct CityBox
{
    core::Vec3 centre;
    core::Vec3 size;

    /// True when `point` lies inside the box grown by `margin` on every side.
    bool Contains(const core::Vec3& point, float margin = 0.0f) const;
};

/// A building: its box and its look (a facade colour index, and which storeys show lit windows).
struct CityBuilding
{
    CityBox box;
    int facade = 0;
    int storeys = 1;
    std::uint32_t windowSeed = 0; ///< Random bits that pick where its walls start in the window picture.
};

/// A block left open: a park with lawn, trees, paths and sometimes a ramp to jump from.
struct CityPark
{
    core::Vec3 centre;
    float size = 0.0f; ///< Side of its square, metres.
};

/// A ramp on the ground: rises along its heading from the ground to `height` over `length`.
struct CityRamp
{
    core::Vec3 foot; ///< Middle of its low edge.
    float headingDeg = 0.0f;
    float width = 6.0f;
    float length = 10.0f;
    float height = 1.6f;
};

/// The river: a channel along Z between two quays, below the ground; its water fails a level.
struct CityRiver
{
    float westX = 0.0f; ///< The quays.
    float eastX = 0.0f;
    float waterY = -1.6f;     ///< Surface of the water.
    float bedY = -6.0f;       ///< Top of the river bed.
    float bridgeRise = 2.2f;  ///< Height of the bridge decks' level middle above the road.
    float bridgeRamp = 13.0f; ///< Length, along X, of the ramp up from each quay to the level middle.

    /// Height of a bridge's road surface at `x` across the river: up a ramp from each quay to the level middle; 0
    /// on the banks.
    float DeckHeight(float x) const;
};

/// A street lamp on a kerb; its head leans over the road towards `side` (−1 or +1 along X).
struct CityLamp
{
    core::Vec3 foot;
    float side = 1.0f;

    core::Vec3 Head() const { return foot + core::Vec3(side * 0.7f, 6.0f, 0.0f); }
};

/// A car parked at the kerb.
struct CityParkedCar
{
    core::Vec3 position;
    float headingDeg = 0.0f;
    int colour = 0;
};

/// A crossing of two streets, a node of the road graph.
struct RoadNode
{
    core::Vec3 position;
    std::vector<int> links; ///< Nodes one street segment away, joined by a lane each way.
};

/// A lane: one direction of one street segment, from the stop line of one crossing to that of the next.
struct RoadLane
{
    int from = 0;
    int to = 0;
    core::Vec3 start; ///< Where the lane leaves `from`'s crossing.
    core::Vec3 end;   ///< Its stop line before `to`'s crossing.
};

/// A mark painted on the road: a dash of a street's centre line or a stop line before a crossing.
struct RoadMark
{
    core::Vec3 centre;
    core::Vec2 size;     ///< Across and along the street, metres.
    bool alongX = false; ///< The street runs along X (else along Z).
};

/// Why a placement point is no good.
enum class PlacementFault
{
    None,           ///< It stands on a road, a pavement, a park or a bridge.
    OutsideCity,    ///< Beyond the edge streets.
    InWater,        ///< Over the river, not on a bridge.
    InsideBuilding, ///< Within a building's walls.
    NotOnGround,    ///< Floating above, or sunk below, the surface under it.
};

/// The whole plan.
class CityLayout
{
  public:
    /// The plan made from `seed`: the same seed always gives the same plan.
    static CityLayout Generate(std::uint32_t seed = kCitySeed);

    std::vector<RoadNode> nodes;
    std::vector<CityBuilding> buildings;
    std::vector<CityPark> parks;
    std::vector<CityRamp> ramps;
    std::vector<CityLamp> lamps;
    std::vector<core::Vec3> trees; ///< Trunk feet.
    std::vector<CityParkedCar> parkedCars;
    std::vector<int> bridges; ///< Street lines (index along Z, −9..9) that cross the river.
    CityRiver river;

    /// The node at street lines (ix, iz), each −kStreetsPerSide..kStreetsPerSide.
    static int NodeIndex(int ix, int iz);
    /// The lane from node `from` to its linked node `to` (they must be linked).
    RoadLane Lane(int from, int to) const;
    /// Every mark the streets carry, each once (those on bridges too, which the decks cover).
    std::vector<RoadMark> RoadMarks() const;
    /// The node nearest `point` (ignoring height).
    int NearestNode(const core::Vec3& point) const;

    /// True on the road surface of a street segment of the graph or a crossing (bridges included).
    bool IsOnRoad(const core::Vec3& point) const;
    /// True over the river's channel, except on a bridge deck.
    bool IsInWater(const core::Vec3& point) const;
    /// True over a bridge's deck, between the quays (whatever the height).
    bool IsOnBridge(const core::Vec3& point) const;
    /// True inside a building grown by `margin` metres.
    bool IsInsideBuilding(const core::Vec3& point, float margin = 0.0f) const;
    /// Height of the walkable surface under `point` (road 0, pavements and parks the kerb, a bridge its deck, the river
    /// its water), or empty outside the city.
    std::optional<float> GroundHeight(const core::Vec3& point) const;
    /// What is wrong with standing something at `point` (a foot point: within `tolerance` of the ground).
    PlacementFault CheckPlacement(const core::Vec3& point, float tolerance = 0.6f) const;
    /// A hash of everything in the plan, for caches keyed by the layout and tests of determinism.
    std::uint64_t Hash() const;
};

/// The points of `points` that fail CheckPlacement, with their faults, in order.
std::vector<std::pair<core::Vec3, PlacementFault>> FindBadPlacements(const CityLayout& layout,
                                                                     std::span<const core::Vec3> points,
                                                                     float tolerance = 0.6f);

} // namespace sf::scenes
