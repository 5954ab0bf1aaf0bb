#include "sim_context.h"

#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace sf::physics
{
namespace
{

using test::EventRecorder;
using test::kDt;
using test::SimContext;

TEST(PhysicsWorld, DroppedBodyLandsWhenBallisticFormulaSays)
{
    SimContext sim;
    const float radius = 0.5f;
    const float height = 12.0f;
    const BodyHandle ball = sim.Sphere(Vec3(0.0f, height, 0.0f), radius, {.angularDrag = 0.0f});

    // The gap closes after falling height - radius: t = sqrt(2 h / g).
    const float fallTime = std::sqrt(2.0f * (height - radius) / 9.81f);
    const int expectedStep = static_cast<int>(std::ceil(fallTime / kDt));
    sim.Step(expectedStep + 30);

    const EventRecorder::Entry* landing = sim.recorder.First(ContactPhase::Enter);
    ASSERT_NE(landing, nullptr);
    EXPECT_NEAR(landing->step, expectedStep, 1);
    EXPECT_FALSE(landing->event.isTrigger);
    EXPECT_EQ(landing->event.bodyA, sim.ground); // the ground was made first, so it is side A
    EXPECT_EQ(landing->event.bodyB, ball);
    ASSERT_FALSE(landing->points.empty());
    EXPECT_NEAR(landing->points[0].normal.y, -1.0f, 1e-3f);                 // from B (ball) towards A (ground)
    EXPECT_NEAR(landing->event.relativeVelocity.y, 9.81f * fallTime, 0.3f); // impact speed, before the solve
    // It rests on the ground and the contact stays.
    EXPECT_NEAR(sim.world.GetPosition(ball).y, radius, 0.02f);
    EXPECT_EQ(sim.recorder.Count(ContactPhase::Exit), 0);
    EXPECT_EQ(sim.recorder.Count(ContactPhase::Enter), 1);
}

TEST(PhysicsWorld, FastBodyThatBouncesOffInOneStepStillReportsItsContact)
{
    SimContext sim;
    const BodyHandle wall = sim.Box(Vec3(0.0f, 1.0f, 7.0f), Vec3(2.0f, 1.0f, 0.5f), {.type = BodyType::Static});
    // 40 m/s: 0.8 m per step, and the contact is solved (the bullet turned back) within the step that finds it.
    const BodyHandle shot = sim.Sphere(Vec3(0.0f, 1.0f, 0.0f), 0.1f,
                                       {.mass = 0.1f,
                                        .useGravity = false,
                                        .material = {.bounciness = 1.0f, .bounceCombine = CombineMode::Maximum},
                                        .velocity = Vec3(0.0f, 0.0f, 40.0f)});
    sim.Step(20);
    ASSERT_EQ(sim.recorder.Count(ContactPhase::Enter), 1);
    const EventRecorder::Entry& hit = *sim.recorder.First(ContactPhase::Enter);
    EXPECT_EQ(hit.event.bodyA, wall);
    EXPECT_EQ(hit.event.bodyB, shot);
    // It reaches the wall face (z = 6.5) after 6.4 m = 8 steps; the overlap is seen at the start of the next.
    EXPECT_NEAR(hit.step, 9, 1);
    EXPECT_NEAR(hit.event.relativeVelocity.z, -40.0f, 1e-3f);
    EXPECT_LT(sim.world.GetVelocity(shot).z, -20.0f); // bounced back
    EXPECT_EQ(sim.recorder.Count(ContactPhase::Exit), 1);
}

TEST(PhysicsWorld, TriggerReportsEnterAndExitOnceAsABodyPassesThrough)
{
    SimContext sim;
    const BodyHandle gate = sim.Box(Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f), {.type = BodyType::Static, .isTrigger = true});
    // 5 m/s along +X without gravity, from x = -3: its front (x + 0.25) meets the gate (x = -1) after 0.35 s and its
    // back leaves it (x = 1.25) after 0.85 s.
    const BodyHandle ball =
        sim.Sphere(Vec3(-3.0f, 2.0f, 0.0f), 0.25f, {.useGravity = false, .velocity = Vec3(5.0f, 0.0f, 0.0f)});
    sim.Step(100);

    ASSERT_EQ(sim.recorder.Count(ContactPhase::Enter), 1);
    ASSERT_EQ(sim.recorder.Count(ContactPhase::Exit), 1);
    const EventRecorder::Entry& enter = *sim.recorder.First(ContactPhase::Enter);
    const EventRecorder::Entry& exit = *sim.recorder.First(ContactPhase::Exit);
    EXPECT_TRUE(enter.event.isTrigger);
    EXPECT_TRUE(enter.points.empty());
    EXPECT_EQ(enter.event.bodyA, gate);
    EXPECT_EQ(enter.event.bodyB, ball);
    EXPECT_NEAR(enter.step, 18, 1);
    EXPECT_NEAR(exit.step, 43, 1);
    EXPECT_EQ(sim.recorder.Count(ContactPhase::Stay), exit.step - enter.step - 1);
    // A trigger does not push: the ball kept its speed.
    EXPECT_NEAR(sim.world.GetVelocity(ball).x, 5.0f, 1e-4f);
}

TEST(PhysicsWorld, SleepingBodyStaysInsideItsTrigger)
{
    SimContext sim; // bodies may sleep
    sim.Box(Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f, 1.0f, 2.0f), {.type = BodyType::Static, .isTrigger = true});
    const BodyHandle crate = sim.Box(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.5f));
    sim.Step(300);
    EXPECT_TRUE(sim.world.IsSleeping(crate));
    int triggerEnters = 0;
    int triggerExits = 0;
    for (const EventRecorder::Entry& entry : sim.recorder.entries)
    {
        triggerEnters += entry.event.isTrigger && entry.event.phase == ContactPhase::Enter ? 1 : 0;
        triggerExits += entry.event.isTrigger && entry.event.phase == ContactPhase::Exit ? 1 : 0;
    }
    EXPECT_EQ(triggerEnters, 1);
    EXPECT_EQ(triggerExits, 0);
    EXPECT_EQ(sim.recorder.Count(ContactPhase::Exit), 0); // nor does it leave the ground
}

