// The city's looks by category and its layout: every category's first level loads in its own light, the layout is
// the same at every load, and no building stands on a street.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/modules/engine_modules.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "level/env.h"
#include "level/mission_fail.h"
#include "props/rotation.h"
#include "scenes/city_cars.h"
#include "scenes/city_layout.h"
#include "scenes/city_looks.h"
#include "scenes/city_signal_lamps.h"
#include "scenes/city_signals.h"
#include "scenes/city_traffic.h"
#include "scenes/city_world.h"
#include "scenes/mission_placement.h"
#include "scenes/the_city_1.h"
#include "scenes/traffic_engines.h"
#include "state/global_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

// Loads the city through the City helper and holds what stands in the scene against the plan, the
// look table, the signals' timetable and the traffic's own state. The level index is a global that
// City sets before loading, and the scene takes its look from it; the start position is passed in
// at registration. Objects are found by their paths or tags. Nothing moves until a test runs
// frames itself, in steps of this length, so 60 steps make one second. Several tests pair two
// lists by index and therefore depend on the scene keeping the plan's order.
constexpr float kFrame = 1.0f / 60.0f;

// Owns one engine with the city loaded, so each instance starts from a fresh scene. The level
// index it sets is shared by the whole program, not kept per instance: a second City alive beside
// the first changes it for both.
struct City
{
    /// The city of `levelIndex` starting at start position `start`.
    explicit City(int levelIndex, int start = 0)
    {
        // Must come before the load, because the look is chosen from this index while the scene is
        // built.
        state::GlobalScripts::CurrLevelIndex = levelIndex;
        modules::InstallEngineModules(engine);
        RegisterTheCity1StartingAt(engine, start);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded and the test goes on.
        EXPECT_TRUE(engine.LoadSceneNow(kTheCity1));
    }
    // Puts the global back so that the next test starts from level 0.
    ~City() { state::GlobalScripts::CurrLevelIndex = 0; }
    // Gives null for a path that is not there; callers that go straight through the result rely on
    // the object being part of every city.
    core::GameObject* Find(std::string_view path) { return engine.GetActiveScene().FindByPath(path); }

    // Each building's collider: centre and size.
    std::vector<std::pair<core::Vec3, core::Vec3>> Buildings()
    {
        std::vector<std::pair<core::Vec3, core::Vec3>> found;
        // Only direct children with a box collider count. They keep the order of the hierarchy, so
        // comparing two of these lists also compares the order in which the buildings were made.
        for (const core::Transform* child : Find("City/Buildings")->GetTransform().GetChildren())
        {
            if (const auto* box = child->GetGameObject().GetComponent<physics::BoxCollider>())
            {
                found.emplace_back(child->GetPosition(), box->GetSize());
            }
        }
        return found;
    }

    core::Engine engine;
};

TEST(CityLooks, EachCategoryHasItsLook)
{
    struct Case
    {
        int level;
        CityLook look;
    };
    // Five levels share a look. The rows sit on the edges of the ranges, such as 4 and 5 for day
    // and dusk, 14 and 15 for night and fog, and the last two lie outside the levels: -3 falls
    // back to the first look and 40 to the last.
    const Case cases[] = {{0, CityLook::Day},    {4, CityLook::Day},    {5, CityLook::Dusk},
                          {10, CityLook::Night}, {14, CityLook::Night}, {15, CityLook::Fog},
                          {19, CityLook::Fog},   {-3, CityLook::Day},   {40, CityLook::Fog}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(CityLookForLevel(row.level), row.look);
    }
}

