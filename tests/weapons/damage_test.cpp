// Hit points, destruction and wrecks: what a destroyed object leaves, what the hit counter shows, and that the
// player's destruction fails the level.

#include "weapons_rig.h"

#include "engine/physics/rigidbody.h"
#include "weapons/damage_manager.h"
#include "weapons/wreck.h"

#include <optional>

namespace sf::weapons::test
{
namespace
{

using Controller = player::RoboTransformControler_KR41;

// Puts a damageable object into the active scene and runs one frame before handing it over. The
// tag is set before the DamageManager is added, because the starting hit points depend on it.
core::GameObject& Target(WeaponsRig& rig, const char* name, const char* tag)
{
    core::GameObject& object = rig.engine.GetActiveScene().CreateObject(name);
    object.SetTag(tag);
    object.GetTransform().SetPosition(core::Vec3(30.0f, 0.0f, -8.0f));
    object.AddComponent<DamageManager>();
    rig.Frames(1);
    return object;
}

TEST(DamageManagerTest, HitPointsFollowTheTagAndComeBackOnReEnable)
{
    struct Row
    {
        const char* tag;
        int32_t hp;
    };
    for (const Row& row :
         {Row{"Player", 2000}, Row{"tank", 300}, Row{"Enemy", 100}, Row{"TrafficCar", 100}, Row{"Untagged", 100}})
    {
        SCOPED_TRACE(row.tag);
        WeaponsRig rig;
        core::GameObject& object = Target(rig, "Target", row.tag);
        auto* damage = object.GetComponent<DamageManager>();
        EXPECT_EQ(damage->HP, row.hp);
        EXPECT_TRUE(damage->IsArmed());
        damage->ApplyDamage(40);
        EXPECT_EQ(damage->HP, row.hp - 40);

        // The 40 points are taken off first so that a refill can be told from a value left alone:
        // a tank goes from 300 to 260 and must be back at 300.
        object.SetActive(false);
        object.SetActive(true);
        EXPECT_EQ(damage->HP, row.hp);
        EXPECT_TRUE(damage->IsArmed());
    }
}

TEST(WreckTest, EnemyWreckByLevelIndex)
{
    struct Row
    {
        int level;
        std::optional<Wreck> wreck;
    };
    // The rows sit on both sides of each change, 4 and 5, 9 and 10, 14 and 15. Levels 0 to 19 have
    // a wreck; -1 and 20 lie just outside and give none.
    for (const Row& row :
         {Row{0, Wreck::Crocodile}, Row{4, Wreck::Crocodile}, Row{5, Wreck::Tank}, Row{7, Wreck::Tank},
          Row{9, Wreck::Tank}, Row{10, Wreck::Crocodile}, Row{12, Wreck::Crocodile}, Row{14, Wreck::Crocodile},
          Row{15, Wreck::Robot}, Row{19, Wreck::Robot}, Row{-1, std::nullopt}, Row{20, std::nullopt}})
    {
        EXPECT_EQ(EnemyWreckForLevel(row.level), row.wreck) << "level " << row.level;
    }
}

TEST(DamageManagerTest, EnemyOutOfHitPointsCountsOnceAndLeavesTheLevelsWreckInPieces)
{
    struct Row
    {
        int level;
        const char* wreck;
    };
    for (const Row& row : {Row{12, "CrocodileWreck"}, Row{7, "TankWreck"}, Row{19, "RobotWreck"}})
    {
        SCOPED_TRACE(row.level);
        WeaponsRig rig(row.level);
        core::GameObject& enemy = Target(rig, "Enemy1", "Enemy");
        auto* damage = enemy.GetComponent<DamageManager>();
        // Of 100 points the first hit leaves 40, so nothing is counted yet; the second asks for
        // more than is left and destroys the enemy.
        damage->ApplyDamage(60);
        // The count is static and outlives a rig, so the rows pass only if it is back at 0 for
        // each new one.
        EXPECT_EQ(Controller::carshitcount, 0);
        damage->ApplyDamage(60);
        EXPECT_EQ(Controller::carshitcount, 1);
        EXPECT_FALSE(enemy.IsActiveSelf());
        EXPECT_FALSE(damage->IsArmed());
        EXPECT_EQ(rig.Count("Explosion"), 1u);

        // The wreck's root and both parts stand alone, each with a body of its own.
        for (const char* part : {row.wreck, "Door", "Wheel"})
        {
            core::GameObject* piece = rig.engine.GetActiveScene().Find(part);
            // ASSERT, not EXPECT, because the next checks dereference the piece.
            ASSERT_NE(piece, nullptr) << part;
            EXPECT_EQ(piece->GetTransform().GetParent(), nullptr) << part;
            EXPECT_NE(piece->GetComponent<physics::Rigidbody>(), nullptr) << part;
        }

        // Neither a rocket on the wreck nor hit points going lower count it again.
        RocketColisionChecker& rocket =
            *rig.engine.GetActiveScene().CreateObject("Rocket").AddComponent<RocketColisionChecker>();
        // By now the enemy is inactive and disarmed, so both calls meet an object that has already
        // been counted.
        WeaponsRig::Touch(rocket, enemy);
        rig.wrecks->show_damgaecar(&enemy);
        EXPECT_EQ(Controller::carshitcount, 1);

        // The two waits bracket the pieces' life: present after 1.9 seconds, gone after 2.1.
        rig.Seconds(1.9f);
        EXPECT_EQ(rig.Count("Wheel"), 1u);
        rig.Seconds(0.2f);
        EXPECT_EQ(rig.Count("Wheel"), 0u);
        EXPECT_EQ(rig.Count(row.wreck), 0u);
    }
}

TEST(RocketColisionCheckerTest, RocketOnAnEnemyCountsOneCarWreckWhateverTheLevel)
{
    // When hit points run out, these levels leave a crocodile, a tank and a robot wreck, so
    // finding a CarWreck below shows that a rocket's hit does not go by the level.
    for (int level : {0, 7, 19})
    {
        WeaponsRig rig(level);
        core::GameObject& enemy = Target(rig, "Enemy1", "Enemy");
        core::GameObject& rocket = rig.engine.GetActiveScene().CreateObject("Rocket");
        auto* checker = rocket.AddComponent<RocketColisionChecker>();
        // A checker added by the test has to be given these two; it shares the ones the rig's own
        // checker uses.
        checker->bulletCarExplosion = rig.wrecks->bulletCarExplosion;
        checker->dummyCar = rig.wrecks->dummyCar;
        WeaponsRig::Touch(*checker, enemy);
        // The first touch has switched the enemy off, so this one must change nothing.
        WeaponsRig::Touch(*checker, enemy);
        EXPECT_EQ(Controller::carshitcount, 1) << level;
        EXPECT_FALSE(enemy.IsActiveSelf());
        EXPECT_NE(rig.engine.GetActiveScene().Find("CarWreck"), nullptr);
        EXPECT_TRUE(rocket.IsActiveSelf()) << "the rocket itself stays";

        // Its hit points cannot count it a second time once it is off.
        enemy.GetComponent<DamageManager>()->ApplyDamage(500);
        EXPECT_EQ(Controller::carshitcount, 1) << level;
    }
}

TEST(RocketColisionCheckerTest, OnlyEnemiesAreDestroyedByRockets)
{
    WeaponsRig rig;
    core::GameObject& car = Target(rig, "Traffic", "TrafficCar");
    // The rig's own checker takes the rocket's place; the tag alone makes the difference from the
    // test above.
    WeaponsRig::Touch(*rig.wrecks, car);
    EXPECT_TRUE(car.IsActiveSelf());
    EXPECT_EQ(Controller::carshitcount, 0);
}

TEST(DamageManagerTest, TrafficCarIsWreckedAsACarAndNotCounted)
{
    // On level 12 an enemy leaves a crocodile wreck, so the two wreck counts below tell the car's
    // own wreck from the level's.
    WeaponsRig rig(12);
    core::GameObject& car = Target(rig, "Traffic", "TrafficCar");
    // Exactly 100 points bring the car to 0, which is enough to destroy it; going below is not
    // needed.
    car.GetComponent<DamageManager>()->ApplyDamage(100);
    EXPECT_FALSE(car.IsActiveSelf());
    EXPECT_EQ(Controller::carshitcount, 0);
    EXPECT_EQ(rig.Count("CarWreck"), 1u);
    EXPECT_EQ(rig.Count("CrocodileWreck"), 0u);
}

TEST(DamageManagerTest, TankFallsToTheThirdHitOfHundredOnce)
{
    WeaponsRig rig;
    core::GameObject& tank = Target(rig, "Tank", "tank");
    auto* damage = tank.GetComponent<DamageManager>();
    damage->ApplyDamage(100);
    // Two hits leave 100 of the tank's 300 points, so it has to be standing still when checked
    // next.
    damage->ApplyDamage(100);
    EXPECT_TRUE(tank.IsActiveSelf());
    damage->ApplyDamage(100);
    EXPECT_FALSE(tank.IsActiveSelf());
    EXPECT_EQ(rig.Count("Explosion"), 1u);
    // A fourth hit on the fallen tank would show up as a second explosion if destruction could run
    // twice.
    damage->ApplyDamage(100);
    EXPECT_EQ(rig.Count("Explosion"), 1u);
    EXPECT_EQ(Controller::carshitcount, 0) << "a tank tag is not an enemy hit";
}

TEST(DamageManagerTest, PlayerDestroyedFailsTheLevelOnce)
{
    WeaponsRig rig;
    core::GameObject& player = Target(rig, "robot1", "Player");
    auto* damage = player.GetComponent<DamageManager>();
    // Leaves 1 of 2000 points, so the single point that follows tests the exact edge at 0.
    damage->ApplyDamage(1999);
    EXPECT_FALSE(rig.dialogs->failed->IsActiveSelf());
    damage->ApplyDamage(1);
    EXPECT_TRUE(rig.dialogs->failed->IsActiveSelf());
    EXPECT_TRUE(state::GameDialogsStatics::isGameOver);
    EXPECT_FALSE(damage->IsArmed());
    EXPECT_EQ(rig.engine.GetTime().timeScale, 0.0f);

    // Another hit at 0 does not fail the level a second time: the panel a player closed stays closed.
    rig.dialogs->failed->SetActive(false);
    damage->ApplyDamage(1);
    EXPECT_FALSE(rig.dialogs->failed->IsActiveSelf());
    EXPECT_EQ(rig.Count("robot1"), 1u);
}

} // namespace
} // namespace sf::weapons::test