TEST(PhysicsWorld, DestroyingATouchingBodySendsItsExitsOnce)
{
    struct Case
    {
        const char* name;
        bool fromCallback;
    };
    for (const Case& row : {Case{"between steps", false}, Case{"inside the enter callback", true}})
    {
        SCOPED_TRACE(row.name);
        SimContext sim;
        sim.Box(Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f), {.type = BodyType::Static, .isTrigger = true});
        const BodyHandle ball = sim.Sphere(Vec3(0.0f, 2.0f, 0.0f), 0.25f, {.useGravity = false});
        if (row.fromCallback)
        {
            sim.recorder.onEvent = [&](const ContactEvent& event)
            {
                if (event.phase == ContactPhase::Enter)
                {
                    EXPECT_TRUE(sim.world.DestroyBody(event.bodyB));
                    EXPECT_FALSE(sim.world.IsValid(event.bodyB)); // reads invalid at once, removal waits
                    EXPECT_FALSE(sim.world.DestroyBody(event.bodyB));
                }
            };
            sim.Step();
        }
        else
        {
            sim.Step();
            ASSERT_EQ(sim.recorder.Count(ContactPhase::Enter), 1);
            EXPECT_TRUE(sim.world.DestroyBody(ball));
        }
        ASSERT_EQ(sim.recorder.Count(ContactPhase::Exit), 1);
        EXPECT_EQ(sim.recorder.First(ContactPhase::Exit)->event.bodyB, ball);
        EXPECT_EQ(sim.world.BodyCount(), 2u);
        sim.Step(3);
        EXPECT_EQ(sim.recorder.entries.size(), 2u); // nothing after the exit
        // The freed slot is reused without reviving the old handle.
        const BodyHandle next = sim.Sphere(Vec3(5.0f, 2.0f, 0.0f), 0.25f);
        EXPECT_EQ(next.index1, ball.index1);
        EXPECT_FALSE(sim.world.IsValid(ball));
        EXPECT_TRUE(sim.world.IsValid(next));
    }
}

