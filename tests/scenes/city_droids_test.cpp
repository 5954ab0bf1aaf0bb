// The droids of "The City 1" in the running scene: their posts on the streets, the player's form hurt by their fire
// (clip and bus of the shot included), the player's launcher projectiles and rockets hurting them, and a destroyed
// droid burning into debris with its blast and counting one hit, once.

#include "droids/ai.h"
#include "droids/health.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "level/env.h"
#include "player/robo_transform_controler_kr41.h"
#include "scenes/city_droids.h"
#include "scenes/city_layout.h"
#include "scenes/city_world.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"
#include "weapons/damage_manager.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/weapon_projectile.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;
namespace droids = Boltforge::IronMites;

// Loads the city scene into an engine of its own for each test and steps it frame by frame, so the
// droids meet real physics, navigation and audio. The fixture finds droids by name and tag, stands
// the player's form near a post and fires shots built by hand; the tests then read hit points,
// play counts and the shared hit counter. Frames must run between an action and its check, since
// wake-up, fire and impact come from stepping the engine. The level index and the hit counter are
// static and outlive each engine, so the fixture sets them before it loads the scene.
constexpr float kFrame = 1.0f / 64.0f;
// The hunts play at the start across the river from the middle.
constexpr int kStart = 4;

// The index must lie from 0 to kStartPositionCount - 1; the cast to size_t would turn a negative
// one into a huge offset.
Vec3 StartAt(int index)
{
    return level::CityStartPositions()[static_cast<size_t>(index)];
}

class CityDroids : public ::testing::Test
{
  protected:
    // The order matters: the statics are set first so that the scene loads as level 0 with no
    // hits, whatever an earlier test left, and the modules and the scene are registered before the
    // load asks for them. Waiting for the navigation tiles keeps the frames that follow from
    // depending on how fast the tiles are built. The last half second lets the scene settle before
    // a test body begins.
    CityDroids()
    {
        state::GlobalScripts::CurrLevelIndex = 0;
        player::RoboTransformControler_KR41::carshitcount = 0;
        modules::InstallEngineModules(engine);
        RegisterTheCity1StartingAt(engine, kStart);
        EXPECT_TRUE(engine.LoadSceneNow(kTheCity1));
        engine.GetSubsystem<nav::NavigationSystem>()->WaitUntilTilesBuilt();
        Seconds(0.5f);
    }
    ~CityDroids() override { player::RoboTransformControler_KR41::carshitcount = 0; }

