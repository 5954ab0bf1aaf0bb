// The spinning props and the turning sky: rates that follow game time and stop with it.

#include "props_stage.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "props/rotation.h"
#include "props/skyboxrotation.h"

namespace sf::props::test
{
namespace
{

TEST(Rotation, SpinsAboutItsOwnXAxisAtItsRate)
{
    struct Case
    {
        int speed;
        float degreesAfterOneSecond;
    };
    // The sign of the speed sets the direction of the spin, and zero must leave the fan where it
    // is.
    for (const Case row : {Case{50, 50.0f}, Case{-30, -30.0f}, Case{0, 0.0f}})
    {
        SCOPED_TRACE(row.speed);
        PropsStage stage;
        core::GameObject& fan = stage.Make("Fan");
        // Tilted, so that a spin about the world's x axis would show.
        fan.GetTransform().SetRotation(core::Euler(0.0f, 90.0f, 0.0f));
        fan.AddComponent<rotation>()->speed = row.speed;
        const core::Quat start = fan.GetTransform().GetRotation();
        stage.Seconds(1.0f);
        // Multiplying on the right applies the spin in the fan's own tilted frame. With the
        // factors swapped, it would be a turn about the world's x axis.
        const core::Quat expected = start * core::AngleAxis(row.degreesAfterOneSecond, core::Vec3(1.0f, 0.0f, 0.0f));
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared: 1 means equal.
        EXPECT_NEAR(std::fabs(glm::dot(fan.GetTransform().GetRotation(), expected)), 1.0f, 1e-4f);
        // Paused, it stands still.
        stage.engine.SetTimeScale(0.0f);
        const core::Quat paused = fan.GetTransform().GetRotation();
        stage.Seconds(1.0f);
        EXPECT_NEAR(std::fabs(glm::dot(fan.GetTransform().GetRotation(), paused)), 1.0f, 1e-6f);
    }
}

TEST(SkyboxRotation, SetsTheSkyAngleFromTheGameClock)
{
    for (const float speed : {0.0f, 2.5f})
    {
        SCOPED_TRACE(speed);
        PropsStage stage;
        auto* render = stage.engine.GetSubsystem<render::RenderSystem>();
        const render::MaterialHandle sky =
            render->GetAssets().CreateMaterial(render::Material(render::ShaderKind::Sky, "Sky"));
        core::GameObject& environment = stage.Make("Environment");
        environment.AddComponent<render::RenderSettings>()->SetSkyMaterial(sky);
        environment.AddComponent<skyboxrotation>()->speed = speed;
        stage.Seconds(4.0f);
        // The clock is read back instead of assuming exactly 4 s, since the sky angle comes from
        // the total game time. At speed 2.5, about 4 s gives about 10 degrees.
        const float clock = stage.engine.GetTime().time;
        EXPECT_NEAR(render->GetSkyMaterial()->GetFloat("_Rotation"), clock * speed, 1e-4f);
        // At time scale 0 the clock stands still, so two more seconds of frames must leave the
        // angle at the value already worked out.
        stage.engine.SetTimeScale(0.0f);
        stage.Seconds(2.0f);
        EXPECT_NEAR(render->GetSkyMaterial()->GetFloat("_Rotation"), clock * speed, 1e-4f);
        render->GetAssets().DestroyMaterial(sky);
    }
}

} // namespace
} // namespace sf::props::test