// A body of two feet touches the ground through two manifolds; they are one pair: one Enter, a Stay every step
// with the points of both feet, and one Exit when it is lifted off.
TEST(PhysicsWorld, ABodyTouchingThroughSeveralShapesIsOnePairFromEnterToExit)
{
    SimContext sim;
    const ShapeDesc feet[] = {
        {.type = ShapeType::Sphere, .center = Vec3(-1.0f, 0.0f, 0.0f), .radius = 0.5f, .userData = 1},
        {.type = ShapeType::Sphere, .center = Vec3(1.0f, 0.0f, 0.0f), .radius = 0.5f, .userData = 2},
    };
    const BodyHandle walker = sim.world.CreateBody({.position = Vec3(0.0f, 0.6f, 0.0f), .shapes = feet});
    sim.Step(30);
    sim.world.SetPose(walker, Vec3(0.0f, 10.0f, 0.0f), core::QuatIdentity());
    sim.Step(2);

    std::vector<ContactPhase> phases;
    for (const test::EventRecorder::Entry& entry : sim.recorder.entries)
    {
        ASSERT_TRUE(entry.event.bodyA == walker || entry.event.bodyB == walker);
        phases.push_back(entry.event.phase);
        if (entry.event.phase == ContactPhase::Stay)
        {
            bool left = false;
            bool right = false;
            for (const ContactPoint& point : entry.points)
            {
                left = left || point.point.x < -0.5f;
                right = right || point.point.x > 0.5f;
            }
            EXPECT_TRUE(left && right) << "step " << entry.step;
        }
    }
    ASSERT_GE(phases.size(), 3u);
    EXPECT_EQ(phases.front(), ContactPhase::Enter);
    EXPECT_EQ(phases.back(), ContactPhase::Exit);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), ContactPhase::Enter), 1);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), ContactPhase::Exit), 1);
    // From the first touch to the lift, one Stay a step.
    const int firstStep = sim.recorder.First(ContactPhase::Enter)->step;
    EXPECT_EQ(static_cast<int>(phases.size()), 2 + (30 - firstStep));
}

// A heap of a few hundred boxes and two-box bodies settling on the ground (slots handed out out of order, by
// freeing some first): every step reports each touching pair once, Enter or Stay, in the order of the pairs'
// slots, body A in the lower one, and then the Exits of the pairs that parted, in the same order.
TEST(PhysicsWorld, ContactsComeOncePerPairEachStepInTheOrderOfTheirSlots)
{
    SimContext sim;
    std::vector<BodyHandle> placeholders;
    for (int i = 0; i < 40; ++i)
    {
        placeholders.push_back(sim.Sphere(Vec3(0.0f, -30.0f - static_cast<float>(i), 0.0f), 0.1f));
    }
    for (size_t i = 0; i < placeholders.size(); i += 3)
    {
        sim.world.DestroyBody(placeholders[i]);
    }
    const ShapeDesc pair[] = {
        {.type = ShapeType::Box, .center = Vec3(-0.3f, 0.0f, 0.0f), .halfExtents = Vec3(0.25f)},
        {.type = ShapeType::Box, .center = Vec3(0.3f, 0.0f, 0.0f), .halfExtents = Vec3(0.25f)},
    };
    int made = 0;
    for (int layer = 0; layer < 4; ++layer)
    {
        for (int x = 0; x < 10; ++x)
        {
            for (int z = 0; z < 8; ++z, ++made)
            {
                const Vec3 at(static_cast<float>(x) * 0.9f + 0.2f * static_cast<float>(layer % 2),
                              0.4f + 0.8f * static_cast<float>(layer), static_cast<float>(z) * 0.9f);
                if (made % 4 == 0)
                {
                    (void)sim.world.CreateBody({.position = at, .shapes = pair});
                }
                else
                {
                    (void)sim.Box(at, Vec3(0.35f));
                }
            }
        }
    }

    int touching = 0;
    int exits = 0;
    for (int step = 0; step < 50; ++step)
    {
        sim.recorder.entries.clear();
        sim.Step();
        SCOPED_TRACE(step);
        const auto slots = [](const ContactEvent& event) { return std::pair{event.bodyA.index1, event.bodyB.index1}; };
        for (size_t i = 0; i < sim.recorder.entries.size(); ++i)
        {
            const ContactEvent& event = sim.recorder.entries[i].event;
            EXPECT_LT(event.bodyA.index1, event.bodyB.index1) << i;
            if (i == 0)
            {
                continue;
            }
            const ContactEvent& before = sim.recorder.entries[i - 1].event;
            const bool exit = event.phase == ContactPhase::Exit;
            if (exit == (before.phase == ContactPhase::Exit))
            {
                EXPECT_LT(slots(before), slots(event)) << i;
            }
            else
            {
                EXPECT_TRUE(exit) << i << ": an Enter or Stay after the Exits";
            }
        }
        for (const test::EventRecorder::Entry& entry : sim.recorder.entries)
        {
            (entry.event.phase == ContactPhase::Exit ? exits : touching) += 1;
        }
    }
    EXPECT_GT(touching, 50 * 300); // the heap rests on itself: many pairs, many of them on slots above 256
    EXPECT_GT(exits, 0);
}