    // The frame count is cut down to a whole number, so 0.25 s runs 16 frames and 0.1 s runs 6, as
    // 6.4 loses its fraction. Anything under 1/64 s runs no frame at all.
    void Seconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 64.0f); ++i)
        {
            engine.RunFrame(kFrame);
        }
    }

    /// The droid's body, parked or not.
    core::GameObject* Droid(std::string_view name)
    {
        core::GameObject* found = nullptr;
        engine.GetActiveScene().ForEachObject(
            [&](core::GameObject& object)
            {
                // The tag is checked as well as the name, so another object that shares a post's
                // name is not taken for the droid.
                if (object.GetName() == name && object.CompareTag("Droid"))
                {
                    found = &object;
                }
                // Returning false ends the walk at the first match; with no match the caller gets
                // null.
                return found == nullptr;
            },
            true);
        return found;
    }

    /// The player's current form.
    core::GameObject& Form() { return *engine.GetActiveScene().FindWithTag("Player"); }

    /// Stands the current form `metres` from the droid's post, along its street on the side of the start, where the
    /// player comes from.
    void Approach(const dev::DroidPost& post, float metres)
    {
        // If neither street direction leads to a road at that distance, the form ends up on the
        // post itself.
        Vec3 at = post.position;
        for (const Vec3 along : {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)})
        {
            // The sign is chosen so that the step leads back to the start. With the start at x = 0
            // and the post at x = 50 the dot product is 50, so the direction becomes -X and 10
            // metres put the form at x = 40.
            const Vec3 inwards = glm::dot(along, post.position - StartAt(kStart)) > 0.0f ? -along : along;
            if (GetCityLayout().IsOnRoad(post.position + inwards * metres))
            {
                at = post.position + inwards * metres;
                break;
            }
        }
        at.y = 0.6f;
        core::GameObject& form = Form();
        form.GetTransform().SetPosition(at);
        // The target is given the form's own height, so the form turns towards the post without
        // tilting up or down.
        form.GetTransform().LookAt(Vec3(post.position.x, at.y, post.position.z));
        if (auto* body = form.GetComponent<physics::Rigidbody>())
        {
            // Moving the transform leaves the body's speed as it was; without this the form could
            // drift away from the chosen spot.
            body->SetVelocity(Vec3(0.0f));
        }
    }

    audio::Mixer& Mixer() { return engine.GetSubsystem<audio::AudioSystem>()->GetMixer(); }

    uint64_t Plays(std::string_view clip)
    {
        const audio::ClipHandle handle = Mixer().FindClip(clip);
        // An unknown clip reads as zero plays, so a mistyped name looks the same as a silent one
        // until ExpectSpeaker asserts the handle.
        return handle ? Mixer().GetClipInfo(handle)->playCount : 0;
    }

    /// A shot of the player's, `fit` by the caller, fired at `target` from 3 m on the way from the current form;
    /// runs until it has struck.
    void Shoot(const Vec3& target, const std::function<void(core::GameObject&)>& fit)
    {
        // The aim is raised 0.6 m above the given position, so callers pass an object's origin and
        // not the point to be struck.
        const Vec3 aim = target + Vec3(0.0f, 0.6f, 0.0f);
        const Vec3 towards = glm::normalize(aim - Form().GetTransform().GetPosition());
        core::GameObject& shot = engine.CreateObject("Shot");
        // At 40 m/s the 3 m take 0.075 s, about 5 of the 16 frames run below, which leaves time
        // for the impact and its effects to play out.
        shot.GetTransform().SetPosition(aim - towards * 3.0f);
        shot.GetTransform().LookAt(aim);
        shot.AddComponent<physics::SphereCollider>()->SetRadius(0.2f);
        auto& body = *shot.AddComponent<physics::Rigidbody>();
        // Without gravity the shot keeps to the straight line on which it was aimed.
        body.SetUseGravity(false);
        body.SetMass(2.0f);
        body.SetVelocity(towards * 40.0f);
        // The caller's script goes on after the collider and the body but before the next frame,
        // so the values it sets, such as the damage, are in place when the shot first moves.
        fit(shot);
        Seconds(0.25f);
    }

    core::Engine engine;
};

// The post of the droid `name` at the start the fixture plays.
dev::DroidPost PostNamed(std::string_view name)
{
    for (const dev::DroidPost& post : CityDroidPosts(StartAt(kStart)))
    {
        if (post.name == name)
        {
            return post;
        }
    }
    // ADD_FAILURE records the failure and carries on, since the fatal assertions of the test
    // library cannot be used in a function that returns a value. The first post is handed back so
    // that the caller still has a valid one.
    ADD_FAILURE() << "no post " << name;
    return CityDroidPosts(StartAt(kStart)).front();
}

TEST_F(CityDroids, AtEveryStartEveryPostIsOnAStreetOutOfReachOfTheStart)
{
    for (int start = 0; start < level::kStartPositionCount; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        const std::vector<dev::DroidPost> posts = CityDroidPosts(StartAt(start));
        ASSERT_EQ(posts.size(), 20U);
        for (const dev::DroidPost& post : posts)
        {
            // Road and placement are checked at ground level, so the height of the post itself
            // plays no part.
            const Vec3 foot(post.position.x, 0.0f, post.position.z);
            EXPECT_TRUE(GetCityLayout().IsOnRoad(foot)) << post.name << " stands off the streets";
            EXPECT_EQ(GetCityLayout().CheckPlacement(foot), PlacementFault::None) << post.name;
            EXPECT_GT(glm::distance(foot, StartAt(start)), post.activateRadius + 1.0f)
                << post.name << " would wake while the player reads the mission";
            for (const Vec3& point : post.route)
            {
                // Route points are offsets from the post, not world positions, so each is added to
                // the foot before the road check.
                EXPECT_TRUE(GetCityLayout().IsOnRoad(foot + point)) << post.name << " patrols off the streets";
            }
        }
    }
}

