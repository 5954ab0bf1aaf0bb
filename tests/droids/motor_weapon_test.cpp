// Motors and weapons on headless droids: facing turns, wheel roll, pitch seeking within its limit, the cooldown,
// the laser's damage ticks, melee reach and homing without a target.

#include "droid_fixture.h"

#include "droids/gatling_weapon_ai.h"
#include "droids/health.h"
#include "droids/laser_weapon_ai.h"
#include "droids/melee_weapon_ai.h"
#include "droids/movement_motor.h"
#include "droids/projectile.h"
#include "droids/projectile_weapon_ai.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace Boltforge::IronMites::test
{
namespace
{

using sf::core::Vec3;

// A quarter turn from +z to +x is 90 degrees, and the expected 27 is 0.3 of it. The opposite
// facing gives the same spin with the sign turned, and a zero facing must read as no wish at all
// rather than as a direction.
TEST(FreeMovementMotor, TurnsTowardsTheFacingAtTheAngleTimesSmoothing)
{
    const struct
    {
        Vec3 facing;
        float spin;
    } cases[] = {{Vec3(1, 0, 0), 27.0f}, {Vec3(-1, 0, 0), -27.0f}, {Vec3(0, 0, 0), 0.0f}};
    for (const auto& c : cases)
    {
        // A new world for each case, so that no spin carries over from the one before.
        DroidWorld world;
        sf::core::GameObject& body = world.Droid("Wheeler", true);
        auto& rigidbody = *body.AddComponent<sf::physics::Rigidbody>();
        rigidbody.SetUseGravity(false);
        auto& motor = *body.AddComponent<FreeMovementMotor>();
        world.Frames(1);
        motor.facingDirection = c.facing;
        world.engine.RunFrame(0.02f); // exactly one physics step reads the wish
        EXPECT_NEAR(rigidbody.GetAngularVelocity().y, c.spin, 0.5f) << c.facing.x;
    }
}

// Both wishes are set before the first frame and gravity is off, so the motor is the one thing
// here that could move the body. The comparisons with zero are exact: a single push in the half
// second would fail them.
TEST(FreeMovementMotor, DoesNothingUntilTheControllerIsReady)
{
    DroidWorld world;
    sf::core::GameObject& body = world.Droid("Asleep", false);
    auto& rigidbody = *body.AddComponent<sf::physics::Rigidbody>();
    rigidbody.SetUseGravity(false);
    auto& motor = *body.AddComponent<FreeMovementMotor>();
    motor.movementDirection = Vec3(1, 0, 0);
    motor.facingDirection = Vec3(1, 0, 0);
    world.Seconds(0.5f);
    EXPECT_EQ(rigidbody.GetVelocity(), Vec3(0.0f));
    EXPECT_EQ(body.GetTransform().GetPosition(), Vec3(0.0f));
}

// The length of the wish sets the speed: 0.6 has to settle near 3 m/s, a ratio of 5. The body
// faces +z while it travels along +x, so travel must not depend on facing. Gravity stays on, which
// is why this test needs a floor.
TEST(FreeMovementMotor, PushesTowardsTheWantedSpeedOnTheGround)
{
    DroidWorld world;
    world.Floor();
    sf::core::GameObject& body = world.Droid("Roller", true);
    body.GetTransform().SetPosition(Vec3(0, 0.5f, 0));
    body.AddComponent<sf::physics::Rigidbody>();
    auto& motor = *body.AddComponent<FreeMovementMotor>();
    motor.movementDirection = Vec3(0.6f, 0.0f, 0.0f);
    motor.facingDirection = Vec3(0, 0, 1);
    world.Seconds(1.0f);
    const Vec3 v = body.GetComponent<sf::physics::Rigidbody>()->GetVelocity();
    EXPECT_NEAR(v.x, 3.0f, 0.2f);
    EXPECT_LT(body.GetTransform().GetPosition().y, 0.6f); // never lifts off
}

// The expected rolls are degrees about each wheel's local x: 0.5 m of travel gives 0.5, and a 10
// degree turn on the spot gives 10. Turning right drives the left wheel forwards and the right one
// backwards.
TEST(WheelerMovementMotor, WheelsRollWithTheTravelAndAgainstEachOtherOnATurn)
{
    const struct
    {
        const char* what;
        Vec3 move;
        float turnDeg;
        float right, left;
    } cases[] = {
        {"forward", Vec3(0, 0, 0.5f), 0.0f, 0.5f, 0.5f},
        {"backward", Vec3(0, 0, -0.5f), 0.0f, -0.5f, -0.5f},
        {"on the spot", Vec3(0.0f), 10.0f, -10.0f, 10.0f},
    };
    for (const auto& c : cases)
    {
        DroidWorld world;
        sf::core::GameObject* right = nullptr;
        sf::core::GameObject* left = nullptr;
        sf::core::GameObject& body = world.Droid("Wheeler", true,
                                                 [&](sf::core::GameObject& b)
                                                 {
                                                     // Kinematic, so that gravity and contacts leave the
                                                     // pose alone and the wheels answer to the test's own
                                                     // moves.
                                                     b.AddComponent<sf::physics::Rigidbody>()->SetKinematic(true);
                                                     right = &b.GetScene().CreateObject("WheelR", &b.GetTransform());
                                                     left = &b.GetScene().CreateObject("WheelL", &b.GetTransform());
                                                     auto& motor = *b.AddComponent<WheelerMovementMotor>();
                                                     motor.rightWheel = right;
                                                     motor.leftWheel = left;
                                                 });
        // The droid stands still for these frames, so the roll read below comes from one frame's
        // travel alone.
        world.Frames(2);
        body.GetTransform().SetPosition(body.GetTransform().GetPosition() + c.move);
        body.GetTransform().Rotate(Vec3(0, 1, 0), c.turnDeg, true);
        world.Frames(1);
        // DeltaAngle brings the angle into the signed range: a backward roll read as 359.5
        // compares as -0.5.
        EXPECT_NEAR(sf::core::DeltaAngle(0.0f, right->GetTransform().GetLocalEulerAngles().x), c.right, 0.01f)
            << c.what;
        EXPECT_NEAR(sf::core::DeltaAngle(0.0f, left->GetTransform().GetLocalEulerAngles().x), c.left, 0.01f) << c.what;
    }
}

// The first two targets lie about 89 degrees above and below the gun, so the 30 degree limit
// decides. The third is 1 m up at 10 m, atan(0.1) = 5.71 degrees, and is reached in full.
TEST(WeaponAI, SeekRaisesOrLowersThePitchNoFurtherThanItsLimit)
{
    const struct
    {
        Vec3 target;
        float pitch; // degrees, raised is negative about x
    } cases[] = {{Vec3(0, 100, 1), -30.0f}, {Vec3(0, -100, 1), 30.0f}, {Vec3(0, 1, 10), -5.71f}};
    for (const auto& c : cases)
    {
        DroidWorld world;
        sf::core::GameObject& target = world.Player(c.target);
        target.GetComponent<sf::physics::BoxCollider>()->SetSize(Vec3(0.1f));
        auto& gun = *world.engine.CreateObject("Gun").AddComponent<GatlingWeaponAI>();
        gun.seek = true;
        gun.seekMaxAngle = 30.0f;
        world.Frames(1);
        // No frame runs between this call and the check, so one call must complete the whole turn.
        gun.Seek(target.GetTransform());
        const Vec3 forward = gun.GetTransform().Forward();
        // Forward has unit length, so its y is the sine of the elevation; the minus matches the
        // table, where raised is negative.
        EXPECT_NEAR(glm::degrees(std::asin(-forward.y)), c.pitch, 0.05f) << c.target.y;
    }
}

TEST(WeaponAI, FiresOneVolleyPerCooldownWhenAskedEveryFrame)
{
    DroidWorld world;
    sf::core::GameObject& target = world.Player(Vec3(0, 0, 10));
    auto& health = *target.AddComponent<Health>();
    health.health = health.maxHealth = 1000.0f;
    sf::core::GameObject& body = world.engine.CreateObject("Gatling");
    auto& gun = *body.AddComponent<GatlingWeaponAI>();
    gun.damagePerShot = 1.0f;
    gun.offset = 0.0f;
    for (const char* name : {"Left", "Right"})
    {
        sf::core::GameObject& barrel = world.engine.CreateObject(name);
        // Each barrel looks along +z from 0.2 m beside the axis, so both lines meet the target,
        // whose box reaches half a metre to either side.
        barrel.GetTransform().SetPosition(Vec3(name[0] == 'L' ? -0.2f : 0.2f, 0, 0));
        GunBarrel entry;
        entry.barrel = &barrel;
        gun.barrels.push_back(entry);
    }
    world.Frames(1);
    // 320 frames of 1/64 s. The next volley would be due at 6 s, so the loop ends one second into
    // the cooldown that began at 4 s, and the gun still reports cooling down.
    for (int frame = 0; frame < 64 * 5; ++frame) // five seconds
    {
        gun.Fire();
        world.Frames(1);
    }
    EXPECT_EQ(health.health, 1000.0f - 3 * 2); // volleys at 0, 2 and 4 s, one record per barrel that hit
    EXPECT_TRUE(gun.IsCoolingDown());
}

TEST(LaserRayFX, TicksOnSwitchingOnThenNoCloserThanTheInterval)
{
    DroidWorld world;
    sf::core::GameObject& target = world.Player(Vec3(0, 0, 5));
    auto& health = *target.AddComponent<Health>();
    health.health = health.maxHealth = 1000.0f;
    sf::core::GameObject& rayObject = world.engine.CreateObject("Ray");
    rayObject.AddComponent<sf::render::LineRenderer>();
    auto& ray = *rayObject.AddComponent<LaserRayFX>();
    ray.damage = 5.0f;
    ray.damageInterval = 0.2f;
    ray.animationTime = 1.0f;
    ray.onAnimationEnd = OnAnimationEnd::HideSceneObject;
    // The second that follows passes with the ray switched off. The 995 read after switching on
    // shows that this time neither did damage nor used up the run.
    rayObject.SetActive(false);
    world.Seconds(1.0f);
    rayObject.SetActive(true);
    EXPECT_EQ(health.health, 995.0f); // the first tick lands as it switches on
    world.Frames(1);
    EXPECT_EQ(health.health, 990.0f); // and the next in the next frame
    // With the frame before it this makes 65 frames, just past the 1 s run, so the ray has hidden
    // itself. An interval of 0.2 s is 12.8 frames, so ticks fall 13 frames apart: at frames 14,
    // 27, 40 and 53, four in all.
    world.Seconds(1.0f);
    EXPECT_FALSE(rayObject.IsActiveSelf());
    // The rest of the second: ticks 0.2 s apart at most (each lands on the first frame past the interval).
    EXPECT_GE(health.health, 990.0f - 5 * 5.0f);
    EXPECT_LE(health.health, 990.0f - 4 * 5.0f);
    EXPECT_EQ(rayObject.GetComponent<sf::render::LineRenderer>()->GetPosition(1).z, 4.5f); // to the target's face
}

TEST(MeleeWeaponAI, StrikesWithinReachAtItsIntervalAndAtOnceAfterReturning)
{
    DroidWorld world;
    sf::core::GameObject& target = world.Player(Vec3(0, 0, 1.5f));
    auto& health = *target.AddComponent<Health>();
    sf::core::GameObject& claw = world.engine.CreateObject("Claw");
    claw.SetActive(false); // filled before it wakes, as a scene builds it
    auto& melee = *claw.AddComponent<MeleeWeaponAI>();
    melee._rangeMax = 2.0f;
    melee.damage = 10.0f;
    melee.damageInterval = 1.0f;
    melee.cooldown = 0.25f;
    claw.SetActive(true);
    world.Frames(1);
    // Fire is called only after the range check passes, so reach is tested through IsInRange and
    // the interval through Fire.
    const auto strike = [&]
    {
        if (melee.IsInRange(target.GetTransform()))
        {
            melee.Fire();
        }
        world.Frames(1);
    };
    // The last call comes at 127/64 s, a little under 2 s, too early for a third strike.
    for (int frame = 0; frame < 64 * 2; ++frame)
    {
        strike();
    }
    EXPECT_EQ(health.health, 80.0f); // at 0 s and at just past 1 s
    target.GetTransform().SetPosition(Vec3(0, 0, 5));
    strike();
    EXPECT_EQ(health.health, 80.0f); // out of reach
    target.GetTransform().SetPosition(Vec3(0, 0, 1.5f));
    // The target was moved in this same frame, so the range check must see the new position
    // without waiting for a frame.
    strike();
    EXPECT_EQ(health.health, 70.0f); // back in reach: at once
}

// The flight is 10 m/s: 2.5 m after 0.25 s and 5 m at the end of its 0.5 s life. Running out of
// life counts as a collision although nothing was hit.
TEST(ProjectileTargetable, FliesStraightAtFullSpeedWithoutAPlayerAndExplodesOnce)
{
    DroidWorld world;
    sf::core::GameObject& rocket = world.engine.CreateObject("Rocket");
    auto& projectile = *rocket.AddComponent<ProjectileTargetable>();
    projectile.lifeTime = 0.5f;
    rocket.SetActive(false);
    world.Frames(1);
    rocket.SetActive(true);
    world.Seconds(0.25f);
    EXPECT_NEAR(rocket.GetTransform().GetPosition().z, 2.5f, 0.01f);
    world.Seconds(0.5f);
    EXPECT_TRUE(projectile.HasCollided());
    EXPECT_FALSE(rocket.IsActiveSelf()); // no trail to wait for: back in the pool
    // By now 0.75 s have passed, which would be 7.5 m had it flown on. The tolerance covers one
    // frame of overrun, about 0.16 m.
    EXPECT_NEAR(rocket.GetTransform().GetPosition().z, 5.0f, 0.2f);
}

TEST(ProjectileTargetable, TurnsTowardsThePlayerAndSpeedsUp)
{
    DroidWorld world;
    // At under 10 m/s the rocket cannot cover 20 m in the second tested, so it is still homing
    // when checked.
    world.Player(Vec3(20, 0, 0));
    sf::core::GameObject& rocket = world.engine.CreateObject("Rocket");
    auto& projectile = *rocket.AddComponent<ProjectileTargetable>();
    projectile.lifeTime = 10.0f;
    rocket.SetActive(false);
    world.Frames(1);
    rocket.SetActive(true); // launched along +z, the player to its right
    world.Seconds(1.0f);
    // A forward x above 0.5 means it has swung more than 30 degrees away from its launch line.
    EXPECT_GT(rocket.GetTransform().Forward().x, 0.5f);
    EXPECT_GT(projectile.CurrentSpeed(), 5.0f);
    EXPECT_LT(projectile.CurrentSpeed(), 10.0f);
}

} // namespace
} // namespace Boltforge::IronMites::test
