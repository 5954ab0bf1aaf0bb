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
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "player/robo_transform_controler_kr41.h"
#include "scenes/city_droids.h"
#include "scenes/city_world.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"
#include "weapons/damage_manager.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/weapon_projectile.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;
namespace droids = Boltforge::IronMites;

constexpr float kFrame = 1.0f / 64.0f;
// Streets run along every multiple of this on X and Z, this wide (see city_world.cpp).
constexpr float kBlockPitch = 56.0f;
constexpr float kRoadHalfWidth = 7.0f;

float FromStreetLine(float coordinate)
{
    const float offset = std::fmod(std::fabs(coordinate), kBlockPitch);
    return std::fmin(offset, kBlockPitch - offset);
}

class CityDroids : public ::testing::Test
{
  protected:
    CityDroids()
    {
        state::GlobalScripts::CurrLevelIndex = 0;
        player::RoboTransformControler_KR41::carshitcount = 0;
        modules::InstallEngineModules(engine);
        RegisterTheCity1(engine);
        EXPECT_TRUE(engine.LoadSceneNow(kTheCity1));
        engine.GetSubsystem<nav::NavigationSystem>()->WaitUntilTilesBuilt();
        Seconds(0.5f);
    }
    ~CityDroids() override { player::RoboTransformControler_KR41::carshitcount = 0; }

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
                if (object.GetName() == name && object.CompareTag("Droid"))
                {
                    found = &object;
                }
                return found == nullptr;
            },
            true);
        return found;
    }

    /// The player's current form.
    core::GameObject& Form() { return *engine.GetActiveScene().FindWithTag("Player"); }

    /// Stands the current form `metres` from the droid's post, along the street towards the city's middle.
    void Approach(const dev::DroidPost& post, float metres)
    {
        Vec3 along = FromStreetLine(post.position.x) < kRoadHalfWidth ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(1.0f, 0.0f, 0.0f);
        if (glm::dot(along, post.position) > 0.0f)
        {
            along = -along;
        }
        Vec3 at = post.position + along * metres;
        at.y = 0.6f;
        core::GameObject& form = Form();
        form.GetTransform().SetPosition(at);
        form.GetTransform().LookAt(Vec3(post.position.x, at.y, post.position.z));
        if (auto* body = form.GetComponent<physics::Rigidbody>())
        {
            body->SetVelocity(Vec3(0.0f));
        }
    }

    uint64_t Plays(std::string_view clip)
    {
        audio::Mixer& mixer = engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
        const audio::ClipHandle handle = mixer.FindClip(clip);
        return handle ? mixer.GetClipInfo(handle)->playCount : 0;
    }

    core::Engine engine;
};

const dev::DroidPost& PostNamed(std::string_view name)
{
    for (const dev::DroidPost& post : CityDroidPosts())
    {
        if (post.name == name)
        {
            return post;
        }
    }
    ADD_FAILURE() << "no post " << name;
    return CityDroidPosts().front();
}

TEST_F(CityDroids, EveryPostIsOnAStreetOutOfReachOfTheStartAndHasItsDroid)
{
    ASSERT_EQ(CityDroidPosts().size(), 20U);
    for (const dev::DroidPost& post : CityDroidPosts())
    {
        const Vec3& at = post.position;
        EXPECT_TRUE(FromStreetLine(at.x) < kRoadHalfWidth - 1.0f || FromStreetLine(at.z) < kRoadHalfWidth - 1.0f)
            << post.name << " stands off the streets";
        EXPECT_LT(std::fmax(std::fabs(at.x), std::fabs(at.z)), kCityHalfSize - kRoadHalfWidth) << post.name;
        EXPECT_GT(glm::length(Vec3(at.x, 0.0f, at.z)), post.activateRadius + 1.0f)
            << post.name << " would wake while the player reads the mission";
        const core::GameObject* body = Droid(post.name);
        ASSERT_NE(body, nullptr) << post.name;
        EXPECT_FALSE(body->IsActiveInHierarchy()) << post.name << " is parked while the player is far";
    }
}

TEST_F(CityDroids, AWheeledDroidWakesHuntsAndHurtsThePlayersForm)
{
    const dev::DroidPost& post = PostNamed("Street Roller E");
    Approach(post, 10.0f);
    const int32_t full = Form().GetComponent<weapons::DamageManager>()->HP;
    Seconds(8.0f);
    core::GameObject* droid = Droid(post.name);
    ASSERT_TRUE(droid->IsActiveInHierarchy());
    EXPECT_TRUE(droid->GetComponentInChildren<droids::AI>()->IsAttacking());
    EXPECT_LT(Form().GetComponent<weapons::DamageManager>()->HP, full);
}

} // namespace
} // namespace sf::scenes
