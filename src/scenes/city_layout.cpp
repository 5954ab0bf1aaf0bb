/*
 * Plans the city as plain data from one seed and then answers where roads, water, bridges,
 * buildings and ground are. Generate sets the river and the bridges, links the street crossings
 * into a graph, and lets Planner fill the blocks with random draws, so roads and river are the
 * same for every seed. The bridge list must be complete before the graph is built, because it
 * decides which streets cross the water. The queries use the same line spacing and bridge test as
 * the graph, and GroundHeight and CheckPlacement are built from the simpler ones. Hash condenses
 * the result into one number for comparing layouts.
 */
#include "scenes/city_layout.h"

#include "engine/core/fnv_hash.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace sf::scenes
{
namespace
{

using core::Vec3;

constexpr int kLines = 2 * kStreetsPerSide + 1;
constexpr float kHalfRoad = kRoadWidth * 0.5f;
constexpr float kBlockSize = kBlockPitch - kRoadWidth;
// The facades divide a building's height by the same 3.5 m to find its parapet, so the two values
// must change together.
constexpr float kStoreyHeight = 3.5f;
// The river fills the column of blocks east of this street line.
constexpr int kRiverWestLine = 6;
// Downtown every street along X crosses the river on a bridge (the five through and beside the middle crossing),
// further out every third.
constexpr int kBridgeEvery = 3;
constexpr int kDowntownBridges = 2;
constexpr float kParkChance = 0.1f;
// Matches the number of facade colours in the window picture; the walls take the index modulo that
// number, so a larger count here would only repeat colours.
constexpr int kFacadeCount = 5;
constexpr float kLampSpacing = 28.0f;
constexpr float kKerbInset = 0.7f;
// A parked car stands this far from its street's centre line: clear of the lane and its traffic.
constexpr float kParkedOffset = 5.9f;

float Line(int index)
{
    return static_cast<float>(index) * kBlockPitch;
}

// The street line nearest `coordinate`, and how far off its centre line the coordinate lies.
struct NearLine
{
    int index;
    float offset;
};

// The index is clamped to the outermost street while the offset is measured from the unclamped
// coordinate. A point far outside therefore gets a valid line with a large offset, which fails the
// half-road tests of the callers.
NearLine NearestLine(float coordinate)
{
    const int index =
        std::clamp(static_cast<int>(std::lround(coordinate / kBlockPitch)), -kStreetsPerSide, kStreetsPerSide);
    return {index, std::fabs(coordinate - Line(index))};
}

bool IsBridge(std::span<const int> bridges, int line)
{
    return std::find(bridges.begin(), bridges.end(), line) != bridges.end();
}

// True when the street segment along X between lines ix and ix + 1, on line iz, is part of the road network.
bool HasSegmentAlongX(const CityLayout& layout, int ix, int iz)
{
    return ix != kRiverWestLine || IsBridge(layout.bridges, iz);
}

// Needs layout.bridges filled first, since HasSegmentAlongX reads it for the river column.
// Crossings get a node at every pair of lines, so NodeIndex is valid whether or not a street
// crosses the river there.
void LinkNodes(CityLayout& layout)
{
    layout.nodes.resize(static_cast<size_t>(kLines * kLines));
    for (int ix = -kStreetsPerSide; ix <= kStreetsPerSide; ++ix)
    {
        for (int iz = -kStreetsPerSide; iz <= kStreetsPerSide; ++iz)
        {
            layout.nodes[static_cast<size_t>(CityLayout::NodeIndex(ix, iz))].position = Vec3(Line(ix), 0.0f, Line(iz));
        }
    }
    const auto link = [&layout](int a, int b)
    {
        layout.nodes[static_cast<size_t>(a)].links.push_back(b);
        layout.nodes[static_cast<size_t>(b)].links.push_back(a);
    };
    for (int ix = -kStreetsPerSide; ix <= kStreetsPerSide; ++ix)
    {
        for (int iz = -kStreetsPerSide; iz <= kStreetsPerSide; ++iz)
        {
            // Looking only towards higher lines visits each segment once; link then records it at
            // both ends. Looking both ways would store every neighbour twice.
            if (iz < kStreetsPerSide)
            {
                link(CityLayout::NodeIndex(ix, iz), CityLayout::NodeIndex(ix, iz + 1));
            }
            if (ix < kStreetsPerSide && HasSegmentAlongX(layout, ix, iz))
            {
                link(CityLayout::NodeIndex(ix, iz), CityLayout::NodeIndex(ix + 1, iz));
            }
        }
    }
}

// Fills the blocks from a single random stream. Every draw shifts all that follow, so adding,
// removing or reordering a call to Unit changes the rest of the city for the same seed.
class Planner
{
  public:
    Planner(CityLayout& layout, std::uint32_t seed) : m_layout(layout), m_random(seed) {}

    void Blocks()
    {
        for (int bx = -kStreetsPerSide; bx < kStreetsPerSide; ++bx)
        {
            // The river column is skipped before anything is drawn, so it holds no lots, lamps or
            // parked cars and uses up no random numbers.
            if (bx == kRiverWestLine)
            {
                continue;
            }
            for (int bz = -kStreetsPerSide; bz < kStreetsPerSide; ++bz)
            {
                // The block's centre lies at kerb height, and buildings, trees, lamps and ramp
                // feet inherit that height from it. Parked cars set their own height of 0, the
                // level of the road.
                const Vec3 centre(Line(bx) + kBlockPitch * 0.5f, kKerbHeight, Line(bz) + kBlockPitch * 0.5f);
                if (Unit() < kParkChance)
                {
                    Park(centre);
                }
                else
                {
                    BuildingLots(centre);
                }
                Lamps(centre);
                ParkedCars(centre);
            }
        }
    }

  private:
    // The distribution is made anew for each call and so carries no state: the result depends only
    // on the seed and the draws before it. The standard fixes the generator's sequence but not how
    // the distribution maps it to floats, so another standard library may yield another city.
    float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_random); }

    // Two to four buildings on the block's four lots, with heights from low shops at the edge to towers downtown.
    void BuildingLots(const Vec3& block)
    {
        const float lot = kBlockSize * 0.5f;
        // 1 at the city's centre, falling in a straight line to 0 at 1.2 times the half size and
        // negative beyond, hence the max below.
        const float centrality = 1.0f - glm::length(Vec3(block.x, 0.0f, block.z)) / (kCityHalfSize * 1.2f);
        for (int lx = 0; lx < 2; ++lx)
        {
            for (int lz = 0; lz < 2; ++lz)
            {
                const Vec3 offset((static_cast<float>(lx) - 0.5f) * lot, 0.0f, (static_cast<float>(lz) - 0.5f) * lot);
                // Each lot is left open on its own draw, so the number of buildings varies from
                // block to block and can be zero.
                if (Unit() < 0.18f)
                {
                    YardTrees(block + offset);
                    continue;
                }
                // At most 88 % of the lot, so that the lamps at the kerb stand clear of the walls.
                const float width = lot * (0.62f + 0.26f * Unit());
                const float depth = lot * (0.62f + 0.26f * Unit());
                // At centrality 0 this gives 3 to 6 storeys. At 0.5 a draw of 0.5 gives 3 + 0.5 *
                // 12 = 9 storeys, and so a box 9 * 3.5 + 1 = 32.5 m high.
                const int storeys = 3 + static_cast<int>(Unit() * (4.0f + 16.0f * std::max(centrality, 0.0f)));
                CityBuilding building;
                building.box = {block + offset, Vec3(width, static_cast<float>(storeys) * kStoreyHeight + 1.0f, depth)};
                // The min keeps the index in range should the float draw round up to 1.
                building.facade = std::min(static_cast<int>(Unit() * kFacadeCount), kFacadeCount - 1);
                building.storeys = storeys;
                // One bit per storey, and one draw each, so a taller building moves the stream
                // further. The cap of 32 keeps the shift within the width of the unsigned value.
                for (int s = 0; s < std::min(storeys, 32); ++s)
                {
                    if (Unit() < 0.62f)
                    {
                        building.windowSeed |= 1U << static_cast<unsigned>(s);
                    }
                }
                m_layout.buildings.push_back(building);
            }
        }
    }

    // An open lot is a yard with a pair of trees.
    void YardTrees(const Vec3& lot)
    {
        const float spread = 3.0f + 2.0f * Unit();
        m_layout.trees.push_back(lot + Vec3(-spread, 0.0f, spread * 0.5f));
        m_layout.trees.push_back(lot + Vec3(spread, 0.0f, -spread * 0.5f));
    }

    // A lawn with a ring of trees; every other park has a ramp across its middle.
    void Park(const Vec3& block)
    {
        m_layout.parks.push_back({block, kBlockSize});
        const int trees = 8 + static_cast<int>(Unit() * 6.0f);
        for (int i = 0; i < trees; ++i)
        {
            // Each tree has an equal slice of the circle and strays at most 0.4 of a slice into
            // it, so neighbours keep at least 0.6 of a slice apart: with 10 trees, 21.6 of 36
            // degrees.
            const float angle =
                glm::radians(360.0f * (static_cast<float>(i) + 0.4f * Unit()) / static_cast<float>(trees));
            const float radius = 12.0f + 6.0f * Unit();
            m_layout.trees.push_back(block + Vec3(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius));
        }
        if (Unit() < 0.5f)
        {
            // One of 0, 90, 180 or 270 degrees; the modulo turns a draw that rounds up to 1 back
            // into 0.
            const float heading = 90.0f * static_cast<float>(static_cast<int>(Unit() * 4.0f) % 4);
            const Vec3 back(std::sin(glm::radians(heading)), 0.0f, std::cos(glm::radians(heading)));
            // The foot lies 5 m behind the block's centre against the heading, so the ramp climbs
            // towards the middle of the lawn.
            m_layout.ramps.push_back({block - back * 5.0f, heading});
        }
    }

    // The lamps on the two kerbs of the block that face the streets along Z.
    void Lamps(const Vec3& block)
    {
        const float edge = kBlockSize * 0.5f - kKerbInset;
        for (const float along : {-kLampSpacing * 0.5f, kLampSpacing * 0.5f})
        {
            for (const float side : {-1.0f, 1.0f})
            {
                // The side is stored with the lamp because the post's arm is offset along X by its
                // sign, out towards the street.
                m_layout.lamps.push_back({block + Vec3(side * edge, 0.0f, along), side});
            }
        }
    }

    // Cars parked along the streets on either side of the block that run along X, clear of the crossings.
    void ParkedCars(const Vec3& block)
    {
        for (const float side : {-1.0f, 1.0f})
        {
            const float street = block.z + side * kBlockPitch * 0.5f;
            // The kerb of the block: the car stands on the block's side of the street, heading with its lane.
            const float z = street - side * kParkedOffset;
            const int count = static_cast<int>(Unit() * 3.0f);
            for (int i = 0; i < count; ++i)
            {
                // The first car lies 4.5 to 2.5 m before the block's middle and the second 4.5 to
                // 6.5 m past it, so their centres are at least 7 m apart.
                const float x = block.x + (static_cast<float>(i) - 0.5f) * 9.0f + 2.0f * Unit();
                m_layout.parkedCars.push_back(
                    {Vec3(x, 0.0f, z), side > 0.0f ? 270.0f : 90.0f, static_cast<int>(Unit() * 6.0f)});
            }
        }
    }

    CityLayout& m_layout;
    std::mt19937 m_random;
};

} // namespace

