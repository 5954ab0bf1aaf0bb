#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/modules/engine_modules.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

#include <gtest/gtest.h>

#include <optional>

namespace sf::physics
{
namespace
{

constexpr float kDt = 0.02f;
constexpr float kSpeed = 10.0f; // m/s along +X: 0.2 m a step

// Records what LateUpdate sees (where a chase camera reads its target) and teleports on request in Update.
class PoseProbe final : public core::Script
{
  public:
    void Update() override
    {
        if (teleportTo)
        {
            GetTransform().SetPosition(*teleportTo);
            teleportTo.reset();
        }
    }
    void LateUpdate() override { seen = GetTransform().GetPosition(); }

    std::optional<Vec3> teleportTo;
    Vec3 seen{0.0f};
};

class GlidingBall
{
  public:
    explicit GlidingBall(bool interpolate)
    {
        (void)modules::InstallOnly<PhysicsSystem>(engine, modules::Module::Physics);
        core::GameObject& ball = engine.CreateObject("Ball");
        body = ball.AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetAngularDrag(0.0f);
        body->SetInterpolate(interpolate);
        ball.AddComponent<SphereCollider>()->SetRadius(0.1f);
        probe = ball.AddComponent<PoseProbe>();
        engine.RunFrame(0.0f);
        body->SetVelocity(Vec3(kSpeed, 0.0f, 0.0f));
    }

    core::Engine engine;
    Rigidbody* body = nullptr;
    PoseProbe* probe = nullptr;
};

TEST(Interpolation, TheDrawnPoseLiesBetweenTheLastTwoStepsByTheFrameRemainder)
{
    GlidingBall scene(true);
    scene.engine.RunFrame(kDt); // step 1: 0 → 0.2
    scene.engine.RunFrame(kDt); // step 2: 0.2 → 0.4
    EXPECT_NEAR(scene.probe->seen.x, 0.2f, 1e-4f) << "alpha 0: the older of the two steps";
    scene.engine.RunFrame(0.25f * kDt);
    EXPECT_NEAR(scene.engine.GetFixedStepAlpha(), 0.25f, 1e-4f);
    EXPECT_NEAR(scene.probe->seen.x, 0.25f, 1e-4f) << "a quarter of the way from 0.2 to 0.4";
    scene.engine.RunFrame(0.5f * kDt);
    EXPECT_NEAR(scene.probe->seen.x, 0.35f, 1e-4f) << "three quarters of the way";
    // The next step starts from the real pose, not the drawn one: the motion is unchanged by drawing.
    scene.engine.RunFrame(0.25f * kDt); // step 3: 0.4 → 0.6, alpha 0
    EXPECT_NEAR(scene.body->GetPosition().x, 0.6f, 1e-4f);
    EXPECT_NEAR(scene.probe->seen.x, 0.4f, 1e-4f);
    EXPECT_NEAR(scene.body->GetVelocity().x, kSpeed, 1e-4f);
}

TEST(Interpolation, OffByDefaultTheTransformIsTheLastStep)
{
    GlidingBall scene(false);
    scene.engine.RunFrame(kDt);
    scene.engine.RunFrame(kDt);
    scene.engine.RunFrame(0.25f * kDt);
    EXPECT_NEAR(scene.probe->seen.x, 0.4f, 1e-4f);
}

TEST(Interpolation, ATeleportIsDrawnWhereItWentAndNeverSmeared)
{
    GlidingBall scene(true);
    scene.engine.RunFrame(kDt);
    scene.engine.RunFrame(kDt);
    scene.probe->teleportTo = Vec3(50.0f, 0.0f, 0.0f);
    scene.engine.RunFrame(0.5f * kDt); // no step: drawn where the script put it
    EXPECT_NEAR(scene.probe->seen.x, 50.0f, 1e-4f);
    scene.engine.RunFrame(0.5f * kDt); // step from the teleport: 50 → 50.2, drawn from 50
    EXPECT_NEAR(scene.body->GetPosition().x, 50.2f, 1e-4f);
    EXPECT_NEAR(scene.probe->seen.x, 50.0f, 1e-4f);
    scene.engine.RunFrame(0.5f * kDt);
    EXPECT_NEAR(scene.probe->seen.x, 50.1f, 1e-4f) << "between 50 and 50.2, nothing from before the jump";
}

TEST(Interpolation, ADrawnPoseAdvancesEveryFrameAt60And144Hz)
{
    for (const float rate : {60.0f, 144.0f})
    {
        GlidingBall scene(true);
        scene.engine.RunFrame(kDt);
        float last = scene.probe->seen.x;
        for (int frame = 0; frame < static_cast<int>(rate); ++frame)
        {
            scene.engine.RunFrame(1.0f / rate);
            const float advance = scene.probe->seen.x - last;
            last = scene.probe->seen.x;
            // Steady motion drawn steadily: each frame moves by speed × frame time, whether or not a step ran.
            EXPECT_NEAR(advance, kSpeed / rate, 2e-3f) << rate << " Hz, frame " << frame;
        }
    }
}

} // namespace
} // namespace sf::physics