TEST(CityLooks, TheFirstLevelOfEachCategoryLoadsInItsLight)
{
    struct Case
    {
        int level;
        bool windowsGlow;
    };
    // Windows glow at dusk and at night, not by day or in the fog.
    for (const auto& [level, windowsGlow] : {Case{0, false}, Case{5, true}, Case{10, true}, Case{15, false}})
    {
        SCOPED_TRACE(level);
        // Made inside the loop, so each level gets its own engine and the previous city is gone
        // before the next one loads.
        City city(level);
        const CityLookDesc& look = DescribeCityLook(CityLookForLevel(level));
        const auto* settings = city.Find("City/Environment")->GetComponent<render::RenderSettings>();
        EXPECT_FLOAT_EQ(settings->GetFog().end, look.fog.end);
        EXPECT_EQ(settings->GetFog().color, look.fog.color);
        EXPECT_EQ(settings->GetAmbientColor(), look.ambient);
        const auto* sun = city.Find("City/Sun")->GetComponent<render::Light>();
        EXPECT_EQ(sun->GetColor(), look.sunColor);
        // The lights are not merely switched off: the object exists only in the looks that use it.
        EXPECT_EQ(city.Find("City/StreetLights") != nullptr, look.streetLightsOn);
        // Holds the table itself to the expectation written in this test. Without it, a wrong
        // table and a scene built from it would agree.
        EXPECT_EQ(look.windowsLit, windowsGlow);
        const render::Material* facades =
            city.Find("City/Buildings")->GetComponent<render::MeshRenderer>()->GetSharedMaterial();
        ASSERT_NE(facades, nullptr);
        // The glow takes both a mask above zero and a colour. In the looks without it the mask is
        // zero and the colour black.
        EXPECT_EQ(facades->GetFloat("_EmissionMask") > 0.0f, windowsGlow);
        EXPECT_EQ(core::Vec3(facades->GetColor("_EmissionColor")),
                  windowsGlow ? core::Vec3(look.windows) : core::Vec3(0.0f));
        EXPECT_FALSE(facades->GetTexture("_MainTex").IsNull()) << "the windows are in the facades' picture";
    }
    // Night differs from day where a player sees it.
    EXPECT_NE(DescribeCityLook(CityLook::Night).sunIntensity, DescribeCityLook(CityLook::Day).sunIntensity);
}

TEST(CityWorld, TheSkyAndTheRoofTurbinesTurnWithTheGameClock)
{
    City city(0);
    auto* render = city.engine.GetSubsystem<render::RenderSystem>();
    core::GameObject* turbines = city.Find("City/Turbines");
    ASSERT_NE(turbines, nullptr);
    ASSERT_GT(turbines->GetTransform().GetChildCount(), 0);
    core::Transform* rotorAt = turbines->GetTransform().GetChild(0)->Find("Rotor");
    ASSERT_NE(rotorAt, nullptr);
    core::GameObject& rotor = rotorAt->GetGameObject();
    ASSERT_NE(rotor.GetComponent<props::rotation>(), nullptr);
    const core::Quat before = rotor.GetTransform().GetLocalRotation();
    for (int i = 0; i < 60; ++i)
    {
        city.engine.RunFrame(kFrame);
    }
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign means nothing, hence the absolute value. Below 0.999 means the rotor has turned by
    // more than about 5 degrees.
    EXPECT_LT(std::fabs(glm::dot(rotor.GetTransform().GetLocalRotation(), before)), 0.999f);
    // Uses the engine's own time instead of assuming one second, so the check holds for whatever
    // time the frames added up to.
    EXPECT_NEAR(render->GetSkyMaterial()->GetFloat("_Rotation"),
                city.engine.GetTime().time * DescribeCityLook(CityLook::Day).skyTurnDegPerSecond, 1e-3f);
}

TEST(CityWorld, TheLayoutIsTheSameAtEveryLoadAndOffTheStreets)
{
    City first(0);
    const auto layout = first.Buildings();
    // Two empty lists would be equal, so the comparisons below need a city with buildings in it.
    ASSERT_GT(layout.size(), 50U);
    // Loads again in the same engine, which shows that nothing left over from the first load
    // shifts the layout; the second City then repeats it in a new engine at another level.
    ASSERT_TRUE(first.engine.LoadSceneNow(kTheCity1));
    EXPECT_EQ(first.Buildings(), layout);
    City other(12);
    EXPECT_EQ(other.Buildings(), layout) << "every level plays in the same city";

    // A footprint overlaps a street when it reaches into the band of any street line on either axis.
    const auto onStreet = [](float centre, float halfSize)
    {
        // Street lines lie at whole multiples of the block pitch. The nearest one is enough, since
        // every other line is farther from the centre.
        const float nearestLine = std::round(centre / kBlockPitch) * kBlockPitch;
        // The distance to the line less half the building's size is the gap between line and wall.
        // A centre 20 m from the line with a half size of 8 m leaves 12 m, which must be at least
        // half the road's width.
        return std::fabs(centre - nearestLine) - halfSize < kRoadWidth * 0.5f;
    };
    for (const auto& [centre, size] : layout)
    {
        EXPECT_FALSE(onStreet(centre.x, size.x * 0.5f) || onStreet(centre.z, size.z * 0.5f))
            << centre.x << ", " << centre.z;
    }
}