TEST_F(CityDroids, EveryPostHasItsDroidParked)
{
    for (const dev::DroidPost& post : CityDroidPosts(StartAt(kStart)))
    {
        const core::GameObject* body = Droid(post.name);
        ASSERT_NE(body, nullptr) << post.name;
        EXPECT_LT(glm::distance(body->GetTransform().GetPosition(), post.position), 0.5f) << post.name;
        EXPECT_FALSE(body->IsActiveInHierarchy()) << post.name << " is parked while the player is far";
    }
}

// The mission's hit points and the droids' fire land on the same keeper: one per form, never a second.
TEST_F(CityDroids, EveryPlayerFormKeepsOneSetOfHitPoints)
{
    const auto* controller =
        engine.GetActiveScene().FindWithTag("controls")->GetComponent<player::RoboTransformControler_KR41>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->players.size(), 5U);
    for (const core::Ref<core::GameObject>& form : controller->players)
    {
        ASSERT_TRUE(form);
        // Exactly one is asked for, so a form with no keeper fails as well as a form with two.
        EXPECT_EQ(form->GetComponents<weapons::DamageManager>().size(), 1U) << form->GetName();
    }
}

// The droid (or its debris) plays `clip` from a speaker of its own, on the effects bus.
void ExpectSpeaker(core::GameObject& droid, audio::ClipHandle clip)
{
    // A failed assertion here leaves this function alone; the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(clip);
    const audio::AudioSource* speaker = nullptr;
    // The search takes in inactive children too, and if several speakers hold the clip, the last
    // one found is the one whose bus is checked.
    for (const audio::AudioSource* source : droid.GetComponentsInChildren<audio::AudioSource>(true))
    {
        speaker = source->clip == clip ? source : speaker;
    }
    ASSERT_NE(speaker, nullptr) << droid.GetName() << " has no speaker for the clip";
    EXPECT_EQ(speaker->bus, audio::Bus::Effects) << droid.GetName();
}

struct Hunter
{
    const char* post;
    const char* clip; ///< What its weapon sounds like.
};

class CityDroidHunts : public CityDroids, public ::testing::WithParamInterface<Hunter>
{
};