TEST(PhysicsWorld, RaycastFindsTheNearestAcceptedBody)
{
    SimContext sim;
    const auto wall = [&](float z, uint32_t layer, bool trigger)
    {
        return sim.Box(Vec3(0.0f, 1.0f, z), Vec3(2.0f, 1.0f, 0.1f),
                       {.type = BodyType::Static, .isTrigger = trigger, .layer = layer});
    };
    const BodyHandle triggerWall = wall(3.0f, 0, true);
    const BodyHandle layer5Wall = wall(6.0f, 5, false);
    const BodyHandle plainWall = wall(9.0f, 0, false);
    const Vec3 origin(0.0f, 1.0f, 0.0f);
    const Vec3 forward(0.0f, 0.0f, 2.0f); // not unit length on purpose

    struct Case
    {
        const char* name;
        QueryFilter filter;
        BodyHandle expected;
        float distance;
    };
    const Case cases[] = {
        {"triggers hit by default", {}, triggerWall, 2.9f},
        {"triggers ignored", {.triggers = TriggerQuery::Ignore}, layer5Wall, 5.9f},
        {"layer 5 masked out", {.layerMask = ~(1u << 5), .triggers = TriggerQuery::Ignore}, plainWall, 8.9f},
        {"ignored body", {.triggers = TriggerQuery::Collide, .ignore = triggerWall}, layer5Wall, 5.9f},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const std::optional<RaycastHit> hit = sim.world.Raycast(origin, forward, 20.0f, row.filter);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->body, row.expected);
        EXPECT_NEAR(hit->distance, row.distance, 1e-3f);
        EXPECT_NEAR(hit->point.z, row.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }
    // The table twice over in one batch: a full packet of rays, walked together, answers row by row the same.
    std::vector<RayQuery> batch;
    for (int copy = 0; copy < 2; ++copy)
    {
        for (const Case& row : cases)
        {
            batch.push_back({.origin = origin, .direction = forward, .maxDistance = 20.0f, .filter = row.filter});
        }
    }
    std::vector<std::optional<RaycastHit>> answers;
    sim.world.RaycastBatch(batch, answers);
    ASSERT_EQ(answers.size(), batch.size());
    for (size_t i = 0; i < answers.size(); ++i)
    {
        const Case& row = cases[i % std::size(cases)];
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(answers[i].has_value());
        EXPECT_EQ(answers[i]->body, row.expected);
        EXPECT_NEAR(answers[i]->distance, row.distance, 1e-3f);
    }
    EXPECT_FALSE(sim.world.Raycast(origin, forward, 2.5f).has_value()); // too short to reach anything
    EXPECT_FALSE(sim.world.Linecast(origin, Vec3(0.0f, 1.0f, 2.8f)).has_value());
    EXPECT_EQ(sim.world.Linecast(origin, Vec3(0.0f, 1.0f, 7.0f), {.triggers = TriggerQuery::Ignore})->body, layer5Wall);

    const std::vector<RaycastHit> all = sim.world.RaycastAll(origin, forward, 20.0f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].body, triggerWall);
    EXPECT_EQ(all[1].body, layer5Wall);
    EXPECT_EQ(all[2].body, plainWall);
}