TEST(CityWorld, ParkedCarsStandWhereThePlanPutsThemAndBlock)
{
    City city(0);
    const CityLayout& layout = GetCityLayout();
    auto* physics = city.engine.GetSubsystem<physics::PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    city.engine.RunFrame(kFrame);
    const std::vector<core::Transform*>& cars = city.Find("City/ParkedCars")->GetTransform().GetChildren();
    // Equal counts let the loop pair child i with planned car i.
    ASSERT_EQ(cars.size(), layout.parkedCars.size());
    // The cars of one paint draw one model in one material, so that they go out as the instances of one draw.
    std::vector<render::MeshHandle> models(kCivilianPaintCount);
    // Taken from the first car and expected of every other one, whatever its paint.
    const render::MaterialHandle shared =
        cars.front()->GetGameObject().GetComponent<render::MeshRenderer>()->GetSharedMaterialHandle();
    for (size_t i = 0; i < cars.size(); ++i)
    {
        const CityParkedCar& planned = layout.parkedCars[i];
        const core::Transform& car = *cars[i];
        SCOPED_TRACE(std::to_string(planned.position.x) + ", " + std::to_string(planned.position.z));
        EXPECT_EQ(car.GetPosition(), planned.position);
        const core::Quat heading = core::Euler(0.0f, planned.headingDeg, 0.0f);
        // A quaternion and its negative are the same rotation, so only the size of the dot product
        // is compared with 1.
        EXPECT_NEAR(std::fabs(glm::dot(car.GetRotation(), heading)), 1.0f, 1e-5f);
        const auto* renderer = car.GetGameObject().GetComponent<render::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // One slot for each paint, filled by the first car that wears it and compared with by the
        // later ones. The remainder wraps larger colour numbers round: a colour equal to the paint
        // count uses slot 0.
        render::MeshHandle& model = models[static_cast<size_t>(planned.colour % kCivilianPaintCount)];
        if (model.IsNull())
        {
            model = renderer->GetMesh();
        }
        EXPECT_EQ(renderer->GetMesh(), model);
        EXPECT_EQ(renderer->GetSharedMaterialHandle(), shared);
        // Solid from its roof down to the road, and across its width.
        const std::optional<physics::ColliderHit> roof =
            physics->Raycast(planned.position + core::Vec3(0.0f, 3.0f, 0.0f), core::Vec3(0.0f, -1.0f, 0.0f), 3.0f);
        // The ray starts 3 m above the car's position and is 3 m long, so it ends at the road and
        // a missing collider gives no hit from higher up.
        ASSERT_TRUE(roof.has_value());
        // The hit must belong to this very car, or something standing over it could pass for its
        // roof.
        EXPECT_EQ(&roof->collider->GetGameObject(), &car.GetGameObject());
        EXPECT_NEAR(roof->point.y, planned.position.y + kCivilianCarSize.y, 0.01f);
        // The car's own x axis turned by its heading, so the next ray meets the flank squarely at
        // any heading.
        const core::Vec3 side = heading * core::Vec3(1.0f, 0.0f, 0.0f);
        // Starts 2 m out to the side, 0.3 m above the road, and runs inwards just as far as the
        // middle of the car.
        const std::optional<physics::ColliderHit> flank =
            physics->Raycast(planned.position + core::Vec3(0.0f, 0.3f, 0.0f) + side * 2.0f, -side, 2.0f);
        ASSERT_TRUE(flank.has_value());
        EXPECT_EQ(&flank->collider->GetGameObject(), &car.GetGameObject());
        // Measured from the car's middle at the ray's height, so the result is half the width: a
        // car 2 m wide would give 1 m.
        EXPECT_NEAR(glm::length(flank->point - planned.position - core::Vec3(0.0f, 0.3f, 0.0f)),
                    kCivilianCarSize.x * 0.5f, 0.01f);
    }
}

