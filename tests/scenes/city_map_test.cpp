// The city's map picture against its plan: what the picture shows over points of the plan, where the buildings'
// shadows fall, and which way the picture lies.

#include "engine/core/math.h"
#include "scenes/city_looks.h"
#include "scenes/city_map.h"
#include "scenes/city_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

// The day lit by a white sky alone, without sun or fog: every surface shows its own colour, so a pixel tells what the
// plan has under it, not what shades it.
CityLookDesc FlatLight()
{
    CityLookDesc look = DescribeCityLook(CityLook::Day);
    look.sunIntensity = 0.0f;
    look.ambient = Vec3(1.0f);
    look.fog.enabled = false;
    return look;
}

Vec4 PixelUnder(const render::Image& picture, const CityMapArea& area, const Vec3& world)
{
    const core::Vec2 at = area.PixelAt(world);
    return picture.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
}

float Spread(const Vec4& c)
{
    return std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z});
}

// A point clear of everything small the picture paints (trees, parked cars, ramps) by `margin` metres.
bool ClearOfProps(const CityLayout& layout, const Vec3& p, float margin)
{
    const auto near = [&](const Vec3& q, float reach) { return glm::length(core::Vec2(p.x - q.x, p.z - q.z)) < reach; };
    return std::none_of(layout.trees.begin(), layout.trees.end(),
                        [&](const Vec3& t) { return near(t, 2.5f + margin); }) &&
           std::none_of(layout.parkedCars.begin(), layout.parkedCars.end(),
                        [&](const CityParkedCar& c) { return near(c.position, 2.5f + margin); }) &&
           std::none_of(layout.ramps.begin(), layout.ramps.end(),
                        [&](const CityRamp& r) { return near(r.foot, r.length + margin); });
}

// The first point of a square spiral round `from` (1 m steps) that `fits`.
std::optional<Vec3> Near(const Vec3& from, const std::function<bool(const Vec3&)>& fits)
{
    for (int ring = 0; ring < 12; ++ring)
    {
        for (int i = -ring; i <= ring; ++i)
        {
            for (const Vec3 step : {Vec3(i, 0, -ring), Vec3(i, 0, ring), Vec3(-ring, 0, i), Vec3(ring, 0, i)})
            {
                if (fits(from + step))
                {
                    return from + step;
                }
            }
        }
    }
    return std::nullopt;
}

class CityMap : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { s_flat = PaintCityMap(GetCityLayout(), FlatLight(), s_area); }

    static inline const CityMapArea s_area{};
    static inline render::Image s_flat;
};

TEST_F(CityMap, ThePictureShowsWhatThePlanHasUnderEachPoint)
{
    const CityLayout& layout = GetCityLayout();
    ASSERT_EQ(s_flat.width, s_area.sizePx);
    ASSERT_FALSE(layout.parks.empty());
    ASSERT_FALSE(layout.buildings.empty());
    const CityPark& park = layout.parks.front();
    const float riverMiddle = (layout.river.westX + layout.river.eastX) * 0.5f;
    const auto open = [&](const Vec3& p) { return ClearOfProps(layout, p, 1.0f) && !layout.IsInsideBuilding(p, 1.5f); };
    // A pavement point: just inside the kerb of a block of buildings, off the buildings.
    const auto pavement = [&](const Vec3& p)
    {
        return open(p) && !layout.IsOnRoad(p) && !layout.IsInWater(p) &&
               std::none_of(layout.parks.begin(), layout.parks.end(),
                            [&](const CityPark& k)
                            { return glm::distance(k.centre, Vec3(p.x, k.centre.y, p.z)) < k.size; });
    };
    const auto isRoad = [](const Vec4& c) { return Spread(c) < 0.05f && c.x < 0.25f; };
    const auto isRoof = [](const Vec4& c) { return Spread(c) < 0.05f && c.x > 0.25f && c.x < 0.34f; };
    const auto isPavement = [](const Vec4& c) { return Spread(c) < 0.05f && c.x > 0.55f; };
    const auto isLawn = [](const Vec4& c) { return c.y > c.x + 0.1f && c.y > c.z + 0.1f; };
    const auto isPath = [](const Vec4& c) { return c.x > c.z + 0.1f && c.z > 0.4f; };
    const auto isWater = [](const Vec4& c) { return c.z > c.x + 0.15f; };
    struct Case
    {
        const char* what;
        std::optional<Vec3> point;
        std::function<bool(const Vec4&)> looks;
    };
    const Case cases[] = {
        {"the middle crossing", Vec3(0.0f), isRoad},
        {"a lane of a street along Z", Vec3(kLaneOffset, 0.0f, kBlockPitch * 0.5f), isRoad},
        {"a bridge deck", Vec3(riverMiddle, 0.0f, 0.0f), isRoad},
        {"the river between two bridges", Vec3(riverMiddle, 0.0f, kBlockPitch * 0.5f), isWater},
        {"a roof", layout.buildings.front().box.centre, isRoof},
        {"a roof downtown", layout.buildings[layout.buildings.size() / 2].box.centre, isRoof},
        {"a park's lawn", Near(park.centre + Vec3(park.size * 0.25f, 0.0f, park.size * 0.25f), open), isLawn},
        {"a park's path",
         Near(park.centre + Vec3(0.0f, 0.0f, park.size * 0.3f),
              [&](const Vec3& p) { return p.x == park.centre.x && open(p); }),
         isPath},
        {"a pavement", Near(Vec3(kRoadWidth * 0.5f + 1.0f, 0.0f, kBlockPitch * 0.5f), pavement), isPavement},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.point.has_value()) << "no clear point found";
        const Vec4 pixel = PixelUnder(s_flat, s_area, *c.point);
        EXPECT_TRUE(c.looks(pixel)) << "at (" << c.point->x << ", " << c.point->z << "): " << pixel.x << " " << pixel.y
                                    << " " << pixel.z;
    }
}