// Queries judge a body by its layer and trigger flag as they are now, and see no body once it is destroyed,
// even one destroyed inside a contact callback that waits in the simulation for its removal.
TEST(PhysicsWorld, QueriesFollowLayerTriggerAndDestruction)
{
    SimContext sim;
    const BodyHandle nearWall =
        sim.Box(Vec3(0.0f, 1.0f, 3.0f), Vec3(2.0f, 1.0f, 0.1f), {.type = BodyType::Static, .layer = 5});
    const BodyHandle farWall = sim.Box(Vec3(0.0f, 1.0f, 9.0f), Vec3(2.0f, 1.0f, 0.1f), {.type = BodyType::Static});
    const Vec3 origin(0.0f, 1.0f, 0.0f);
    const Vec3 forward(0.0f, 0.0f, 1.0f);
    const QueryFilter solidsOffLayer5{.layerMask = ~(1u << 5), .triggers = TriggerQuery::Ignore};
    const auto nearest = [&]
    {
        const std::optional<RaycastHit> hit = sim.world.Raycast(origin, forward, 20.0f, solidsOffLayer5);
        std::vector<std::optional<RaycastHit>> batch;
        sim.world.RaycastBatch(
            std::vector<RayQuery>(
                6, {.origin = origin, .direction = forward, .maxDistance = 20.0f, .filter = solidsOffLayer5}),
            batch);
        for (const std::optional<RaycastHit>& answer : batch)
        {
            EXPECT_EQ(answer.has_value(), hit.has_value());
            EXPECT_EQ(answer ? answer->body : BodyHandle{}, hit ? hit->body : BodyHandle{});
        }
        const std::vector<RaycastHit> all = sim.world.RaycastAll(origin, forward, 20.0f, solidsOffLayer5);
        EXPECT_EQ(all.empty() ? BodyHandle{} : all.front().body, hit ? hit->body : BodyHandle{});
        const std::optional<RaycastHit> swept = sim.world.SphereCast(origin, 0.2f, forward, 20.0f, solidsOffLayer5);
        EXPECT_EQ(swept ? swept->body : BodyHandle{}, hit ? hit->body : BodyHandle{});
        return hit ? hit->body : BodyHandle{};
    };

    EXPECT_EQ(nearest(), farWall) << "on layer 5";
    sim.world.SetLayer(nearWall, 0);
    EXPECT_EQ(nearest(), nearWall) << "moved to layer 0";
    sim.world.SetTrigger(nearWall, true);
    EXPECT_EQ(nearest(), farWall) << "made a trigger";
    sim.world.SetTrigger(nearWall, false);
    EXPECT_EQ(nearest(), nearWall) << "solid again";

    // A ball that lands on the ground is destroyed in its enter callback; the rays asked there and then pass
    // where it was, though it is removed from the simulation only after the step.
    const BodyHandle ball = sim.Sphere(Vec3(0.0f, 1.5f, 1.5f), 1.0f, {.velocity = Vec3(0.0f, -5.0f, 0.0f)});
    EXPECT_EQ(nearest(), ball) << "a ball in the way";
    bool destroyed = false;
    sim.recorder.onEvent = [&](const ContactEvent& event)
    {
        if (event.phase == ContactPhase::Enter && !destroyed && (event.bodyA == ball || event.bodyB == ball))
        {
            ASSERT_TRUE(sim.world.DestroyBody(ball));
            destroyed = true;
            EXPECT_EQ(nearest(), nearWall) << "the ball destroyed, awaiting removal";
            EXPECT_TRUE(sim.world.OverlapSphere(Vec3(0.0f, 1.0f, 1.5f), 0.3f, solidsOffLayer5).empty());
        }
    };
    for (int step = 0; step < 50 && !destroyed; ++step)
    {
        sim.Step();
    }
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(nearest(), nearWall) << "the ball removed";
}

