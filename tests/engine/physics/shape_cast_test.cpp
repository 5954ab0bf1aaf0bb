/*
 * Checks the box and capsule casts of a physics world against static boxes whose places are known,
 * so that expected distances can be worked out by hand. Two tests send each row of a table of
 * casts through the same scene, and the other two call the world directly. The scenes are never
 * stepped: a body can be hit as soon as it is created. The level casts start high enough to pass
 * over the ground, whose top is at y = 0.
 */
#include "sim_context.h"

#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <functional>

namespace sf::physics
{
namespace
{

using test::SimContext;

// A cast along +Z from the origin at height 1, answered by one of the shape kinds.
using Cast = std::function<std::optional<RaycastHit>(const PhysicsWorld&, const Vec3& origin, const QueryFilter&)>;

struct CastCase
{
    const char* name;
    Cast cast;
    float reach; // how far the shape reaches ahead of its centre along +Z
};

// The rows differ on purpose. The first passes a direction of length 2, so a distance scaled by
// that length would show. The yaw of 90 degrees swaps the box's x and z half extents, giving 0.3,
// and the capsule's height of 1.5 includes its caps, giving 0.75.
const CastCase kCases[] = {
    {"box",
     [](const PhysicsWorld& w, const Vec3& o, const QueryFilter& f)
     { return w.BoxCast(o, Vec3(0.3f, 0.3f, 0.5f), core::QuatIdentity(), Vec3(0.0f, 0.0f, 2.0f), 20.0f, f); },
     0.5f},
    {"turned box",
     [](const PhysicsWorld& w, const Vec3& o, const QueryFilter& f)
     { return w.BoxCast(o, Vec3(0.3f, 0.3f, 0.5f), core::Euler(0.0f, 90.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 20.0f, f); },
     0.3f},
    {"capsule lying along z",
     [](const PhysicsWorld& w, const Vec3& o, const QueryFilter& f)
     { return w.CapsuleCast(o, 0.25f, 1.5f, core::Euler(90.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 20.0f, f); },
     0.75f},
};

TEST(ShapeCast, BoxesAndCapsulesStopWhereTheirLeadingFaceMeetsAWall)
{
    for (const CastCase& c : kCases)
    {
        SimContext sim;
        // Wall face at z = 5.
        const BodyHandle wall = sim.Box(Vec3(0.0f, 1.0f, 5.2f), Vec3(2.0f, 1.0f, 0.2f), {.type = BodyType::Static});
        // With the face at z = 5 the three rows must travel 4.5, 4.7 and 4.25.
        const std::optional<RaycastHit> hit = c.cast(sim.world, Vec3(0.0f, 1.0f, 0.0f), {});
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->body, wall) << c.name;
        EXPECT_NEAR(hit->distance, 5.0f - c.reach, 0.05f) << c.name;
        EXPECT_NEAR(hit->point.z, 5.0f, 0.05f) << c.name;
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f) << c.name;
    }
}

TEST(ShapeCast, LayerMasksTriggersAndTheIgnoredBodyAreHonoured)
{
    for (const CastCase& c : kCases)
    {
        SimContext sim;
        // Near faces lie at z = 2.8, 5.8 and 8.8, all within the 20 of the casts, so each filter
        // below must remove the nearer bodies for a farther one to be first.
        const BodyHandle gate =
            sim.Box(Vec3(0.0f, 1.0f, 3.0f), Vec3(2.0f, 1.0f, 0.2f), {.type = BodyType::Static, .isTrigger = true});
        const BodyHandle fence =
            sim.Box(Vec3(0.0f, 1.0f, 6.0f), Vec3(2.0f, 1.0f, 0.2f), {.type = BodyType::Static, .layer = 3});
        const BodyHandle wall = sim.Box(Vec3(0.0f, 1.0f, 9.0f), Vec3(2.0f, 1.0f, 0.2f), {.type = BodyType::Static});
        const Vec3 origin(0.0f, 1.0f, 0.0f);
        // Turns a miss into a null handle, so that hits and misses are compared alike.
        const auto first = [&](const QueryFilter& filter)
        {
            const std::optional<RaycastHit> hit = c.cast(sim.world, origin, filter);
            return hit ? hit->body : BodyHandle{};
        };
        EXPECT_EQ(first({.triggers = TriggerQuery::Collide}), gate) << c.name;
        EXPECT_EQ(first({.triggers = TriggerQuery::Ignore}), fence) << c.name;
        EXPECT_EQ(first({.layerMask = ~(1u << 3), .triggers = TriggerQuery::Ignore}), wall) << c.name;
        EXPECT_EQ(first({.layerMask = 1u << 3, .triggers = TriggerQuery::Ignore, .ignore = fence}), BodyHandle{})
            << c.name;
    }
}

TEST(ShapeCast, AnUprightCapsulePassesABlockThatALyingOneHits)
{
    SimContext sim;
    // A block beside the path: an upright capsule clears it, one lying across the path does not.
    const BodyHandle block = sim.Box(Vec3(0.9f, 1.0f, 4.0f), Vec3(0.3f, 0.3f, 0.3f), {.type = BodyType::Static});
    const Vec3 origin(0.0f, 1.0f, 0.0f);
    const Vec3 ahead(0.0f, 0.0f, 1.0f);
    // Upright, the capsule covers x from -0.3 to 0.3 and the block starts at 0.6. Rolled by 90
    // degrees it covers -0.9 to 0.9 and overlaps.
    EXPECT_FALSE(sim.world.CapsuleCast(origin, 0.3f, 1.8f, core::QuatIdentity(), ahead, 10.0f).has_value());
    const std::optional<RaycastHit> lying =
        sim.world.CapsuleCast(origin, 0.3f, 1.8f, core::Euler(0.0f, 0.0f, 90.0f), ahead, 10.0f);
    ASSERT_TRUE(lying.has_value());
    EXPECT_EQ(lying->body, block);
}

TEST(ShapeCast, DegenerateCastsFindNothing)
{
    SimContext sim;
    const Vec3 down(0.0f, -1.0f, 0.0f);
    const Vec3 origin(0.0f, 2.0f, 0.0f);
    // The control: this box meets the ground after 1.5. The casts below each spoil one input with
    // a zero.
    EXPECT_TRUE(sim.world.BoxCast(origin, Vec3(0.5f), core::QuatIdentity(), down, 5.0f).has_value());
    EXPECT_FALSE(sim.world.BoxCast(origin, Vec3(0.5f, 0.0f, 0.5f), core::QuatIdentity(), down, 5.0f).has_value());
    EXPECT_FALSE(sim.world.BoxCast(origin, Vec3(0.5f), core::QuatIdentity(), Vec3(0.0f), 5.0f).has_value());
    EXPECT_FALSE(sim.world.CapsuleCast(origin, 0.0f, 1.0f, core::QuatIdentity(), down, 5.0f).has_value());
    EXPECT_FALSE(sim.world.CapsuleCast(origin, 0.3f, 1.0f, core::QuatIdentity(), down, 0.0f).has_value());
}

} // namespace
} // namespace sf::physics