TEST(CityWorld, SignalPolesStandOnThePavementsAndTheirLampsShowTheTimetable)
{
    City city(0);
    const CityLayout& layout = GetCityLayout();
    core::GameObject* signals = city.Find("City/TrafficSignals");
    ASSERT_NE(signals, nullptr);
    int poles = 0;
    for (const core::Transform* child : signals->GetTransform().GetChildren())
    {
        // Other things hang under the same parent, so the poles are picked by name before they are
        // counted.
        if (child->GetGameObject().GetName() != "SignalPole")
        {
            continue;
        }
        ++poles;
        ASSERT_NE(child->GetGameObject().GetComponent<physics::BoxCollider>(), nullptr) << "a pole is solid";
        // Keeps the pole's place in the plan and sets its height to the kerb's: y - (y - kerb) =
        // kerb.
        const core::Vec3 foot = child->GetPosition() - core::Vec3(0.0f, child->GetPosition().y - kKerbHeight, 0.0f);
        EXPECT_FALSE(layout.IsOnRoad(foot)) << foot.x << ", " << foot.z;
        EXPECT_FALSE(layout.IsInWater(foot)) << foot.x << ", " << foot.z;
        EXPECT_FALSE(layout.IsInsideBuilding(foot, 0.3f)) << foot.x << ", " << foot.z;
        // The height may be missing, and a missing value never equals a number, so a pole off the
        // ground fails here too.
        EXPECT_EQ(layout.GroundHeight(foot), kKerbHeight) << foot.x << ", " << foot.z;
    }
    EXPECT_EQ(poles, static_cast<int>(layout.nodes.size()) - 4) << "one at every crossing but the corner bends";

    // Over a whole cycle, each set of lit lamps is on exactly while the timetable shows its aspect.
    const auto* lamps = signals->GetComponent<SignalLamps>();
    // Owned by the driver and read again after each frame, so the reference must not outlive the
    // scene.
    const TrafficFlow& flow = *city.Find("City/Traffic")->GetComponent<TrafficDriver>()->GetFlow();
    // One set of lamps for each group, axis and aspect; LampIndex below maps the three numbers to
    // a place in this list.
    ASSERT_EQ(lamps->lamps.size(), static_cast<size_t>(CitySignals::kGroups * 2 * 3));
    std::vector<int> litFrames(lamps->lamps.size(), 0);
    // The division drops a part of a frame and the step is rounded, so two more frames make sure
    // that the whole cycle is covered. A 24-second cycle would need about 1440 frames.
    const int frames = static_cast<int>(flow.GetSignals().CycleSeconds() / kFrame) + 2;
    for (int frame = 0; frame < frames; ++frame)
    {
        city.engine.RunFrame(kFrame);
        for (int group = 0; group < CitySignals::kGroups; ++group)
        {
            for (int axis = 0; axis < 2; ++axis)
            {
                // The clock is read after the frame has run, so the timetable is asked about the
                // same moment that the lamps were set for.
                const SignalAspect shown =
                    flow.GetSignals().GroupAspect(group, static_cast<SignalAxis>(axis), flow.GetClock());
                for (int aspect = 0; aspect < 3; ++aspect)
                {
                    const size_t index = SignalLamps::LampIndex(group, axis, aspect);
                    // The shown aspect equals just one of the three numbers, so this also proves
                    // that one lamp set is lit per group and axis, never two or none.
                    ASSERT_EQ(lamps->lamps[index]->IsActiveSelf(), static_cast<int>(shown) == aspect)
                        << "group " << group << " axis " << axis << " aspect " << aspect;
                    litFrames[index] += lamps->lamps[index]->IsActiveSelf() ? 1 : 0;
                }
            }
        }
    }
    // The loop above would also pass if the timetable stood still on one aspect. Requiring every
    // set to light at least once rules that out.
    for (size_t i = 0; i < litFrames.size(); ++i)
    {
        EXPECT_GT(litFrames[i], 0) << "lamp set " << i << " lights in every cycle";
    }
}

