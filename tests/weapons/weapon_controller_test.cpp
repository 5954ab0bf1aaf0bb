// The player's held-fire weapons: which launcher each fire button fires and from where, the launchers' interval,
// ammunition, outlets and notifications, and the weapon switch with its icon and robot models.

#include "weapons_rig.h"

#include "engine/ui/image.h"
#include "weapons/weapon_controller11.h"
#include "weapons/weapon_launcher.h"

#include <array>

namespace sf::weapons::test
{
namespace
{

// Adds launchers to the rig that share one projectile and one muzzle prefab, with 10 rounds and
// one projectile per volley. An index in `all` is the same launcher's index in WeaponLists, which
// the tests rely on when they name a launcher by number.
struct Launchers
{
    explicit Launchers(WeaponsRig& rig, int count = 2, float fireRate = 0.5f)
    {
        core::Scene& scene = rig.engine.GetActiveScene();
        core::Prefab& shot = scene.CreatePrefab("Shot", [](core::GameObject&) {});
        core::Prefab& flash = scene.CreatePrefab("Flash", [](core::GameObject&) {});
        for (int i = 0; i < count; ++i)
        {
            core::GameObject& object = scene.CreateObject("Launcher" + std::to_string(i));
            auto* launcher = object.AddComponent<WeaponLauncher>();
            launcher->Missile = &shot;
            launcher->Muzzle = &flash;
            launcher->FireRate = fireRate;
            launcher->Ammo = 10;
            launcher->NumBullet = 1;
            all.push_back(launcher);
            rig.weapons->WeaponLists.push_back(&object);
        }
        rig.Frames(1);
    }