TEST_F(CityMap, TheBuildingsShadowsFallAwayFromTheSun)
{
    const CityLayout& layout = GetCityLayout();
    CityLookDesc day = DescribeCityLook(CityLook::Day);
    day.fog.enabled = false;
    CityLookDesc opposite = day;
    opposite.sunEulerDeg.y += 180.0f; // the same light on every surface; only the shadows turn round
    const render::Image seen = PaintCityMap(layout, day, s_area);
    const render::Image turned = PaintCityMap(layout, opposite, s_area);
    const Vec3 travel = core::Euler(day.sunEulerDeg.x, day.sunEulerDeg.y, day.sunEulerDeg.z) * Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 away = glm::normalize(Vec3(travel.x, 0.0f, travel.z));
    // Just past each building's walls on the side away from the sun, and on the side facing it: the one should lie
    // in the building's shadow, the other in the light (unless a neighbour shades it), and the other way round with
    // the sun turned round.
    int shadedAway = 0;
    int litAway = 0;
    int shadedFacing = 0;
    int litFacing = 0;
    for (const CityBuilding& b : layout.buildings)
    {
        const float out = std::min(b.box.size.x * 0.5f / std::fabs(away.x), b.box.size.z * 0.5f / std::fabs(away.z));
        for (const float side : {1.0f, -1.0f})
        {
            const Vec3 p = b.box.centre + away * (side * (out + 1.5f));
            const float here = PixelUnder(seen, s_area, p).y;
            const float there = PixelUnder(turned, s_area, p).y;
            int& darker = side > 0.0f ? shadedAway : litFacing;
            int& lighter = side > 0.0f ? litAway : shadedFacing;
            darker += here < there * 0.8f ? 1 : 0;
            lighter += there < here * 0.8f ? 1 : 0;
        }
    }
    EXPECT_GT(shadedAway, 4 * litAway) << "the side away from the sun lies in the building's shadow";
    EXPECT_GT(shadedFacing, 4 * litFacing) << "and with the sun turned round, the other side";
    EXPECT_GT(shadedAway, static_cast<int>(layout.buildings.size()) / 2);
}

TEST_F(CityMap, ThePictureLiesWithNorthUpAndCoversTheGround)
{
    const float h = s_area.halfSize;
    const float side = static_cast<float>(s_area.sizePx);
    struct Case
    {
        const char* what;
        Vec3 world;
        core::Vec2 pixel;
    };
    const Case cases[] = {
        {"the north-west corner", Vec3(-h, 0.0f, h), core::Vec2(0.0f)},
        {"the south-east corner", Vec3(h, 0.0f, -h), core::Vec2(side)},
        {"the middle crossing", Vec3(0.0f, 5.0f, 0.0f), core::Vec2(side * 0.5f)},
        {"north of it", Vec3(0.0f, 0.0f, h * 0.5f), core::Vec2(side * 0.5f, side * 0.25f)},
        {"east of it", Vec3(h * 0.5f, 0.0f, 0.0f), core::Vec2(side * 0.75f, side * 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const core::Vec2 at = s_area.PixelAt(c.world);
        EXPECT_NEAR(at.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(at.y, c.pixel.y, 1e-3f);
    }
    EXPECT_GE(h, kCityHalfSize + kCityMargin) << "the whole ground, out to the edge walls";
    EXPECT_FALSE(PaintCityMap(GetCityLayout(), FlatLight(), CityMapArea{.sizePx = 0}).IsValid());
}

// The fog is the street's: a map is read, not looked through, so the fog look's map is the same without its fog.
TEST_F(CityMap, TheFogLeavesTheMapClear)
{
    const CityMapArea area{.sizePx = 256};
    CityLookDesc clear = DescribeCityLook(CityLook::Fog);
    ASSERT_TRUE(clear.fog.enabled);
    const render::Image fogged = PaintCityMap(GetCityLayout(), clear, area);
    clear.fog.enabled = false;
    EXPECT_TRUE(fogged.pixels == PaintCityMap(GetCityLayout(), clear, area).pixels);
}

TEST_F(CityMap, TheLampsGlowOnTheMapOnlyWhenTheyShine)
{
    const CityLayout& layout = GetCityLayout();
    ASSERT_FALSE(layout.lamps.empty());
    CityLookDesc night = DescribeCityLook(CityLook::Night);
    night.fog.enabled = false;
    CityLookDesc dark = night;
    dark.streetLightsOn = false;
    const Vec3 head = layout.lamps.front().Head();
    const Vec4 shining = PixelUnder(PaintCityMap(layout, night, s_area), s_area, head);
    const Vec4 off = PixelUnder(PaintCityMap(layout, dark, s_area), s_area, head);
    EXPECT_GT(shining.x, 0.6f);
    EXPECT_LT(off.x, 0.3f);
}

} // namespace
} // namespace sf::scenes