TEST(CityWorld, TrafficCarsDriveTheStreetsAndAWreckedOneLeavesTheTraffic)
{
    City city(0);
    // Gathered before anything is destroyed. The checks below pair cars[i] with the traffic's own
    // car i, so both lists must be in the same order.
    const std::vector<core::GameObject*> cars = city.engine.GetActiveScene().FindAllWithTag("TrafficCar");
    ASSERT_GE(cars.size(), 20U);
    std::vector<core::Vec3> before;
    for (core::GameObject* car : cars)
    {
        const auto* body = car->GetComponent<physics::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsKinematic()) << "traffic follows its lanes, not the push of the player";
        before.push_back(car->GetTransform().GetPosition());
    }
    // The first pointer must not be used after this, which is why the later loop starts at 1.
    city.engine.Destroy(*cars.front());
    for (int i = 0; i < 120; ++i)
    {
        city.engine.RunFrame(kFrame);
    }
    const auto* driver = city.Find("City/Traffic")->GetComponent<TrafficDriver>();
    ASSERT_NE(driver, nullptr);
    // The wrecked car keeps its entry and is only marked, so the indexes of the other cars do not
    // shift.
    EXPECT_EQ(driver->GetFlow()->GetCars().front().phase, TrafficPhase::Gone);
    int moved = 0;
    for (size_t i = 1; i < cars.size(); ++i)
    {
        const core::Vec3 now = cars[i]->GetTransform().GetPosition();
        EXPECT_LT(glm::distance(now, driver->GetFlow()->GetCars()[i].position), 0.5f) << "the body follows its car";
        // Counts the cars that got more than 1 m away from where they stood two seconds earlier.
        moved += glm::distance(now, before[i]) > 1.0f ? 1 : 0;
    }
    // Some wait at a stop line; most are on the move.
    EXPECT_GT(moved, static_cast<int>(cars.size()) / 2);
}

TEST(CityWorld, TrafficSwervesRoundWhatStandsInItsLane)
{
    City city(0);
    const auto* driver = city.Find("City/Traffic")->GetComponent<TrafficDriver>();
    ASSERT_NE(driver, nullptr);
    // A reference into the running traffic, not a copy: its lane, distance and swerve change as
    // the frames below run.
    const TrafficCarState& car = driver->GetFlow()->GetCars().front();
    // An enemy parked in the middle of the first car's lane, a little way ahead of it.
    const RoadLane lane = GetCityLayout().Lane(car.from, car.to);
    // Worked out once from the lane the car starts in, so it still points the same way after the
    // car has turned off.
    const core::Vec3 forward = glm::normalize(lane.end - lane.start);
    // The object gets a tag and a position but no collider here, so no contact pushes the car
    // aside; it has to steer round by itself.
    core::GameObject& enemy = city.engine.GetActiveScene().CreateObject("ParkedEnemy");
    enemy.SetTag("Enemy");
    // Measured along the lane from its start: a car 10 m into the lane finds the enemy at 24 m.
    enemy.GetTransform().SetPosition(lane.start + forward * (car.along + 14.0f));
    const int from = car.from;
    float nearest = 1e9f;
    float widest = 0.0f;
    // Stops after six seconds, or as soon as the car leaves the crossing it came from for another
    // lane, where the swerve and the distance would say nothing about this enemy.
    for (int frame = 0; frame < 360 && car.from == from; ++frame)
    {
        city.engine.RunFrame(kFrame);
        const core::Vec3 body = driver->cars.front()->GetTransform().GetPosition();
        // The closest approach over all frames, taken from the body in the scene and not from the
        // planned position, so a body lagging behind its car would show up.
        nearest = std::min(nearest, glm::distance(body, enemy.GetTransform().GetPosition()));
        widest = std::max(widest, std::fabs(car.swerve));
    }
    EXPECT_GT(widest, 2.0f) << "the car left its lane's centre to pass";
    EXPECT_GT(nearest, 2.8f);
    // The offset from the enemy to the car, measured along the lane: above zero means the car is
    // in front, however far it stands to the side.
    EXPECT_GT(
        glm::dot(driver->cars.front()->GetTransform().GetPosition() - enemy.GetTransform().GetPosition(), forward),
        0.0f)
        << "and got past";
}