// The box's centre is the middle of its base, not of its volume: it spans size.y upwards from
// centre.y. The margin widens it on all sides, below the base too.
bool CityBox::Contains(const Vec3& point, float margin) const
{
    return std::fabs(point.x - centre.x) < size.x * 0.5f + margin &&
           std::fabs(point.z - centre.z) < size.z * 0.5f + margin && point.y > centre.y - margin &&
           point.y < centre.y + size.y + margin;
}

CityLayout CityLayout::Generate(std::uint32_t seed)
{
    CityLayout layout;
    layout.river = {Line(kRiverWestLine) + kHalfRoad, Line(kRiverWestLine + 1) - kHalfRoad};
    for (int iz = -kStreetsPerSide; iz <= kStreetsPerSide; ++iz)
    {
        // Lines -3 to 3 all get a bridge (up to 2 as downtown, 3 as a multiple of three), 4 and 5
        // none, 6 the next. The remainder of a negative multiple is also 0, so both halves of the
        // city match.
        if (iz % kBridgeEvery == 0 || std::abs(iz) <= kDowntownBridges)
        {
            layout.bridges.push_back(iz);
        }
    }
    LinkNodes(layout);
    Planner(layout, seed).Blocks();
    return layout;
}

// Nodes are stored column by column: the next line in Z is one further, the next in X is kLines
// further. Both indices must lie within kStreetsPerSide of 0, which is not checked here.
int CityLayout::NodeIndex(int ix, int iz)
{
    return (ix + kStreetsPerSide) * kLines + (iz + kStreetsPerSide);
}

