/*
 * Builds a ready-to-run level for weapon tests and gives them the means to drive it. Constructing
 * the rig resets the shared game statics, registers the script classes, loads a scene whose
 * builder fills in the rig's pointers, and runs one frame. Tests then advance time in whole
 * frames, hand contacts to scripts and count objects by name to see what was spawned or removed.
 */
#pragma once
// A small level for the weapon scripts: the camera object with the dialog controller and its failure panel, the
// "controls" object with the transformation controller, the weapon controller and the wreck holder (each wreck a
// root with two parts), and the road-vehicle form "car" with its "rocketnozzle". No physics world: contacts are
// handed to the scripts directly. Frames of 1/64 s, so game-time sums are exact.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collision.h"
#include "level/game_dialogs_kr41.h"
#include "player/player_classes.h"
#include "player/robo_transform_controler_kr41.h"
#include "state/global_scripts.h"
#include "state/shared_statics.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/weapon_classes.h"
#include "weapons/weapon_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sf::weapons::test
{

// 1/64 is a power of two, so a float holds it exactly and 64 steps add up to exactly 1.0.
// Seconds() repeats the 64 as a literal, so the two must change together.
inline constexpr float kFrame = 1.0f / 64.0f;

// The scene builder captures `this`, so the rig must stay at one address for as long as the engine
// may run that builder.
struct WeaponsRig
{
    using Extra = std::function<void(core::Scene&, WeaponsRig&)>;

    explicit WeaponsRig(int level = 0, Extra extra = {})
    {
        // These statics outlive a single rig, so they are set before the load; otherwise values
        // left by an earlier test would reach this scene.
        state::GlobalScripts::CurrLevelIndex = level;
        state::GameDialogsStatics::isGameOver = false;
        player::RegisterPlayerClasses();
        RegisterWeaponClasses();
        engine.RegisterScene("Rig",
                             [this, extra](core::SceneBuild& build)
                             {
                                 Build(build.GetScene());
                                 // An empty std::function throws when called, hence the check. The
                                 // hook runs after Build(), so it can already use the rig's
                                 // pointers.
                                 if (extra)
                                 {
                                     extra(build.GetScene(), *this);
                                 }
                             });
        // EXPECT_TRUE does not stop the constructor: after a failed load the frame below still
        // runs.
        EXPECT_TRUE(engine.LoadSceneNow("Rig"));
        Frames(1);
    }

    void Build(core::Scene& scene)
    {
        core::GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        dialogs = camera.AddComponent<level::GameDialogs_KR41>();
        dialogs->failed = &scene.CreateObject("Failed");
        dialogs->failed->SetActive(false);

        core::GameObject& controls = scene.CreateObject("Controls");
        controls.SetTag("controls");
        controller = controls.AddComponent<player::RoboTransformControler_KR41>();
        weapons = controls.AddComponent<WeaponController>();
        wrecks = controls.AddComponent<RocketColisionChecker>();
        wrecks->bulletCarExplosion = &Template(scene, "Explosion", false);
        wrecks->dummyCar = &Template(scene, "CarWreck", true);
        wrecks->dummyTank = &Template(scene, "TankWreck", true);
        wrecks->DummyCrocodile = &Template(scene, "CrocodileWreck", true);
        wrecks->DummyRobot = &Template(scene, "RobotWreck", true);

        // The order fixes the indices in `players`: robot is 0 and car is 1. Both forms start
        // inactive.
        for (const char* name : {"robot", "car"})
        {
            core::GameObject& form = scene.CreateObject(name);
            core::GameObject& nozzle = scene.CreateObject("rocketnozzle", &form.GetTransform());
            // Local to the form: with the form at (5, 0, 5), unrotated and unscaled, the nozzle
            // sits at (5, 1.5, 7) in the world.
            nozzle.GetTransform().SetLocalPosition(core::Vec3(0.0f, 1.5f, 2.0f));
            form.GetTransform().SetPosition(core::Vec3(5.0f, 0.0f, 5.0f));
            form.SetActive(false);
            controller->players.push_back(&form);
        }
    }

    static core::Prefab& Template(core::Scene& scene, const std::string& name, bool twoParts)
    {
        // The lambda copies `twoParts` because it may run after this call has returned. Every
        // two-part wreck uses the same part names, so Count("Door") adds up doors across all wreck
        // kinds.
        return scene.CreatePrefab(name,
                                  [twoParts](core::GameObject& root)
                                  {
                                      if (twoParts)
                                      {
                                          root.GetScene().CreateObject("Door", &root.GetTransform());
                                          root.GetScene().CreateObject("Wheel", &root.GetTransform());
                                      }
                                  });
    }

    /// Active objects of that name in the scene.
    size_t Count(const std::string& name)
    {
        size_t count = 0;
        engine.GetActiveScene().ForEachObject(
            [&](core::GameObject& object)
            {
                // Objects already marked for destruction may still be visited, so they are left
                // out of the count.
                if (object.GetName() == name && !object.IsBeingDestroyed())
                {
                    ++count;
                }
                return true;
            },
            false);
        return count;
    }

    /// Hands a contact with `other` to `script` as the physics module would.
    static void Touch(core::Script& script, core::GameObject& other)
    {
        // Only `gameObject` is filled in; a script that reads other contact data sees the
        // defaults.
        physics::Collision collision;
        collision.gameObject = &other;
        script.OnCollisionEnter(collision);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    // The cast truncates to whole frames: 0.5 gives 32, while 0.1 gives 6.4 and so runs 6 frames,
    // or 0.09375 s. Anything below 1/64 s runs none.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 64.0f)); }

    core::Engine engine;
    // Plain pointers to components created in the scene, set by Build(); the rig never deletes
    // them.
    level::GameDialogs_KR41* dialogs = nullptr;
    player::RoboTransformControler_KR41* controller = nullptr;
    WeaponController* weapons = nullptr;
    RocketColisionChecker* wrecks = nullptr;
};

} // namespace sf::weapons::test