// The traffic is heard near the player only: the few nearest cars run their engines, on the effects bus, and the
// choice follows the player when it moves to another street.
TEST(CityWorld, TheNearestTrafficCarsAreHeardAndTheRestAreSilent)
{
    City city(0);
    city.engine.RunFrame(kFrame); // the forms wake and take their tags
    // Can be looked up only after the frame above, since the tag is not there before it.
    core::GameObject* player = city.engine.GetActiveScene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const auto& engines = city.Find("City/Traffic")->GetComponent<TrafficEngines>()->engines;
    ASSERT_GE(engines.size(), 20U);
    // The shared clip for a car's engine, fetched from the same mixer to compare handles with.
    const audio::ClipHandle carEngine =
        audio::EngineClip(city.engine.GetSubsystem<audio::AudioSystem>()->GetMixer(), audio::EngineKind::Car);
    // Both places are fixed before the loop moves the player: first where the player already
    // stands, then a spot on another street.
    for (const core::Vec3 at : {player->GetTransform().GetPosition(), core::Vec3(-336.0f, 0.6f, -280.0f)})
    {
        player->GetTransform().SetPosition(at);
        // Half a second for the choice of cars to follow the player to the new place.
        for (int i = 0; i < 30; ++i)
        {
            city.engine.RunFrame(kFrame);
        }
        std::vector<float> heard;
        std::vector<float> silent;
        for (const core::Ref<audio::EngineSound>& engine : engines)
        {
            const float distance = glm::distance(engine->GetGameObject().GetTransform().GetPosition(), at);
            const audio::AudioSource* source = engine->GetSource();
            // Being enabled is what marks an engine as chosen; the distances of both groups are
            // kept to check the choice afterwards.
            if (engine->IsEnabled())
            {
                ASSERT_NE(source, nullptr);
                EXPECT_TRUE(source->IsPlaying());
                EXPECT_EQ(source->clip, carEngine);
                EXPECT_EQ(source->bus, audio::Bus::Effects);
                heard.push_back(distance);
            }
            else
            {
                // An engine that was not chosen may have no source at all, so null is accepted
                // before the source is asked whether it plays.
                EXPECT_TRUE(source == nullptr || !source->IsPlaying());
                silent.push_back(distance);
            }
        }
        ASSERT_EQ(heard.size(), kAudibleTrafficCars);
        // Chosen a moment ago: a car may have passed another since, so allow the few metres it drove.
        EXPECT_LE(*std::max_element(heard.begin(), heard.end()),
                  *std::min_element(silent.begin(), silent.end()) + 8.0f);
    }
}