std::vector<RoadMark> CityLayout::RoadMarks() const
{
    constexpr float kDash = 3.0f;
    constexpr float kGap = 5.0f;
    std::vector<RoadMark> marks;
    for (size_t from = 0; from < nodes.size(); ++from)
    {
        for (const int to : nodes[from].links)
        {
            // Every segment is linked from both ends; only the end with the lower index paints it.
            if (static_cast<size_t>(to) < from)
            {
                continue;
            }
            const Vec3 a = nodes[from].position;
            const Vec3 b = nodes[static_cast<size_t>(to)].position;
            const Vec3 direction = glm::normalize(b - a);
            const bool alongX = direction.x != 0.0f;
            const float length = glm::distance(a, b);
            // Dashes start 2.5 m past the edge of the crossing and repeat every 8 m; one that
            // would reach into the far crossing is left out.
            for (float along = kRoadWidth * 0.5f + kGap * 0.5f; along + kDash < length - kRoadWidth * 0.5f;
                 along += kDash + kGap)
            {
                marks.push_back({a + direction * (along + kDash * 0.5f), core::Vec2(0.3f, kDash), alongX});
            }
            // One stop line per direction, laid where that direction's lane ends, just short of
            // the crossing it leads to.
            for (const RoadLane& lane : {Lane(static_cast<int>(from), to), Lane(to, static_cast<int>(from))})
            {
                marks.push_back({lane.end, core::Vec2(kLaneOffset * 2.0f - 0.4f, 0.5f), alongX});
            }
        }
    }
    return marks;
}