TEST(PhysicsWorld, RaysAnswerForEveryShapeKind)
{
    PhysicsWorld world;
    // A 4 × 4 m square of two triangles at y = 1, a capsule lying along X, a box turned 45° about Y.
    const std::vector<Vec3> vertices = {{-2, 1, -2}, {2, 1, -2}, {2, 1, 2}, {-2, 1, 2}};
    const std::vector<uint32_t> indices = {0, 2, 1, 0, 3, 2};
    const ShapeDesc mesh{.type = ShapeType::Mesh, .vertices = vertices, .indices = indices};
    const ShapeDesc capsule{.type = ShapeType::Capsule, .radius = 0.5f, .height = 3.0f, .axis = 0};
    const ShapeDesc box{.type = ShapeType::Box, .halfExtents = Vec3(1.0f)};
    const ShapeDesc sphere{.type = ShapeType::Sphere, .radius = 0.75f};
    const BodyHandle floor = world.CreateBody({.type = BodyType::Static, .shapes = {&mesh, 1}});
    const BodyHandle rod =
        world.CreateBody({.type = BodyType::Static, .position = Vec3(10, 0, 0), .shapes = {&capsule, 1}});
    const BodyHandle turned = world.CreateBody(
        {.type = BodyType::Static, .position = Vec3(20, 0, 0), .rotation = core::Euler(0, 45, 0), .shapes = {&box, 1}});
    const BodyHandle ball =
        world.CreateBody({.type = BodyType::Static, .position = Vec3(30, 0, 0), .shapes = {&sphere, 1}});

    struct Case
    {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        BodyHandle expected; // null: no hit
        float distance;
    };
    const float diagonal = std::sqrt(2.0f);
    const Case cases[] = {
        {"mesh from above", {0.5f, 5, 0.5f}, {0, -1, 0}, floor, 4.0f},
        {"mesh beside its edge", {2.5f, 5, 0}, {0, -1, 0}, {}, 0.0f},
        {"capsule cap end-on", {5, 0, 0}, {1, 0, 0}, rod, 3.5f},
        {"capsule side", {10.9f, 5, 0}, {0, -1, 0}, rod, 5.0f - std::sqrt(0.25f - 0.0f)},
        {"turned box on its edge", {20, 0, -5}, {0, 0, 1}, turned, 5.0f - diagonal},
        {"sphere", {30, 0, -5}, {0, 0, 1}, ball, 4.25f},
        {"from inside a box", {20, 0, 0}, {0, 0, 1}, {}, 0.0f},
        {"from inside a sphere", {30, 0, 0}, {0, 0, 1}, {}, 0.0f},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const std::optional<RaycastHit> hit = world.Raycast(row.origin, row.direction, 8.0f);
        if (!row.expected)
        {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->body, row.expected);
        EXPECT_NEAR(hit->distance, row.distance, 2e-3f);
        EXPECT_LT(glm::dot(hit->normal, row.direction), 0.0f); // the normal faces the ray
    }
}

TEST(PhysicsWorld, SphereCastAndOverlapSeeTheBodiesInTheirWay)
{
    SimContext sim;
    const BodyHandle post = sim.Box(Vec3(0.6f, 1.0f, 5.0f), Vec3(0.2f, 1.0f, 0.2f), {.type = BodyType::Static});
    const Vec3 origin(0.0f, 1.0f, 0.0f);
    // A thin ray passes beside the post; a sphere of radius 0.5 clips it (its edge is at x = 0.4).
    EXPECT_FALSE(sim.world.Raycast(origin, Vec3(0.0f, 0.0f, 1.0f), 10.0f).has_value());
    const std::optional<RaycastHit> swept = sim.world.SphereCast(origin, 0.5f, Vec3(0.0f, 0.0f, 1.0f), 10.0f);
    ASSERT_TRUE(swept.has_value());
    EXPECT_EQ(swept->body, post);
    // The sphere first touches the post's front corner edge at x = 0.4, z = 4.8: 0.3 m behind the centre.
    EXPECT_NEAR(swept->distance, 4.8f - std::sqrt(0.25f - 0.16f), 0.05f);

    const std::vector<OverlapHit> near = sim.world.OverlapSphere(Vec3(0.0f, 1.0f, 5.0f), 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].body, post);
    EXPECT_TRUE(sim.world.OverlapSphere(Vec3(0.0f, 1.0f, 5.0f), 0.3f).empty());
    EXPECT_EQ(sim.world.OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), 0.5f).size(), 2u); // the ground too
}