TEST_P(CityDroidHunts, WakesAttacksAndHurtsThePlayersFormWithTheSoundOfItsWeapon)
{
    const dev::DroidPost post = PostNamed(GetParam().post);
    Approach(post, 10.0f);
    // Hit points and play count are both read before the hunt runs, so the checks measure what
    // these 8 seconds changed and not what happened while the scene settled.
    const int32_t full = Form().GetComponent<weapons::DamageManager>()->HP;
    const uint64_t before = Plays(GetParam().clip);
    Seconds(8.0f);
    core::GameObject* droid = Droid(post.name);
    ASSERT_TRUE(droid->IsActiveInHierarchy());
    // This looks at the state after the last of the 512 frames, so the droid must still be
    // attacking then, not merely have attacked at some time.
    EXPECT_TRUE(droid->GetComponentInChildren<droids::AI>()->IsAttacking());
    EXPECT_LT(Form().GetComponent<weapons::DamageManager>()->HP, full) << "the form's hit points fall";
    EXPECT_GT(Plays(GetParam().clip), before);
    ExpectSpeaker(*droid, Mixer().FindClip(GetParam().clip));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CityDroidHunts,
                         ::testing::Values(Hunter{"Street Roller E", "droid melee"},
                                           Hunter{"Avenue Hover N", "droid gatling"},
                                           Hunter{"Crossing Turret NE", "droid laser"},
                                           Hunter{"Rocket Walker E", "droid rocket"}),
                         [](const ::testing::TestParamInfo<Hunter>& param)
                         {
                             std::string name = param.param.post;
                             // Test names may not hold blanks, so "Street Roller E" becomes
                             // "StreetRollerE".
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(CityDroids, ThePlayersShotsDestroyADroidIntoBurningDebrisThatCountsOneHit)
{
    const dev::DroidPost post = PostNamed("Street Roller E");
    Approach(post, 10.0f);
    // These 96 frames give the droid time to wake, which the IsReady check below confirms before
    // the first shot.
    Seconds(1.5f);
    core::GameObject* droid = Droid(post.name);
    ASSERT_TRUE(droid->GetComponentInChildren<droids::AI>()->IsReady());
    auto& health = *droid->GetComponent<droids::DroidHealth>();

    // This is where the droid stands now. It may move while the first shot flies, so the second
    // shot reads the position afresh.
    const Vec3 projectile = health.GetTransform().GetPosition();
    Shoot(projectile, [](core::GameObject& shot) { shot.AddComponent<weapons::WeaponProjectile>()->Damage = 30; });
    // The droid starts from 100, and 100 - 30 leaves 70, well short of a wreck, so the hit counter
    // must still be 0.
    EXPECT_FLOAT_EQ(health.health, 70.0f) << "a launcher projectile takes its damage";
    EXPECT_FALSE(health.dead);
    EXPECT_EQ(player::RoboTransformControler_KR41::carshitcount, 0);

    // The count is taken just before the rocket, so that exactly one more play can be asked for
    // after it.
    const uint64_t blasts = Plays("droid explosion");
    const core::Ref<core::GameObject> body(droid);
    Shoot(health.GetTransform().GetPosition(),
          [](core::GameObject& shot) { shot.AddComponent<weapons::RocketColisionChecker>(); });
    EXPECT_TRUE(health.dead) << "a rocket wrecks a droid";
    // The wrecked droid is switched off rather than destroyed, which is why its body and health
    // can still be read here and its body switched on again below.
    EXPECT_FALSE(body->IsActiveInHierarchy());
    core::GameObject* debris = engine.GetActiveScene().Find(std::string(post.name) + " Debris");
    ASSERT_NE(debris, nullptr) << "the droid burns as debris";
    EXPECT_EQ(Plays("droid explosion"), blasts + 1);
    ExpectSpeaker(*debris, Mixer().FindClip("droid explosion"));
    EXPECT_EQ(player::RoboTransformControler_KR41::carshitcount, 1);

    // Switching the wreck's body on and off again does not count it twice.
    body->SetActive(true);
    body->SetActive(false);
    // A further second of frames gives a late count time to show before the total is read again.
    Seconds(1.0f);
    EXPECT_EQ(player::RoboTransformControler_KR41::carshitcount, 1);
}

TEST_F(CityDroids, AnExplosiveProjectileBurstingBesideADroidHarmsItByItsBlast)
{
    // PostNamed returns a copy; binding it to a const reference keeps that copy alive to the end
    // of the test.
    const dev::DroidPost& post = PostNamed("Street Roller E");
    Approach(post, 10.0f);
    Seconds(1.5f);
    auto& health = *Droid(post.name)->GetComponent<droids::DroidHealth>();
    const float before = health.health;

    // A crate 3 m to the droid's side takes the shot; the droid is inside the blast, not touched by the shot.
    const Vec3 droidAt = health.GetTransform().GetPosition();
    const Vec3 formAt = Form().GetTransform().GetPosition();
    const Vec3 towards = glm::normalize(Vec3(droidAt.x - formAt.x, 0.0f, droidAt.z - formAt.z));
    // Swapping the two ground components and negating one gives a level vector square to the line
    // of fire: towards (1, 0, 0) yields side (0, 0, 1). The crate thus stands beside the droid,
    // not in front of or behind it.
    const Vec3 side(-towards.z, 0.0f, towards.x);
    core::GameObject& crate = engine.CreateObject("Crate");
    crate.SetTag("Crate"); // a shot ignores what shares its tag
    crate.GetTransform().SetPosition(droidAt + side * 3.0f);
    crate.AddComponent<physics::BoxCollider>()->SetSize(Vec3(1.2f, 2.0f, 1.2f));
    // Six frames run with the crate in place, so physics has stepped with its collider before the
    // shot is fired.
    Seconds(0.1f);
    Shoot(crate.GetTransform().GetPosition(),
          [](core::GameObject& shot)
          {
              auto& projectile = *shot.AddComponent<weapons::WeaponProjectile>();
              projectile.Damage = 30;
              projectile.Explosive = true;
              projectile.ExplosionRadius = 6.0f;
          });
    // The full 30 is expected at 3 m from the crate's middle, half the blast radius, so damage
    // that faded with distance would fail here. So would a blast counted twice, which would take
    // 60.
    EXPECT_FLOAT_EQ(health.health, before - 30.0f) << "the blast takes the projectile's damage, once";
}

} // namespace
} // namespace sf::scenes
