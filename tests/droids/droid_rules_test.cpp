// The droids' geometric and decision rules, as tables: angles about an axis, the visibility test, the fighting band,
// losing track, and the patrol route's next point.

#include "droid_fixture.h"

#include "droids/attack_steps.h"
#include "droids/movement_motor.h"
#include "droids/patrol_route.h"
#include "droids/return_move_controller.h"
#include "droids/sight.h"
#include "engine/core/transform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace Boltforge::IronMites::test
{
namespace
{

using sf::core::Vec3;

// The sign follows the cross product of the first and second vector: +z cross +x is +y, which
// agrees with up, hence +90. In the 45 degree row (1, 5, 1) first loses its height and becomes (1,
// 0, 1).
TEST(AngleAroundAxis, SignedDegreesInThePlaneAcrossTheAxis)
{
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const struct
    {
        Vec3 a, b;
        float expected;
    } cases[] = {
        {Vec3(0, 0, 1), Vec3(1, 0, 0), 90.0f},   // to the right is positive about up
        {Vec3(0, 0, 1), Vec3(-1, 0, 0), -90.0f}, // to the left negative
        {Vec3(0, 0, 1), Vec3(0, 0, 1), 0.0f},    {Vec3(0, 0, 1), Vec3(0, 0, -1), 180.0f},
        {Vec3(0, 0, 1), Vec3(1, 5, 1), 45.0f}, // the part along the axis does not count
        {Vec3(0, 0, 1), Vec3(0, 3, 0), 0.0f},  // nothing left across the axis: 0, not NaN
        {Vec3(0, 0, 0), Vec3(1, 0, 0), 0.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(FreeMovementMotor::AngleAroundAxis(c.a, c.b, up), c.expected, 1e-3f)
            << c.b.x << "," << c.b.y << "," << c.b.z;
    }
}

TEST(SightIsVisible, ConeAndRangeOnTheCentreTopAndBottom)
{
    DroidWorld world;
    sf::core::Transform& eye = world.engine.CreateObject("Eye").GetTransform(); // looks along +z from the origin
    // Bounds hold a centre and half sizes, and `fov` is the full opening, so half of it counts on
    // either side. At (10, 0, 10.5) the centre is about 43.6 degrees off, inside the 46 that 92
    // allows. The tall box centred at y = -10 is about 79 degrees off, but its top at y = -0.5 is
    // only 14 degrees off and makes it visible. The small box above has its bottom at 9.5, still
    // 78 degrees off, so it stays unseen.
    const struct
    {
        const char* what;
        Bounds bounds;
        float fov, near, far;
        bool visible;
    } cases[] = {
        {"ahead", {Vec3(0, 0, 10), Vec3(0.5f)}, 110, 0, 1000, true},
        {"beyond far", {Vec3(0, 0, 1001), Vec3(0.5f)}, 110, 0, 1000, false},
        {"nearer than near", {Vec3(0, 0, 0.5f), Vec3(0.1f)}, 110, 1, 1000, false},
        {"beside, outside the cone", {Vec3(10, 0, 1), Vec3(0.5f)}, 110, 0, 1000, false},
        {"just inside half the opening", {Vec3(10, 0, 10.5f), Vec3(0.1f)}, 92, 0, 1000, true},
        {"only its top is in the cone", {Vec3(0, -10, 2), Vec3(0.5f, 9.5f, 0.5f)}, 90, 0, 1000, true},
        {"only its bottom is in the cone", {Vec3(0, 10, 2), Vec3(0.5f, 9.5f, 0.5f)}, 90, 0, 1000, true},
        {"above and small", {Vec3(0, 10, 2), Vec3(0.5f)}, 90, 0, 1000, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Sight::IsVisible(c.bounds, eye, c.fov, c.near, c.far), c.visible) << c.what;
    }
}

TEST(FightingBand, EntersBelowTheMinimumAndLeavesAboveTheMaximum)
{
    // Carried from step to step, so the order of the walk matters: 2.9 fights because 1.9 came
    // before it, while 2.5 after 3.1 does not. Exactly 3.0 is still inside.
    bool inRange = false;
    const struct
    {
        float dist;
        bool fights;
    } walk[] = {{2.5f, false}, {1.9f, true}, {2.9f, true}, {3.0f, true}, {3.1f, false}, {2.5f, false}, {1.0f, true}};
    for (const auto& step : walk)
    {
        EXPECT_EQ(InFightingBand(inRange, step.dist, 2.0f, 3.0f), step.fights) << step.dist;
        EXPECT_EQ(inRange, step.fights) << step.dist;
    }
}

// The second argument is the player's velocity. Running at the droid means moving against `n`, so
// (0, 0, -4) is a charge.
TEST(FightingBand, ChargingMeansRunningStraightAtTheDroid)
{
    const Vec3 n(0, 0, 1); // droid to player
    EXPECT_TRUE(IsCharging(n, Vec3(0, 0, -4)));
    EXPECT_FALSE(IsCharging(n, Vec3(0, 0, 0)));  // standing still
    EXPECT_FALSE(IsCharging(n, Vec3(4, 0, -4))); // 135 degrees: passing by
    // The result keeps the direction of the charge, which leads away from the player, and has
    // length 0.6 instead of 4.
    EXPECT_EQ(BackOff(Vec3(0, 0, -4)), Vec3(0, 0, -0.6f));
}

TEST(LosingTrack, GivesUpOnceAfterMoreThanThreeSecondsOutOfSight)
{
    // -1 means that no loss is being timed. The second count starts at 13.0, so 16.0 is exactly
    // three seconds and not yet enough, while 16.01 is.
    float lostTime = -1.0f;
    EXPECT_FALSE(LosesTrack(false, lostTime, 10.0f));
    EXPECT_FALSE(LosesTrack(false, lostTime, 12.9f));
    EXPECT_FALSE(LosesTrack(true, lostTime, 12.95f)); // seen again: the clock starts over
    EXPECT_EQ(lostTime, -1.0f);
    EXPECT_FALSE(LosesTrack(false, lostTime, 13.0f));
    EXPECT_FALSE(LosesTrack(false, lostTime, 16.0f));
    EXPECT_TRUE(LosesTrack(false, lostTime, 16.01f));
    EXPECT_FALSE(LosesTrack(false, lostTime, 16.02f)); // once: the next loss starts a new count
}

// Height is dropped before measuring: (0, 2, 0) leaves no length to divide by, so the second
// argument serves as the direction. (3, 7, 4) becomes (3, 0, 4) with length 5, which gives (0.6,
// 0, 0.8).
TEST(HorizontalApproach, StandingOnThePlayerKeepsTheDroidsOwnHeading)
{
    const Approach way = HorizontalApproach(Vec3(0, 2, 0), Vec3(1, 0, 0));
    EXPECT_EQ(way.dist, 0.0f);
    EXPECT_EQ(way.n, Vec3(1, 0, 0));
    EXPECT_EQ(HorizontalApproach(Vec3(3, 7, 4), Vec3(0, 0, 1)).n, Vec3(0.6f, 0, 0.8f));
}

TEST(PatrolRoute, ClosestPointLooksAheadOnceADroidIsPastIt)
{
    DroidWorld world;
    auto& route = *world.engine.CreateObject("Route").AddComponent<PatrolRoute>();
    // Points are relative to the route's transform. With this offset point 2 lies at (20, 0, 100)
    // in the world, and a lookup that forgot the offset would be tested against the wrong places.
    route.GetTransform().SetPosition(Vec3(0, 0, 100));
    route.points = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(20, 0, 0), Vec3(30, 0, 0)};
    const struct
    {
        Vec3 at;
        bool pingPong;
        int expected;
    } cases[] = {
        {Vec3(21, 0, 100), false, 3}, // just past point 2 on the way to 3
        {Vec3(19, 0, 100), false, 2}, // short of point 2
        {Vec3(1, 0, 101), false, 1},
        {Vec3(29, 0, 100), false, 0}, // short of the last point but past it towards the first: the route starts again
        {Vec3(29, 0, 100), true, 3},  // ping-pong turns at the last point
    };
    for (const auto& c : cases)
    {
        route.pingPong = c.pingPong;
        EXPECT_EQ(route.GetClosestPatrolPoint(c.at), c.expected) << c.at.x;
    }
    // An empty route still answers with index 0, so a caller has to be able to pass that index to
    // GetPoint, which falls back to the route's own position.
    route.points.clear();
    EXPECT_EQ(route.GetClosestPatrolPoint(Vec3(0.0f)), 0);
    EXPECT_EQ(route.GetPoint(3), Vec3(0, 0, 100)); // outside the route: the route's own place
}

TEST(ReturnMoveController, PatrolsInOrderOrBackAndForth)
{
    // With three points the loop goes from 2 back to 0, whereas ping-pong turns round at 2 and
    // again at 0, giving 2, 1, 0, 1.
    const struct
    {
        bool pingPong;
        std::vector<int> visits;
    } cases[] = {{false, {0, 1, 2, 0, 1, 2}}, {true, {0, 1, 2, 1, 0, 1}}};
    for (const auto& c : cases)
    {
        // A new world for each case, so that no patrol progress carries over from the one before.
        DroidWorld world;
        auto& route = *world.engine.CreateObject("Route").AddComponent<PatrolRoute>();
        route.points = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10)};
        route.pingPong = c.pingPong;
        // Filled in by the function passed to Droid, which runs before Droid returns; the pointer
        // is therefore set when it is dereferenced below.
        ReturnMoveController* patrolling = nullptr;
        sf::core::GameObject& body =
            world.Droid("Patroller", true,
                        [&](sf::core::GameObject& b)
                        {
                            b.AddComponent<MovementMotor>();
                            patrolling =
                                b.GetTransform().Find("AI")->GetGameObject().AddComponent<ReturnMoveController>();
                            // Assigned while the body is still switched off, so the controller has
                            // its route when it wakes.
                            patrolling->patrolRoute = &route;
                        });
        ReturnMoveController& patrol = *patrolling;
        const auto& motor = *body.GetComponent<MovementMotor>();
        world.Frames(1);
        std::vector<int> visits;
        for (size_t i = 0; i < c.visits.size(); ++i)
        {
            visits.push_back(patrol.NextPatrolPoint());
            // Instead of walking, the body is placed 0.2 beside its target. That counts as
            // arrived, and the frame that follows lets the controller choose the next point, so
            // each pass records one visit.
            body.GetTransform().SetPosition(route.GetPoint(patrol.NextPatrolPoint()) + Vec3(0.2f, 0, 0));
            world.Frames(1);
        }
        EXPECT_EQ(visits, c.visits) << c.pingPong;
        // The direction is an input to the motor and must not be longer than 1, even after these
        // jumps.
        EXPECT_LE(glm::length(motor.movementDirection), 1.0f);
    }
}

} // namespace
} // namespace Boltforge::IronMites::test
