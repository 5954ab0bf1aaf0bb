// An explosion shakes the main camera when it bursts within its reach, the nearer the harder, and leaves it still
// beyond.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/camera_shake.h"
#include "weapons/explosion_blast.h"

#include <gtest/gtest.h>

namespace sf::weapons
{
namespace
{

TEST(ExplosionBlastTest, ShakesTheMainCameraTheHarderTheNearer)
{
    core::Engine engine;
    core::GameObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    auto& shake = *camera.AddComponent<platform::CameraShake>();
    shake.FadePerSecond = 0.0f; // read the kick itself
    const auto burst = [&](float metres)
    {
        core::GameObject& effect = engine.CreateObject("Explosion");
        effect.GetTransform().SetPosition(core::Vec3(metres, 0.0f, 0.0f));
        auto& blast = *effect.AddComponent<ExplosionBlast>();
        blast.ShakeReach = 40.0f;
        engine.RunFrame(1.0f / 64.0f);
        return shake.GetStrength();
    };

    EXPECT_EQ(burst(60.0f), 0.0f) << "beyond the reach";
    const float far = burst(30.0f);
    EXPECT_NEAR(far, 0.25f, 1e-4f);
    EXPECT_NEAR(burst(10.0f) - far, 0.75f, 1e-4f) << "a nearer blast kicks harder";
}

} // namespace
} // namespace sf::weapons
