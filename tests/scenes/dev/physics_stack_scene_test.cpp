// The physics sandbox: the pyramid settles and stands, a thrown ball crosses the trigger gate (enter, then exit)
// and knocks the pyramid over, and two runs with the same seed end in the same poses.

#include "engine/physics/rigidbody.h"
#include "scenes/dev/dev_scene_run.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/scenarios/box_pyramid.h"
#include "scenes/dev/scenarios/pose_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sf::scenes::dev
{
namespace
{

/// Largest distance of any pyramid box from the place it was built at.
float LargestDisplacement(DevSceneRun& run)
{
    const BoxPyramidDesc desc;
    float largest = 0.0f;
    for (int i = 0; i < BoxPyramidCount(desc.baseCount); ++i)
    {
        const auto* body = run.Get<physics::Rigidbody>("Box " + std::to_string(i));
        if (body != nullptr)
        {
            largest = std::max(largest, glm::length(body->GetPosition() - BoxPyramidSlot(desc, i)));
        }
    }
    return largest;
}

TEST(PhysicsStackScene, PyramidComesToRestStanding)
{
    DevSceneRun run(kPhysicsStackScene);
    run.Seconds(5.0f);
    EXPECT_LT(LargestDisplacement(run), 0.1f);
    const BoxPyramidDesc desc;
    for (int i = 0; i < BoxPyramidCount(desc.baseCount); ++i)
    {
        SCOPED_TRACE(i);
        const auto* body = run.Get<physics::Rigidbody>("Box " + std::to_string(i));
        ASSERT_NE(body, nullptr);
        EXPECT_LT(glm::length(body->GetVelocity()), 0.05f);
    }
}

TEST(PhysicsStackScene, ThrownBallCrossesTheGateAndTopplesThePyramid)
{
    DevSceneRun run(kPhysicsStackScene);
    run.Seconds(1.0f);
    auto* gate = run.Get<TriggerZoneLight>("Trigger Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->entered, 0);

    run.Tap(core::Key::Space);
    EXPECT_NE(run.GetScene().FindByPath("Ball 0"), nullptr);
    int mostInside = 0;
    run.Seconds(3.0f, [&] { mostInside = std::max(mostInside, gate->inside); });
    EXPECT_EQ(mostInside, 1);
    EXPECT_EQ(gate->entered, 1);
    EXPECT_EQ(gate->exited, 1);
    EXPECT_EQ(gate->inside, 0);
    EXPECT_GT(LargestDisplacement(run), 0.5f);
}

uint64_t HashAfterThrow(uint32_t seed)
{
    DevSceneRun run(kPhysicsStackScene, seed);
    run.Frames(60);
    run.Tap(core::Key::Space);
    run.Frames(240);
    return HashBodyPoses(run.GetScene());
}

TEST(PhysicsStackScene, SameSeedSamePoses)
{
    const uint64_t first = HashAfterThrow(7);
    EXPECT_EQ(first, HashAfterThrow(7));
    // The seed places the dropped spheres and aims the throw, so another seed ends elsewhere.
    EXPECT_NE(first, HashAfterThrow(8));
}

} // namespace
} // namespace sf::scenes::dev
