// The robot's stick handler: walk blend and footstep loop from the move and move-end events of "playerjoystick".

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "player/joy_stick_handler.h"
#include "player/robo_transform_controler_kr41.h"

#include <gtest/gtest.h>

#include <memory>

namespace sf::player
{
namespace
{

// Sends move and move-end events straight to a JoyStickHandler and reads the outcome from the
// animator's parameters and the audio source. Robot puts the three components on one object, hands
// the handler its source and a short tone, and runs a frame before a test sends its first event.
// Fly mode is a static flag that outlives a Robot, so the test that raises it has to lower it
// again.
struct Robot
{
    Robot()
    {
        audio::AudioSystem& sound = engine.AddSubsystem(std::make_unique<audio::AudioSystem>(engine));
        controller.AddParameter("flymode", anim::ParameterType::Bool);
        controller.AddParameter("horizontal", anim::ParameterType::Float);
        controller.AddParameter("vertical", anim::ParameterType::Float);
        (void)controller.AddState("Idle");
        core::GameObject& robot = engine.CreateObject("robot");
        animator = robot.AddComponent<anim::Animator>(&controller);
        steps = robot.AddComponent<audio::AudioSource>();
        handler = robot.AddComponent<JoyStickHandler>();
        handler->audio = steps;
        handler->footstepsound = sound.GetMixer().AddClip("test/steps", audio::Tone({.duration = 0.5f}));
        engine.RunFrame(1.0f / 60.0f);
    }

    void Move(std::string_view name, core::Vec2 axes) { handler->OnJoystickMove({name, axes}); }
    void End(std::string_view name, core::Vec2 axes) { handler->OnJoystickMoveEnd({name, axes}); }

    // Declared before the engine and so destroyed after it: the animator is given a pointer to
    // this controller, which has to stay valid while the engine still holds the robot.
    anim::AnimatorController controller{"Test Robot"};
    core::Engine engine;
    anim::Animator* animator = nullptr;
    audio::AudioSource* steps = nullptr;
    JoyStickHandler* handler = nullptr;
};

TEST(JoyStickHandler, WalksWithThePlayerStickAndLoopsFootstepsFromTheSecondStretch)
{
    Robot robot;
    robot.Move("playerjoystick", {0.5f, 1.0f});
    EXPECT_FLOAT_EQ(robot.animator->GetFloat("horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(robot.animator->GetFloat("vertical"), 1.0f);
    EXPECT_FALSE(robot.steps->IsPlaying()) << "the first stretch after the robot appears is silent";

    robot.End("playerjoystick", {0.2f, -0.1f});
    EXPECT_FLOAT_EQ(robot.animator->GetFloat("horizontal"), 0.2f) << "the release's values, not zero";
    EXPECT_FLOAT_EQ(robot.animator->GetFloat("vertical"), -0.1f);

    // The release above ended the silent first stretch, so this second move is the one that starts
    // the loop.
    robot.Move("playerjoystick", {0.0f, 1.0f});
    EXPECT_TRUE(robot.steps->IsPlaying());
    EXPECT_EQ(robot.steps->clip, robot.handler->footstepsound);
    EXPECT_TRUE(robot.steps->loop);
    EXPECT_FLOAT_EQ(robot.steps->volume, 0.1f);
    robot.End("playerjoystick", {0.0f, 0.0f});
    EXPECT_FALSE(robot.steps->IsPlaying()) << "the release stops the loop";
}

TEST(JoyStickHandler, OtherSticksAndFlyModeLeaveTheWalkAlone)
{
    Robot robot;
    robot.Move("drivejoystick", {1.0f, 1.0f});
    robot.End("drivejoystick", {1.0f, 1.0f});
    // Both events carried 1.0 on the vertical axis, so a handler that ignored the stick's name
    // would leave 1 here instead of 0.
    EXPECT_FLOAT_EQ(robot.animator->GetFloat("vertical"), 0.0f);
    EXPECT_FALSE(robot.animator->GetBool("flymode"));

    RoboTransformControler_KR41::flymode = true;
    robot.Move("playerjoystick", {1.0f, 1.0f});
    EXPECT_TRUE(robot.animator->GetBool("flymode"));
    EXPECT_FLOAT_EQ(robot.animator->GetFloat("vertical"), 0.0f);
    // The checks above are EXPECTs, which carry on after a failure, so this reset is reached and a
    // later test does not start in fly mode.
    RoboTransformControler_KR41::flymode = false;
}

} // namespace
} // namespace sf::player
