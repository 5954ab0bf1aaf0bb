// The simple enemies: spawn points topping the level up, the shooter's aim and death, bullets, and the aiming
// scripts.

#include "weapons_rig.h"

#include "engine/ui/image.h"
#include "weapons/aiming.h"
#include "weapons/bullet.h"
#include "weapons/enemy_shoot1.h"
#include "weapons/spawner.h"

namespace sf::weapons::test
{
namespace
{

core::GameObject& Place(core::Scene& scene, const char* name, const core::Vec3& at, const char* tag = "")
{
    core::GameObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(at);
    object.SetTag(tag);
    return object;
}

// A scene with one spawn point, set to an interval of 2 seconds and a count of 3. The template's
// tag is what the tests vary: active copies tagged Enemy fill the count, untagged ones do not.
struct SpawnRig
{
    explicit SpawnRig(bool taggedTemplate)
    {
        core::Scene& scene = rig.engine.GetActiveScene();
        core::Prefab& enemy = scene.CreatePrefab("Spawned", [taggedTemplate](core::GameObject& root)
                                                 { root.SetTag(taggedTemplate ? "Enemy" : "Untagged"); });
        spawner = Place(scene, "SpawnPoint", core::Vec3(4.0f, 1.0f, -2.0f)).AddComponent<Spawner>();
        spawner->ObjectSpawn = &enemy;
        spawner->TimeSpawn = 2.0f;
        spawner->ObjectCount = 3.0f;
    }