TEST(PhysicsWorld, ForceModesChangeVelocityByTheirRule)
{
    // Mass 2 kg, one step of 0.02 s, no gravity, a push of 10 along +X.
    struct Case
    {
        const char* name;
        ForceMode mode;
        float linear; // m/s after one step
        bool torque;
    };
    const Case cases[] = {
        {"force", ForceMode::Force, 10.0f / 2.0f * kDt, false},
        {"acceleration", ForceMode::Acceleration, 10.0f * kDt, false},
        {"impulse", ForceMode::Impulse, 10.0f / 2.0f, false},
        {"velocity change", ForceMode::VelocityChange, 10.0f, false},
        // A sphere of 2 kg, radius 0.5: I = 2/5 m r² = 0.2 kg·m².
        {"torque force", ForceMode::Force, 10.0f / 0.2f * kDt, true},
        {"torque acceleration", ForceMode::Acceleration, 10.0f * kDt, true},
        {"torque impulse", ForceMode::Impulse, 10.0f / 0.2f, true},
        {"torque velocity change", ForceMode::VelocityChange, 10.0f, true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        PhysicsWorld world;
        const ShapeDesc shape{.type = ShapeType::Sphere, .radius = 0.5f};
        const BodyHandle body =
            world.CreateBody({.shapes = {&shape, 1}, .mass = 2.0f, .angularDrag = 0.0f, .useGravity = false});
        const Vec3 push(10.0f, 0.0f, 0.0f);
        if (row.torque)
        {
            world.AddTorque(body, push, row.mode);
        }
        else
        {
            world.AddForce(body, push, row.mode);
        }
        world.Step(kDt);
        const Vec3 result = row.torque ? world.GetAngularVelocity(body) : world.GetVelocity(body);
        EXPECT_NEAR(result.x, row.linear, row.linear * 1e-4f);
        EXPECT_NEAR(result.y, 0.0f, 1e-6f);
        // Forces last one step only.
        world.Step(kDt);
        const Vec3 after = row.torque ? world.GetAngularVelocity(body) : world.GetVelocity(body);
        EXPECT_NEAR(after.x, row.linear, row.linear * 1e-4f);
    }
}

TEST(PhysicsWorld, ExplosionPushesAwayWithLinearFallOff)
{
    PhysicsWorld world;
    const ShapeDesc shape{.type = ShapeType::Sphere, .radius = 0.25f};
    const auto body = [&](const Vec3& position) {
        return world.CreateBody({.position = position, .shapes = {&shape, 1}, .mass = 2.0f, .useGravity = false});
    };
    const BodyHandle near = body(Vec3(1.0f, 0.0f, 0.0f));
    const BodyHandle half = body(Vec3(0.0f, 0.0f, -2.0f));
    const BodyHandle beyond = body(Vec3(0.0f, 5.0f, 0.0f));
    for (const BodyHandle target : {near, half, beyond})
    {
        world.AddExplosionForce(target, 8.0f, Vec3(0.0f), 4.0f, 0.0f, ForceMode::Impulse);
    }
    // 8 N·s on 2 kg scaled by 1 - d/4, away from the centre.
    EXPECT_NEAR(world.GetVelocity(near).x, 4.0f * 0.75f, 1e-4f);
    EXPECT_NEAR(world.GetVelocity(half).z, -4.0f * 0.5f, 1e-4f);
    EXPECT_EQ(world.GetVelocity(beyond), Vec3(0.0f));
}

TEST(PhysicsWorld, TwoRunsOfTheSameSceneEndInTheSameState)
{
    // Crates dropped on a heap from seeded places, with balls fired through them and removed on contact.
    const auto run = []
    {
        SimContext sim;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-2.0f, 2.0f);
        std::vector<BodyHandle> crates;
        for (int i = 0; i < 30; ++i)
        {
            crates.push_back(sim.Box(Vec3(spread(random), 1.0f + 1.2f * static_cast<float>(i), spread(random)),
                                     Vec3(0.5f), {.rotation = core::Euler(0.0f, 20.0f * spread(random), 0.0f)}));
        }
        std::vector<BodyHandle> doomed;
        sim.recorder.onEvent = [&](const ContactEvent& event)
        {
            if (event.phase == ContactPhase::Enter && sim.world.GetMass(event.bodyB) < 0.5f)
            {
                doomed.push_back(event.bodyB);
            }
        };
        for (int step = 0; step < 300; ++step)
        {
            if (step % 10 == 0)
            {
                sim.Sphere(Vec3(-10.0f, 1.0f, spread(random)), 0.1f,
                           {.mass = 0.1f, .useGravity = false, .velocity = Vec3(30.0f, 0.0f, 0.0f)});
            }
            for (const BodyHandle ball : doomed)
            {
                sim.world.DestroyBody(ball);
            }
            doomed.clear();
            sim.Step();
        }
        std::vector<float> state;
        for (const BodyHandle crate : crates)
        {
            const Vec3 p = sim.world.GetPosition(crate);
            const Quat q = sim.world.GetRotation(crate);
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        state.push_back(static_cast<float>(sim.recorder.entries.size()));
        return state;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i], second[i]) << "value " << i; // bit for bit
    }
    EXPECT_GT(first.back(), 100.0f); // the run really had contacts
}

