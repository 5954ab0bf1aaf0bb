/*
 * Checks the scalar, rotation and random helpers by their results, mostly within a small tolerance
 * because they work in floats. Scalar cases share one table; rotations are compared by the angle
 * between them or by where they send an axis. The random test steps two generators with one seed
 * side by side.
 */
#include "engine/core/math.h"
#include "engine/core/random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace sf::core
{
namespace
{

TEST(Math, ScalarHelpersTable)
{
    struct Row
    {
        const char* name;
        float got;
        float expected;
    };
    float velocity = 0.0f;
    // PingPong(3.5, 2) is on its way back within a period of 4, so it gives 4 - 3.5 = 0.5.
    // LerpAngle goes 20 degrees forward from 350, not 340 back, and its halfway result stays 360
    // without wrapping to 0.
    const Row rows[] = {
        {"LerpClamps", Lerp(0.0f, 10.0f, 1.5f), 10.0f},
        {"LerpAngleShortWay", LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"MoveTowardsNoOvershoot", MoveTowards(0.0f, 1.0f, 5.0f), 1.0f},
        {"MoveTowardsStep", MoveTowards(0.0f, -10.0f, 2.0f), -2.0f},
        {"RepeatNegative", Repeat(-1.0f, 3.0f), 2.0f},
        {"PingPongBack", PingPong(3.5f, 2.0f), 0.5f},
        {"DeltaAngleWraps", DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngleNegative", DeltaAngle(10.0f, 350.0f), -20.0f},
        {"InverseLerpEqualEnds", InverseLerp(2.0f, 2.0f, 5.0f), 0.0f},
        {"SmoothDampMovesToward", SmoothDamp(0.0f, 10.0f, velocity, 0.3f, 0.02f) > 0.0f ? 1.0f : 0.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.got, row.expected, 1e-4f);
    }
}

TEST(Math, SmoothDampSettlesWithoutOvershoot)
{
    float value = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 500; ++i)
    {
        // The same velocity variable has to go into each call, as it carries the motion from one
        // step to the next.
        value = SmoothDamp(value, 10.0f, velocity, 0.3f, 0.02f);
        ASSERT_LE(value, 10.0f + 1e-4f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
}

TEST(Math, EulerRoundTripsAndFollowsTheAxes)
{
    const Vec3 angles[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {-20, 90, 5}, {89, 10, 20}};
    for (const Vec3& a : angles)
    {
        const Quat q = Euler(a);
        const Quat back = Euler(ToEuler(q));
        // Compares rotations and not the three angles, since different Euler angles can describe
        // the same rotation.
        EXPECT_NEAR(Angle(q, back), 0.0f, 0.05f) << a.x << "," << a.y << "," << a.z;
    }
    // Left-handed, Y up: turning 90 degrees about Y takes forward to right.
    EXPECT_NEAR(glm::distance(Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(LookRotation(Vec3(1, 0, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(FromToRotation(Vec3(0, 0, 1), Vec3(0, 1, 0)) * Vec3(0, 0, 1), Vec3(0, 1, 0)), 0.0f,
                1e-5f);
    EXPECT_NEAR(Angle(RotateTowards(QuatIdentity(), Euler(0, 90, 0), 30.0f), QuatIdentity()), 30.0f, 1e-2f);
}

TEST(Random, SameSeedSameSequenceAndRangesHold)
{
    Random a(42);
    Random b(42);
    for (int i = 0; i < 1000; ++i)
    {
        const int x = a.Range(0, 5);
        // Both generators must be drawn from in the same order, or their sequences would drift
        // apart. The int range leaves out its upper end; the float range may reach it.
        ASSERT_EQ(x, b.Range(0, 5));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 5);
        const float f = a.Range(-2.0f, 2.0f);
        ASSERT_EQ(f, b.Range(-2.0f, 2.0f));
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(a.Range(3, 3), 3) << "an empty range gives its start";
}

} // namespace
} // namespace sf::core
