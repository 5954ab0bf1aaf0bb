// Droid health: damage only while ready, the hit reaction, death once into debris, regeneration after a quiet
// period, and part damage passed up to the droid.

#include "droid_fixture.h"

#include "droids/ai.h"
#include "droids/droid_destroyer.h"
#include "droids/health.h"
#include "engine/anim/animator.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

namespace Boltforge::IronMites::test
{
namespace
{

using sf::core::Vec3;

struct HealthWorld : DroidWorld
{
    /// A droid with a DroidHealth whose debris (a root and a "Shell" piece) carries a DroidDestroyer.
    DroidHealth& Droid(bool ready)
    {
        sf::core::GameObject& body = DroidWorld::Droid("Droid", ready);
        body.GetTransform().SetPositionAndRotation(Vec3(3, 0, 4), sf::core::Euler(0, 90, 0));
        sf::core::GameObject& shell = engine.CreateObject("Shell");
        shell.GetTransform().SetParent(&body.GetTransform(), false);
        shell.GetTransform().SetLocalPosition(Vec3(0, 1, 0.5f));
        auto& health = *body.AddComponent<DroidHealth>();
        health.debris =
            &engine.GetActiveScene().CreatePrefab("Droid Debris",
                                                  [](sf::core::GameObject& root)
                                                  {
                                                      root.GetScene().CreateObject("Shell", &root.GetTransform());
                                                      root.AddComponent<DroidDestroyer>()->destructionSpeed = 0.5f;
                                                  });
        Frames(2);
        return health;
    }
    AI& Controller(DroidHealth& health) { return *health.GetGameObject().GetComponentInChildren<AI>(true); }
};

TEST(DroidHealth, TakesDamageOnlyWhileReadyAndTurnsOnItsAttacker)
{
    HealthWorld world;
    DroidHealth& ready = world.Droid(true);
    ready.OnDamage(DamageInfo(DamageType::Bullet, 30.0f));
    EXPECT_EQ(ready.health, 70.0f);
    EXPECT_FALSE(ready.dead);

    HealthWorld other;
    DroidHealth& asleep = other.Droid(false);
    asleep.OnDamage(DamageInfo(DamageType::Bullet, 30.0f));
    EXPECT_EQ(asleep.health, 100.0f);
    EXPECT_FALSE(other.Controller(asleep).IsActive()); // it did not react
    EXPECT_TRUE(world.Controller(ready).IsActive());   // the hit one switched itself on to attack
}

TEST(DroidHealth, IgnoresAmountsOfZeroOrLessAndEverythingWhileInvincible)
{
    HealthWorld world;
    DroidHealth& health = world.Droid(true);
    for (float amount : {0.0f, -5.0f})
    {
        health.OnDamage(DamageInfo(DamageType::Laser, amount));
    }
    health.invincible = true;
    health.OnDamage(DamageInfo(DamageType::Laser, 40.0f));
    EXPECT_EQ(health.health, 100.0f);
}

TEST(DroidHealth, DiesOnceAtZeroIntoDebrisPosedLikeTheDroid)
{
    HealthWorld world;
    DroidHealth& health = world.Droid(true);
    sf::core::GameObject& droid = health.GetGameObject();
    const Vec3 shellAt = droid.GetTransform().Find("Shell")->GetPosition();
    health.OnDamage(DamageInfo(DamageType::Explosion, 150.0f));
    EXPECT_EQ(health.health, 0.0f);
    EXPECT_TRUE(health.dead);
    EXPECT_FALSE(droid.IsActiveSelf()); // the debris switched the droid off
    sf::core::GameObject* debris = world.engine.Find("Droid Debris");
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(debris->GetTransform().GetPosition(), Vec3(3, 0, 4));
    const Vec3 pieceAt = debris->GetTransform().Find("Shell")->GetPosition();
    EXPECT_NEAR(glm::distance(pieceAt, shellAt), 0.0f, 1e-4f);
    health.OnDamage(DamageInfo(DamageType::Explosion, 10.0f));
    EXPECT_EQ(health.health, 0.0f);

    // Its sequence: 1 s pause, 2 s burning at 0.5 a second, 4 s fading, 1 s pause, then gone.
    world.Seconds(7.5f);
    EXPECT_NE(world.engine.Find("Droid Debris"), nullptr);
    world.Seconds(1.0f);
    EXPECT_EQ(world.engine.Find("Droid Debris"), nullptr);
}

TEST(Health, HitReactionReadsTheHitInTheDroidsOwnFrame)
{
    HealthWorld world;
    DroidHealth& health = world.Droid(true); // facing +x
    auto& animator = *health.GetGameObject().GetComponent<sf::anim::Animator>();
    health.OnDamage(DamageInfo(DamageType::Bullet, 10.0f, Vec3(1, 0, 0))); // from straight behind
    EXPECT_NEAR(animator.GetFloat("damageDirX"), 0.0f, 1e-4f);
    EXPECT_NEAR(animator.GetFloat("damageDirY"), 1.0f, 1e-4f);
    health.OnDamage(DamageInfo(DamageType::Bullet, 10.0f, Vec3(0, 0, -1))); // from its left
    EXPECT_NEAR(animator.GetFloat("damageDirX"), 1.0f, 1e-4f);
}

TEST(Health, RegeneratesAfterThreeQuietSecondsUntilFull)
{
    DroidWorld world;
    auto& health = *world.engine.CreateObject("Target").AddComponent<Health>();
    health.regenerateSpeed = 5.0f;
    world.Frames(1);
    health.OnDamage(DamageInfo(DamageType::Melee, 20.0f));
    EXPECT_TRUE(health.IsEnabled());
    world.Seconds(2.9f);
    EXPECT_EQ(health.health, 80.0f);
    world.Seconds(3.5f); // about one step a second from 3 s on
    EXPECT_GE(health.health, 90.0f);
    EXPECT_LT(health.health, 100.0f);
    world.Seconds(4.0f);
    EXPECT_EQ(health.health, 100.0f);
    EXPECT_FALSE(health.IsEnabled()); // full: regeneration switched itself off
}

TEST(ComponentHealth, PassesDamageUpExceptExplosions)
{
    // The droid is not ready: damage passed up from a part lands all the same.
    HealthWorld parts;
    sf::core::GameObject& body = parts.DroidWorld::Droid("Parted", false);
    auto& partHealth = *[&]() -> ComponentHealth*
    {
        sf::core::GameObject& piece = parts.engine.CreateObject("Head");
        piece.GetTransform().SetParent(&body.GetTransform(), false);
        return piece.AddComponent<ComponentHealth>();
    }();
    auto& main = *body.AddComponent<DroidHealth>();
    parts.Frames(1);
    EXPECT_TRUE(main.IsComponentBased());
    main.OnDamage(DamageInfo(DamageType::Bullet, 20.0f)); // a direct hit is ignored
    EXPECT_EQ(main.health, 100.0f);
    partHealth.OnDamage(DamageInfo(DamageType::Bullet, 20.0f));
    EXPECT_EQ(partHealth.health, 80.0f);
    EXPECT_EQ(main.health, 80.0f);
    partHealth.OnDamage(DamageInfo(DamageType::Explosion, 20.0f));
    EXPECT_EQ(partHealth.health, 60.0f);
    EXPECT_EQ(main.health, 80.0f);
    main.invincible = true; // passed-up damage still applies
    partHealth.OnDamage(DamageInfo(DamageType::Laser, 70.0f));
    EXPECT_EQ(partHealth.health, 0.0f);
    EXPECT_TRUE(partHealth.Dead());
    EXPECT_EQ(main.health, 10.0f);
    partHealth.Dead(false);
    EXPECT_EQ(partHealth.health, 100.0f); // the constant 100, not maxHealth
    partHealth.maxHealth = 40.0f;
    partHealth.Dead(false);
    EXPECT_EQ(partHealth.health, 100.0f);
}

} // namespace
} // namespace Boltforge::IronMites::test