// The lane runs between the edges of the two crossings, not their centres. Swapping the nodes
// flips both direction and right, which puts the opposite lane across the centre line. The nodes
// must differ, or the direction cannot be normalised.
RoadLane CityLayout::Lane(int from, int to) const
{
    const Vec3 a = nodes[static_cast<size_t>(from)].position;
    const Vec3 b = nodes[static_cast<size_t>(to)].position;
    const Vec3 direction = glm::normalize(b - a);
    // Traffic keeps right: the right of a heading d is (d.z, 0, -d.x) with X right and Z forward.
    const Vec3 right(direction.z, 0.0f, -direction.x);
    return {from, to, a + direction * kHalfRoad + right * kLaneOffset, b - direction * kHalfRoad + right * kLaneOffset};
}

// Rounds each axis on its own, which is exact on a square grid, and the clamping in NearestLine
// makes any point yield a valid node, even one outside the city.
int CityLayout::NearestNode(const Vec3& point) const
{
    const int ix = NearestLine(point.x).index;
    const int iz = NearestLine(point.z).index;
    return NodeIndex(ix, iz);
}

// Looks at X and Z only, not at the height. The bounds come first because a point on a street's
// line but far past its end would otherwise pass the offset test.
bool CityLayout::IsOnRoad(const Vec3& point) const
{
    const float reach = kCityHalfSize + kHalfRoad;
    if (std::fabs(point.x) > reach || std::fabs(point.z) > reach)
    {
        return false;
    }
    const NearLine alongZ = NearestLine(point.x);
    if (alongZ.offset <= kHalfRoad)
    {
        return true; // every street along Z runs the whole city, crossings included
    }
    const NearLine alongX = NearestLine(point.z);
    if (alongX.offset > kHalfRoad)
    {
        return false;
    }
    const int ix = static_cast<int>(std::floor(point.x / kBlockPitch));
    return HasSegmentAlongX(*this, ix, alongX.index);
}

// Measured from the nearer quay, so the deck rises alike from both banks: halfway along bridgeRamp
// it stands at half of bridgeRise, and past the ramp it stays level.
float CityRiver::DeckHeight(float x) const
{
    const float fromQuay = std::min(x - westX, eastX - x);
    return fromQuay <= 0.0f ? 0.0f : bridgeRise * std::min(fromQuay / bridgeRamp, 1.0f);
}