TEST(PhysicsWorld, ConstraintsDragAndLayersShapeTheMotion)
{
    SimContext sim;
    // Frozen rotation about X and Z: an off-centre push can only turn the box about Y.
    const BodyHandle crate =
        sim.Box(Vec3(0.0f, 3.0f, 0.0f), Vec3(0.5f),
                {.useGravity = false, .constraints = Constraints::FreezeRotationX | Constraints::FreezeRotationZ});
    sim.world.AddForceAtPosition(crate, Vec3(0.0f, 0.0f, 5.0f), Vec3(0.5f, 3.5f, 0.0f), ForceMode::Impulse);
    sim.Step();
    const Vec3 spin = sim.world.GetAngularVelocity(crate);
    EXPECT_EQ(spin.x, 0.0f);
    EXPECT_EQ(spin.z, 0.0f);
    EXPECT_LT(spin.y, -1.0f); // the push at +X towards +Z turns it clockwise seen from above

    // Drag 5/s: v *= 1 / (1 + 5 dt) each step.
    const BodyHandle slowed = sim.Sphere(Vec3(20.0f, 3.0f, 0.0f), 0.5f,
                                         {.drag = 5.0f, .useGravity = false, .velocity = Vec3(4.0f, 0.0f, 0.0f)});
    sim.Step(10);
    EXPECT_NEAR(sim.world.GetVelocity(slowed).x, 4.0f * std::pow(1.0f / (1.0f + 5.0f * kDt), 10.0f), 1e-4f);

    // A body on a layer that does not collide with the ground's falls through it without a contact.
    sim.world.SetLayerCollision(0, 7, false);
    EXPECT_FALSE(sim.world.GetLayerCollision(7, 0));
    const BodyHandle ghost = sim.Sphere(Vec3(-20.0f, 0.6f, 0.0f), 0.5f, {.layer = 7});
    sim.recorder.entries.clear();
    sim.Step(60);
    EXPECT_LT(sim.world.GetPosition(ghost).y, -2.0f);
    EXPECT_TRUE(sim.recorder.entries.empty());
}

TEST(PhysicsWorld, FrictionAndBounceCombineByTheStrongerRule)
{
    struct Case
    {
        const char* name;
        PhysicsMaterial ball;
        float expectedBounce; // rebound speed / impact speed
    };
    const Case cases[] = {
        {"average", {.bounciness = 0.8f}, 0.4f},
        {"maximum wins", {.bounciness = 0.8f, .bounceCombine = CombineMode::Maximum}, 0.8f},
        {"minimum", {.bounciness = 0.8f, .bounceCombine = CombineMode::Minimum}, 0.0f},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        SimContext sim; // ground: bounciness 0, average
        const BodyHandle ball =
            sim.Sphere(Vec3(0.0f, 3.0f, 0.0f), 0.5f, {.material = row.ball, .velocity = Vec3(0.0f, -6.0f, 0.0f)});
        float impact = 0.0f;
        float rebound = 0.0f;
        for (int i = 0; i < 40; ++i)
        {
            const float before = sim.world.GetVelocity(ball).y;
            sim.Step();
            const float after = sim.world.GetVelocity(ball).y;
            if (before < 0.0f && after > before + 1.0f && impact == 0.0f)
            {
                impact = -before;
                rebound = after;
            }
        }
        ASSERT_GT(impact, 0.0f);
        EXPECT_NEAR(rebound / impact, row.expectedBounce, 0.08f);
    }
}

} // namespace
} // namespace sf::physics