// Whatever the scene places for the levels (every level's enemies, shown or not, the droids, parked or not, the
// traffic) stands where a thing can stand at every start: enemies and traffic on the ground, droids (some hover) at
// least over it, none in a building or the river; and the enemies and droids stand round the start the level has.
TEST(CityWorld, AtEveryStartEveryPlacedEnemyDroidAndCarStandsOnTheGroundOfTheCity)
{
    for (int start = 0; start < level::kStartPositionCount; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        // The level stays at 0 and only the start changes, so differences between the rounds come
        // from the start position.
        City city(0, start);
        const core::Vec3 at = level::CityStartPositions()[static_cast<size_t>(start)];
        struct Kind
        {
            const char* tag;
            float tolerance; // metres above or below the ground
            float reach;     // from the start, across the ground; 0: anywhere
            float clear;     // no closer to the start than this
        };
        // Traffic starts on no lane whose middle is within 60 m of the start: each car at least half a block beyond.
        const Kind kinds[] = {
            {"Enemy", 0.6f, 250.0f, 0.0f}, {"TrafficCar", 0.6f, 0.0f, 30.0f}, {"Droid", 40.0f, 250.0f, 0.0f}};
        for (const Kind& kind : kinds)
        {
            SCOPED_TRACE(kind.tag);
            std::vector<core::Vec3> placed;
            city.engine.GetActiveScene().ForEachObject(
                [&](core::GameObject& object)
                {
                    if (object.CompareTag(kind.tag))
                    {
                        placed.push_back(object.GetTransform().GetPosition());
                    }
                    return true;
                },
                true);
            // The loops below do nothing for an empty list, so a tag that nobody carries would
            // pass unnoticed.
            ASSERT_FALSE(placed.empty());
            // Only the points with a fault come back, so each one is a failure. The droids' wide
            // tolerance of 40 m leaves room for those that hover.
            for (const auto& [point, fault] : FindBadPlacements(GetCityLayout(), placed, kind.tolerance))
            {
                ADD_FAILURE() << point.x << ", " << point.y << ", " << point.z << ": fault " << static_cast<int>(fault);
            }
            for (const core::Vec3& point : placed)
            {
                // Taken across the ground without the height, so a hovering droid is not counted
                // as farther away.
                const float away = glm::distance(core::Vec2(point.x, point.z), core::Vec2(at.x, at.z));
                // A reach of 0 switches this limit off, as for the traffic, which is spread over
                // the whole city. A clear distance of 0 in the next check likewise always passes.
                EXPECT_TRUE(kind.reach == 0.0f || away < kind.reach)
                    << point.x << ", " << point.z << " is far from the start";
                EXPECT_GE(away, kind.clear) << point.x << ", " << point.z << " crowds the start";
            }
        }
        // The city's edge fails the level wherever it starts.
        const core::GameObject* edge = city.Find("CityEdge");
        ASSERT_NE(edge, nullptr);
        // Equal counts let the loop below walk the slabs and the volumes side by side, in the same
        // order.
        ASSERT_EQ(edge->GetTransform().GetChildCount(), FailureVolumes().size());
        int slab = 0;
        for (const FailureVolume& volume : FailureVolumes())
        {
            EXPECT_EQ(edge->GetTransform().GetChild(slab++)->GetPosition(), volume.centre);
        }
    }
}

TEST(CityWorld, StartPositionsStandOnSolidGroundOutsideTheWater)
{
    City city(0);
    auto* physics = city.engine.GetSubsystem<physics::PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    city.engine.RunFrame(kFrame);
    std::vector<const physics::BoxCollider*> failVolumes;
    city.engine.GetActiveScene().ForEachObject(
        [&](core::GameObject& object)
        {
            // Volumes that fail the mission are known by this component, not by name. Their box
            // collider must sit on the same object, because its pointer is used below without a
            // check.
            if (object.GetComponent<level::MissionFail>() != nullptr)
            {
                failVolumes.push_back(object.GetComponent<physics::BoxCollider>());
            }
            return true;
        });
    // With no volumes the innermost loop would run for nothing and every start would pass as dry.
    ASSERT_FALSE(failVolumes.empty()) << "the river fails a level";
    for (const core::Vec3& start : level::CityStartPositions())
    {
        SCOPED_TRACE(std::to_string(start.x) + ", " + std::to_string(start.z));
        // The first static collider under the start (the player's machine may stand there already).
        const std::vector<physics::ColliderHit> hits =
            physics->RaycastAll(start + core::Vec3(0.0f, 2.0f, 0.0f), core::Vec3(0.0f, -1.0f, 0.0f), 4.0f);
        // Bodies with a rigidbody are passed over, which leaves out the machine standing on the
        // start. Taking the first remaining hit as the ground relies on the hits coming nearest
        // first.
        const auto hit = std::find_if(hits.begin(), hits.end(),
                                      [](const physics::ColliderHit& h) { return h.rigidbody == nullptr; });
        ASSERT_NE(hit, hits.end()) << "ground under the start";
        EXPECT_NEAR(hit->point.y, start.y, 0.1f);
        // A trigger would stop the ray but carry nobody, so the surface found must be a solid one.
        EXPECT_FALSE(hit->collider->IsTrigger());
        for (const physics::BoxCollider* volume : failVolumes)
        {
            const core::Vec3 centre = volume->GetTransform().GetPosition();
            const core::Vec3 half = volume->GetSize() * 0.5f;
            // The start is too close only if it lies within the box on all three axes at once,
            // after the box has grown by 2 m on each side. With a half size of 5 m, being 7 m or
            // more from the centre on one axis is enough to pass.
            EXPECT_FALSE(glm::all(glm::lessThan(glm::abs(start - centre), half + core::Vec3(2.0f))));
        }
    }
}

} // namespace
} // namespace sf::scenes