    WeaponsRig rig;
    Spawner* spawner = nullptr;
};

TEST(SpawnerTest, TopsUpToTheCountOfActiveEnemies)
{
    SpawnRig spawn(true);
    WeaponsRig& rig = spawn.rig;
    // 1.9 and then 2.1 seconds lie on either side of the 2 second interval, so the first copy must
    // appear between the two checks.
    rig.Seconds(1.9f);
    EXPECT_EQ(rig.Count("Spawned"), 0u) << "the first copy waits for the interval";
    rig.Seconds(0.2f);
    ASSERT_EQ(rig.Count("Spawned"), 1u);
    const core::GameObject* first = rig.engine.GetActiveScene().Find("Spawned");
    // The copy appears 20 units above the spawn point: y goes from 1 to 21 while x and z stay, as
    // the spread is 0.
    EXPECT_EQ(first->GetTransform().GetPosition(), core::Vec3(4.0f, 21.0f, -2.0f)) << "Radiun 0: straight above";
    const float size = first->GetTransform().GetLocalScale().x;
    EXPECT_GE(size, 5.0f);
    EXPECT_LE(size, 19.0f);

    // About 12 seconds in all would allow six copies at one every 2 seconds, so stopping at three
    // shows the count at work.
    rig.Seconds(10.0f);
    EXPECT_EQ(rig.Count("Spawned"), 3u) << "no more while three enemies are active";
    rig.engine.Destroy(*rig.engine.GetActiveScene().Find("Spawned"));
    // Two frames are far less than an interval: the wait ran out while the count was full, so a
    // freed place is filled without a new wait.
    rig.Frames(2);
    EXPECT_EQ(rig.Count("Spawned"), 3u) << "a place came free and the interval had passed";
}

TEST(SpawnerTest, UntaggedCopiesKeepComingAndDefaultCountNeverSpawns)
{
    SpawnRig untagged(false);
    // 10.1 seconds hold five whole intervals, and five copies come although the count is 3,
    // because without the tag none of them fills it.
    untagged.rig.Seconds(10.1f);
    EXPECT_EQ(untagged.rig.Count("Spawned"), 5u);

    SpawnRig idle(true);
    // A count of 0 is already met with no enemy about, so passing intervals bring nothing.
    idle.spawner->ObjectCount = 0.0f;
    idle.rig.Seconds(10.1f);
    EXPECT_EQ(idle.rig.Count("Spawned"), 0u);
}

TEST(SpawnerTest, PausedGameSpawnsNothing)
{
    SpawnRig spawn(true);
    spawn.rig.engine.SetTimeScale(0.0f);
    // At normal speed 5 seconds would bring two copies.
    spawn.rig.Seconds(5.0f);
    EXPECT_EQ(spawn.rig.Count("Spawned"), 0u);
}

float Yaw(const core::GameObject& object)
{
    return object.GetTransform().GetEulerAngles().y;
}

TEST(EnemyShoot1Test, TurnsAboutTheVerticalTowardsTheTargetInRangeTheSecondWinning)
{
    // The limit is tested from both sides: 60 units is out of range, while a target 59 away and 8
    // up is about 59.5 off in a straight line and still in. Height must not affect the yaw, and
    // with both targets in range the second one decides.
    struct Row
    {
        const char* name;
        core::Vec3 first;
        core::Vec3 second;
        float yaw;
    };
    // First target to the east (+x, yaw 90), second to the north (+z, yaw 0); heading starts at yaw 180.
    for (const Row& row : {Row{"both out of range", {60.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 60.0f}, 180.0f},
                           Row{"first in range, high above", {59.0f, 8.0f, 0.0f}, {0.0f, 0.0f, 90.0f}, 90.0f},
                           Row{"second in range", {80.0f, 0.0f, 0.0f}, {0.0f, -5.0f, 59.0f}, 0.0f},
                           Row{"both in range", {20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}, 0.0f}})
    {
        SCOPED_TRACE(row.name);
        WeaponsRig rig;
        core::Scene& scene = rig.engine.GetActiveScene();
        core::GameObject& body = Place(scene, "Shooter", core::Vec3(0.0f));
        body.GetTransform().SetEulerAngles(core::Vec3(0.0f, 180.0f, 0.0f));
        auto* shooter = body.AddComponent<EnemyShoot1>();
        shooter->Target = {&Place(scene, "A", row.first), &Place(scene, "B", row.second)};
        rig.Frames(2);
        // Adding 360 before the remainder brings negative angles into line: -180 becomes 180, the
        // same heading.
        EXPECT_NEAR(std::fmod(Yaw(body) + 360.0f, 360.0f), row.yaw, 0.01f);
        EXPECT_NEAR(body.GetTransform().GetEulerAngles().x, 0.0f, 0.01f) << "never tilts";
    }
}

TEST(ShooterHealthTest, PlayerHandKillsAnEmptiedShooterOnce)
{
    WeaponsRig rig;
    core::Scene& scene = rig.engine.GetActiveScene();
    core::GameObject& body = Place(scene, "Shooter", core::Vec3(0.0f));
    auto* shooter = body.AddComponent<EnemyShoot1>();
    // Both targets stay far beyond the range in which the shooter turns, so health alone drives
    // this test.
    shooter->Target = {&Place(scene, "A", core::Vec3(100.0f)), &Place(scene, "B", core::Vec3(100.0f))};
    shooter->shoot = &scene.CreateObject("Gun", &body.GetTransform());
    auto* health = body.AddComponent<ShooterHealth>();
    core::GameObject& bar = scene.CreateObject("HealthBar");
    auto* fill = bar.AddComponent<ui::Image>();
    health->HealthBar = &bar;
    rig.Frames(1);

    // A bar at 0.01 still means alive; death needs it at 0.
    fill->SetFillAmount(0.01f);
    health->EnemyHealth();
    rig.Frames(1);
    EXPECT_EQ(rig.Count("Gun"), 1u);

    fill->SetFillAmount(0.0f);
    health->EnemyHealth();
    // The repeat comes before a frame has run and must not start a second death.
    health->EnemyHealth();
    rig.Frames(1);
    EXPECT_EQ(rig.Count("Gun"), 0u) << "the firing part goes at once";
    EXPECT_EQ(body.GetComponent<ShooterHealth>(), nullptr) << "health goes with the death";
    // The body outlasts its gun by about five seconds: there after 4.9, gone after 5.1.
    rig.Seconds(4.9f);
    EXPECT_EQ(rig.Count("Shooter"), 1u);
    rig.Seconds(0.2f);
    EXPECT_EQ(rig.Count("Shooter"), 0u);
}

TEST(BulletTest, FliesOnGameTimeAndGoesAfterTwoRealSeconds)
{
    WeaponsRig rig;
    core::GameObject& bullet = Place(rig.engine.GetActiveScene(), "Bullet", core::Vec3(0.0f));
    bullet.AddComponent<Bullet>();
    rig.Frames(1);
    rig.Seconds(1.0f);
    // The speed is 0.8 units a second along z; the tolerance of 0.02 equals 0.025 seconds of
    // flight.
    EXPECT_NEAR(bullet.GetTransform().GetPosition().z, 0.8f, 0.02f);
    rig.engine.SetTimeScale(0.0f);
    // One second running and a half paused stay within the life of two; the next 0.6 pass it with
    // game time still stopped.
    rig.Seconds(0.5f);
    EXPECT_NEAR(bullet.GetTransform().GetPosition().z, 0.8f, 0.02f) << "paused, it stands still";
    rig.Seconds(0.6f);
    EXPECT_EQ(rig.Count("Bullet"), 0u) << "but its life runs on real time";
}

TEST(AimingTest, LookatFacesFullyAndTargetFollowTrailsAlongZ)
{
    WeaponsRig rig;
    core::Scene& scene = rig.engine.GetActiveScene();
    core::GameObject& watcher = Place(scene, "Watcher", core::Vec3(0.0f));
    // The target is as far up as it is ahead, 45 degrees, so the forward vector must settle at
    // about (0, 0.707, 0.707). Unlike the shooter, this script tilts.
    watcher.AddComponent<Lookat>()->player = &Place(scene, "Above", core::Vec3(0.0f, 10.0f, 10.0f));
    core::GameObject& follower = Place(scene, "Follower", core::Vec3(3.0f, 2.0f, 0.0f));
    follower.AddComponent<TargetFollow>()->targetToFollow = &Place(scene, "Lead", core::Vec3(9.0f, 9.0f, 12.0f));
    rig.Seconds(3.0f);
    const core::Vec3 facing = watcher.GetTransform().Forward();
    EXPECT_NEAR(facing.y, std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(facing.z, std::sqrt(0.5f), 0.01f);
    const core::Vec3 at = follower.GetTransform().GetPosition();
    // Compared exactly because x and y are not touched: the follower keeps its 3 and 2 although
    // the lead is at 9 and 9, and takes on z alone.
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_NEAR(at.z, 12.0f, 0.01f);
    EXPECT_LE(at.z, 12.0f) << "settles without overshoot";
}

} // namespace
} // namespace sf::weapons::test
