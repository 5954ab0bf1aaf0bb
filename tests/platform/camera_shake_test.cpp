// The camera trembles after a blast near it, over what placed it, and comes back to exactly that; with the player's
// "Screen shake" off it never moves.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/core/transform.h"
#include "platform/camera_shake.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sf::platform
{
namespace
{

constexpr float kFrame = 1.0f / 60.0f;

/// Sets the camera's rotation late every frame, as the follow cameras do.
class Placer final : public core::Script
{
    SF_CLASS(Placer, core::Script)

  public:
    core::Quat rotation = core::Euler(10.0f, 30.0f, 0.0f);

  protected:
    void LateUpdate() override { GetTransform().SetRotation(rotation); }
};

SF_DEFINE_CLASS(Placer)
void Placer::Describe(Builder& /*c*/) {}

float DegreesBetween(const core::Quat& a, const core::Quat& b)
{
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

struct ShakeCase
{
    const char* name;
    bool shakeOn;
    bool placed; // a follower sets the rotation every frame; otherwise the camera stands still
};

class CameraShakeTest : public ::testing::TestWithParam<ShakeCase>
{
};

TEST_P(CameraShakeTest, ABlastAtTheCameraTremblesItWithinBoundsAndItComesBackExactly)
{
    core::Engine engine;
    engine.GetSettings().SetBool(core::kSettingScreenShake, GetParam().shakeOn);
    core::GameObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    const core::Quat still = core::Euler(10.0f, 30.0f, 0.0f);
    camera.GetTransform().SetRotation(still);
    if (GetParam().placed)
    {
        camera.AddComponent<Placer>();
    }
    auto& shake = *camera.AddComponent<CameraShake>();
    engine.RunFrame(kFrame);

    ShakeForBlast(engine, core::Vec3(0.0f, 0.0f, 80.0f), 45.0f);
    EXPECT_EQ(shake.GetStrength(), 0.0f) << "a blast beyond reach";
    ShakeForBlast(engine, camera.GetTransform().GetPosition(), 45.0f);

    float largest = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        engine.RunFrame(kFrame);
        largest = std::max(largest, DegreesBetween(camera.GetTransform().GetRotation(), still));
    }
    if (GetParam().shakeOn)
    {
        EXPECT_GT(largest, 0.3f) << "the camera trembles";
        EXPECT_LE(largest, shake.MaxDegrees * 1.5f) << "by a small turn";
    }
    else
    {
        EXPECT_EQ(largest, 0.0f) << "shaking is off";
    }
    EXPECT_EQ(shake.GetStrength(), 0.0f) << "the tremble has died away within a second";
    EXPECT_LT(DegreesBetween(camera.GetTransform().GetRotation(), still), 1e-3f) << "and left the camera as placed";
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraShakeTest,
                         ::testing::Values(ShakeCase{"StillCamera", true, false},
                                           ShakeCase{"FollowedCamera", true, true},
                                           ShakeCase{"ShakeOff", false, false}),
                         [](const ::testing::TestParamInfo<ShakeCase>& param) { return param.param.name; });

} // namespace
} // namespace sf::platform