// Height plays no part: a point well above the river counts as in the water unless a bridge lies
// there.
bool CityLayout::IsInWater(const Vec3& point) const
{
    if (point.x <= river.westX || point.x >= river.eastX || std::fabs(point.z) > kCityHalfSize + kCityMargin)
    {
        return false;
    }
    return !IsOnBridge(point);
}

bool CityLayout::IsOnBridge(const Vec3& point) const
{
    if (point.x <= river.westX || point.x >= river.eastX)
    {
        return false;
    }
    const NearLine street = NearestLine(point.z);
    return street.offset <= kHalfRoad && IsBridge(bridges, street.index);
}

bool CityLayout::IsInsideBuilding(const Vec3& point, float margin) const
{
    return std::any_of(buildings.begin(), buildings.end(),
                       [&](const CityBuilding& b) { return b.box.Contains(point, margin); });
}

// Gives no value beyond the city's margin. Buildings are ignored, so a point under one gets the
// height of the kerb. Water and bridges are settled first, because the last line knows only kerb
// or road level.
std::optional<float> CityLayout::GroundHeight(const Vec3& point) const
{
    const float reach = kCityHalfSize + kCityMargin;
    if (std::fabs(point.x) > reach || std::fabs(point.z) > reach)
    {
        return std::nullopt;
    }
    if (IsInWater(point))
    {
        return river.waterY;
    }
    if (IsOnBridge(point))
    {
        return river.DeckHeight(point.x);
    }
    const bool inCity =
        std::fabs(point.x) < kCityHalfSize + kHalfRoad && std::fabs(point.z) < kCityHalfSize + kHalfRoad;
    return inCity && !IsOnRoad(point) ? kKerbHeight : 0.0f;
}

// Reports only the first fault found, so a point inside a building at the wrong height is
// InsideBuilding, not NotOnGround. The tolerance applies both above and below the ground.
PlacementFault CityLayout::CheckPlacement(const Vec3& point, float tolerance) const
{
    const float reach = kCityHalfSize + kHalfRoad;
    if (std::fabs(point.x) > reach || std::fabs(point.z) > reach)
    {
        return PlacementFault::OutsideCity;
    }
    if (IsInWater(point))
    {
        return PlacementFault::InWater;
    }
    if (IsInsideBuilding(point))
    {
        return PlacementFault::InsideBuilding;
    }
    const std::optional<float> ground = GroundHeight(point);
    if (!ground || std::fabs(point.y - *ground) > tolerance)
    {
        return PlacementFault::NotOnGround;
    }
    return PlacementFault::None;
}

// The order counts, both of these loops and within each list, so generating the same things in
// another sequence gives another value. A new kind of layout data needs adding here, or changes to
// it go unnoticed.
std::uint64_t CityLayout::Hash() const
{
    core::Fnv1a hash;
    for (const RoadNode& node : nodes)
    {
        hash.Value(node.position);
        for (const int link : node.links)
        {
            hash.Value(link);
        }
    }
    for (const CityBuilding& b : buildings)
    {
        hash.Value(b.box).Value(b.facade).Value(b.storeys).Value(b.windowSeed);
    }
    for (const CityPark& park : parks)
    {
        hash.Value(park);
    }
    for (const CityRamp& ramp : ramps)
    {
        hash.Value(ramp);
    }
    for (const CityLamp& lamp : lamps)
    {
        hash.Value(lamp);
    }
    for (const Vec3& tree : trees)
    {
        hash.Value(tree);
    }
    for (const CityParkedCar& car : parkedCars)
    {
        hash.Value(car);
    }
    for (const int bridge : bridges)
    {
        hash.Value(bridge);
    }
    return hash.Value(river).Get();
}

// Keeps the order of the input and gives each bad point its first fault; an empty result means
// every point passed.
std::vector<std::pair<Vec3, PlacementFault>> FindBadPlacements(const CityLayout& layout, std::span<const Vec3> points,
                                                               float tolerance)
{
    std::vector<std::pair<Vec3, PlacementFault>> bad;
    for (const Vec3& point : points)
    {
        const PlacementFault fault = layout.CheckPlacement(point, tolerance);
        if (fault != PlacementFault::None)
        {
            bad.emplace_back(point, fault);
        }
    }
    return bad;
}

} // namespace sf::scenes