    std::vector<WeaponLauncher*> all;
};

TEST(WeaponControllerTest, FireButtonsChooseTheLauncherWhateverTheSelectedWeapon)
{
    struct Row
    {
        const char* name;
        bool button1;
        bool button2;
        int32_t current;
        std::array<int32_t, 3> ammoLeft;
    };
    // Button 1 goes with launcher 0 and button 2 with launcher 1, even when another weapon is
    // selected. With both held, button 2 wins and launcher 0 keeps its 10 rounds.
    for (const Row& row : {Row{"button 1", true, false, 2, {9, 10, 10}}, Row{"button 2", false, true, 0, {10, 9, 10}},
                           Row{"both buttons", true, true, 2, {10, 9, 10}}, Row{"none", false, false, 0, {10, 10, 10}}})
    {
        SCOPED_TRACE(row.name);
        WeaponsRig rig;
        // An interval of 10 seconds allows one shot at most in the three frames below, so a chosen
        // launcher ends at exactly 9.
        Launchers launchers(rig, 3, 10.0f);
        rig.weapons->CurrentWeapon = row.current;
        rig.weapons->onfireweapon(row.button1);
        rig.weapons->onfireweapon1(row.button2);
        rig.Frames(3);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(launchers.all[i]->Ammo, row.ammoLeft[i]) << "launcher " << i;
        }
    }
}

TEST(WeaponControllerTest, HeldFireMovesTheLauncherToTheNozzleAndStopsOnRelease)
{
    WeaponsRig rig;
    Launchers launchers(rig, 2, 0.25f);
    rig.weapons->onfireweapon(true);
    rig.Frames(1);
    // The nozzle belongs to the player's current form, so it is looked up there and not on the
    // launcher.
    const core::Vec3 nozzle =
        rig.controller->getcurrent_objplayer()->GetTransform().Find("rocketnozzle")->GetPosition();
    EXPECT_EQ(launchers.all[0]->GetTransform().GetPosition(), nozzle);
    EXPECT_EQ(launchers.all[0]->Ammo, 9);

    // Every frame asks; the launcher's interval decides: a volley each quarter second and a bit.
    rig.Seconds(1.0f);
    // The volleys come slightly more than 0.25 seconds apart, so the second after the first shot
    // holds three more, not four: 10, 9, then 6.
    EXPECT_EQ(launchers.all[0]->Ammo, 6);
    rig.weapons->onfireweapon(false);
    // As long a wait as before, which would cost three more rounds if the button still counted as
    // held.
    rig.Seconds(1.0f);
    EXPECT_EQ(launchers.all[0]->Ammo, 6);
}

TEST(WeaponLauncherTest, VolleyNeedsAmmunitionAndShowsMuzzleAndProjectilesFromOutletsInTurn)
{
    WeaponsRig rig;
    // Even with an interval of 0 some time has to pass between volleys, which is why the test runs
    // a frame before it shoots again.
    Launchers launchers(rig, 1, 0.0f);
    WeaponLauncher& launcher = *launchers.all[0];
    core::Scene& scene = rig.engine.GetActiveScene();
    for (float x : {-1.0f, 1.0f})
    {
        core::GameObject& outlet = scene.CreateObject("Outlet", &launcher.GetTransform());
        outlet.GetTransform().SetLocalPosition(core::Vec3(x, 0.0f, 0.0f));
        launcher.Outlets.push_back(&outlet);
    }
    // A volley costs one round however many projectiles it has: 2 rounds give two volleys, six
    // projectiles in all.
    launcher.NumBullet = 3;
    launcher.Ammo = 2;

    launcher.Shoot();
    launcher.Shoot(); // the same instant: within the interval
    EXPECT_EQ(launcher.Ammo, 1);
    EXPECT_EQ(rig.Count("Shot"), 3u);
    EXPECT_EQ(rig.Count("Flash"), 1u);
    EXPECT_EQ(scene.Find("Shot")->GetTransform().GetPosition().x, -1.0f);
    EXPECT_TRUE(rig.controller->IsInvoking("updatecarhittext")) << "the controller hears of the volley";

    rig.Frames(1);
    launcher.Shoot();
    EXPECT_EQ(launcher.Ammo, 0);
    EXPECT_EQ(rig.Count("Shot"), 6u);
    // Lets the interval pass first, so that the refusal can only come from the empty magazine.
    rig.Frames(1);
    launcher.Shoot();
    EXPECT_EQ(rig.Count("Shot"), 6u) << "no ammunition left";

    // No frame has run since the refused shot, so the volley that follows also shows that a
    // refusal does not restart the interval. Ammo must stay at 0 and not drop to -1.
    launcher.InfinityAmmo = true;
    launcher.Shoot();
    EXPECT_EQ(rig.Count("Shot"), 9u);
    EXPECT_EQ(launcher.Ammo, 0);
}

TEST(WeaponControllerTest, MissingLauncherEntryMakesTheShotDoNothing)
{
    WeaponsRig rig;
    Launchers launchers(rig, 1, 0.0f);
    rig.weapons->WeaponLists.push_back(nullptr);
    // Entry 1 is null and 7 lies past the end of the two entries. Both shots are dropped, yet
    // CurrentWeapon takes the index asked for and still reads 7 after fireweapon1.
    rig.weapons->LaunchWeapon(1);
    rig.weapons->LaunchWeapon(7);
    rig.weapons->fireweapon1();
    EXPECT_EQ(rig.weapons->CurrentWeapon, 7);
    EXPECT_EQ(launchers.all[0]->Ammo, 10);
    // A valid index fires as usual after the dropped shots: 10 becomes 9.
    rig.weapons->LaunchWeapon(0);
    EXPECT_EQ(launchers.all[0]->Ammo, 9);
}

TEST(WeaponControllerTest, SwitchCyclesFourWeaponsWithTheirIconAndRobotModel)
{
    // Selection and icon must cycle in both forms, but the models change for the robot alone; for
    // the car, model 0 stays the one shown.
    for (bool onRobot : {true, false})
    {
        SCOPED_TRACE(onRobot ? "robot" : "car");
        WeaponsRig rig;
        core::Scene& scene = rig.engine.GetActiveScene();
        core::GameObject& button = scene.CreateObject("WeaponButton");
        auto* icon = button.AddComponent<ui::Image>();
        rig.weapons->weaponsbuttons = &button;
        for (int i = 0; i < kWeaponCount; ++i)
        {
            rig.weapons->images.push_back(ui::Sprite{.name = "weapon" + std::to_string(i)});
            core::GameObject& model = scene.CreateObject("Model" + std::to_string(i));
            // Model 0 starts active to match the selection, which starts at 0, as the first switch
            // is expected to give 1.
            model.SetActive(i == 0);
            rig.weapons->roboweaponlist.push_back(&model);
        }
        if (onRobot)
        {
            // The robot stands in as the current form, as a finished change back would leave it.
            const core::FieldInfo* current = rig.controller->GetClass().FindField("current_obj");
            // The field is set through the class's field table. Both ASSERTs end the test at once
            // if the form is not the robot, since the model checks below depend on it.
            ASSERT_TRUE(current->set(rig.controller, core::Value::ObjectRef(rig.controller->players[0].Get())));
            ASSERT_EQ(rig.controller->getcurrent_objplayer()->GetName(), "robot");
        }
        for (int step = 1; step <= kWeaponCount; ++step)
        {
            rig.weapons->changeweaponsystem();
            // Four switches give 1, 2, 3 and then 0 again, so the last step tests the wrap.
            const int32_t expected = step % kWeaponCount;
            EXPECT_EQ(rig.weapons->CurrentWeapon, expected);
            EXPECT_EQ(icon->GetSprite().name, "weapon" + std::to_string(expected));
            for (int i = 0; i < kWeaponCount; ++i)
            {
                const bool shown = onRobot ? i == expected : i == 0;
                EXPECT_EQ(rig.weapons->roboweaponlist[static_cast<size_t>(i)]->IsActiveSelf(), shown) << "model " << i;
            }
        }
    }
}

TEST(WeaponController11Test, FiresOnlyWithinSixtyUnits)
{
    struct Row
    {
        float first;
        float second;
        bool fires;
    };
    // 60 units is already out of range and 59.9 is in. One target within range is enough,
    // whichever of the two it is.
    for (const Row& row : {Row{60.0f, 60.0f, false}, Row{59.9f, 80.0f, true}, Row{80.0f, 59.9f, true}})
    {
        SCOPED_TRACE(testing::Message() << row.first << " / " << row.second);
        WeaponsRig rig;
        core::Scene& scene = rig.engine.GetActiveScene();
        core::GameObject& shooter = scene.CreateObject("Shooter");
        auto* automatic = shooter.AddComponent<WeaponController11>();
        core::GameObject& gun = scene.CreateObject("Gun");
        auto* launcher = gun.AddComponent<WeaponLauncher>();
        launcher->Ammo = 5;
        automatic->WeaponLists.push_back(&gun);
        // The shooter is not moved after its creation and each target lies on one axis, so a row's
        // numbers serve as the distances.
        for (const core::Vec3& at : {core::Vec3(row.first, 0.0f, 0.0f), core::Vec3(0.0f, 0.0f, row.second)})
        {
            core::GameObject& target = scene.CreateObject("Target");
            target.GetTransform().SetPosition(at);
            automatic->target.push_back(&target);
        }
        rig.Seconds(0.9f);
        EXPECT_EQ(launcher->Ammo, 5) << "the first shot goes a second after the target comes in range";
        // 1.1 seconds in all: long enough for the first shot but not for a second, so 5 rounds
        // become 4.
        rig.Seconds(0.2f);
        EXPECT_EQ(launcher->Ammo, row.fires ? 4 : 5);
    }
}

} // namespace
} // namespace sf::weapons::test
