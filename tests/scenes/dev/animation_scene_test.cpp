// The animation sandbox: the button flips the animator between its states (the head rises, spins and glows
// orange), the looping clip comes back to where it was one period later, the ping-pong clip swings smoothly
// between its ends, and the colour clip changes the beacon's material.

#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "scenes/dev/dev_scene_run.h"
#include "scenes/dev/dev_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sf::scenes::dev
{
namespace
{

core::Vec4 ColorOf(DevSceneRun& run, std::string_view path)
{
    auto* renderer = run.Get<render::MeshRenderer>(path);
    const render::Material* material = renderer != nullptr ? renderer->GetMaterial() : nullptr;
    return material != nullptr ? material->GetMainColor() : core::Vec4(-1.0f);
}

TEST(AnimationScene, ButtonFlipsTheAnimatorState)
{
    DevSceneRun run(kAnimationScene);
    auto* animator = run.Get<anim::Animator>("Piston");
    auto* button = run.Get<ui::Button>("Overlay/Toggle Active");
    ASSERT_TRUE(animator != nullptr && button != nullptr);
    run.Seconds(0.5f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Base Layer.Idle");
    const core::Transform& head = run.Object("Piston/Head").GetTransform();
    EXPECT_LT(head.GetLocalPosition().y, 1.3f);

    ASSERT_TRUE(ui::ClickButton(run.GetEngine(), *button));
    run.Seconds(1.0f);
    EXPECT_TRUE(animator->GetBool("Active"));
    EXPECT_EQ(animator->GetCurrentStateName(), "Base Layer.Active");
    EXPECT_NEAR(head.GetLocalPosition().y, 2.2f, 1e-3f);
    const core::Vec4 glow = ColorOf(run, "Piston/Head");
    EXPECT_GT(glow.x, 0.9f);
    EXPECT_LT(glow.z, 0.4f);

    ASSERT_TRUE(ui::ClickButton(run.GetEngine(), *button));
    run.Seconds(1.0f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Base Layer.Idle");
    EXPECT_LT(head.GetLocalPosition().y, 1.3f);
}

TEST(AnimationScene, SpaceFlipsTheParameterToo)
{
    DevSceneRun run(kAnimationScene);
    auto* animator = run.Get<anim::Animator>("Piston");
    ASSERT_NE(animator, nullptr);
    run.Tap(core::Key::Space);
    run.Seconds(0.5f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Base Layer.Active");
}

TEST(AnimationScene, ClipsLoopAndPingPong)
{
    DevSceneRun run(kAnimationScene);
    const core::Transform& shuttle = run.Object("Shuttle Holder/Shuttle").GetTransform();
    const core::Transform& breather = run.Object("Breather Holder/Breather").GetTransform();
    std::vector<core::Vec3> path;
    std::vector<float> heights;
    run.Seconds(5.0f,
                [&]
                {
                    path.push_back(shuttle.GetLocalPosition());
                    heights.push_back(breather.GetLocalScale().y);
                });
    // The loop is two seconds (120 frames) long: one period later the shuttle is where it was, half a period
    // later on the far side of its circle.
    for (size_t i = 0; i + 120 < path.size(); i += 17)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(glm::length(path[i + 120] - path[i]), 1e-3f);
        EXPECT_GT(glm::length(path[i + 60] - path[i]), 2.0f);
    }
    // Ping-pong: it reaches both ends, turns round at least three times, and never jumps back to the start.
    EXPECT_NEAR(*std::min_element(heights.begin(), heights.end()), 0.6f, 0.02f);
    EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), 1.6f, 0.02f);
    int turns = 0;
    for (size_t i = 1; i < heights.size(); ++i)
    {
        EXPECT_LT(std::abs(heights[i] - heights[i - 1]), 0.05f) << i;
        if (i >= 2 && (heights[i] - heights[i - 1]) * (heights[i - 1] - heights[i - 2]) < 0.0f)
        {
            ++turns;
        }
    }
    EXPECT_GE(turns, 3);
}

TEST(AnimationScene, ColourClipChangesTheBeaconMaterial)
{
    DevSceneRun run(kAnimationScene);
    run.Seconds(0.1f);
    const core::Vec4 red = ColorOf(run, "Beacon Holder/Beacon");
    run.Seconds(1.0f);
    const core::Vec4 green = ColorOf(run, "Beacon Holder/Beacon");
    EXPECT_GT(red.x, red.y);
    EXPECT_GT(green.y, green.x);
}

// A speed so large that the play time overflows holds the clips where they were: every pose stays a number.
TEST(AnimationScene, HugeSpeedKeepsEveryPoseFinite)
{
    DevSceneRun run(kAnimationScene);
    auto* animator = run.Get<anim::Animator>("Piston");
    ASSERT_NE(animator, nullptr);
    animator->SetSpeed(3e38f);
    bool finite = true;
    run.Frames(120,
               [&]
               {
                   const core::Vec3 head = run.Object("Piston/Head").GetTransform().GetLocalPosition();
                   finite = finite && std::isfinite(head.x) && std::isfinite(head.y) && std::isfinite(head.z);
               });
    EXPECT_TRUE(finite);
}

} // namespace
} // namespace sf::scenes::dev
