#include "sim_context.h"

#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace sf::physics
{
namespace
{

using test::SimContext;

// The spheres of a scene and where rays should meet them: the nearest sphere surface in front of the origin,
// from outside (a ray that starts inside a sphere does not hit it).
struct Ball
{
    BodyHandle body;
    float radius;
};

std::optional<std::pair<BodyHandle, float>> NearestByHand(const PhysicsWorld& world, const std::vector<Ball>& balls,
                                                          const Vec3& origin, const Vec3& direction, float length)
{
    std::optional<std::pair<BodyHandle, float>> nearest;
    for (const Ball& ball : balls)
    {
        if (!world.IsValid(ball.body))
        {
            continue;
        }
        const Vec3 offset = origin - world.GetPosition(ball.body);
        const float b = glm::dot(offset, direction);
        const float c = glm::dot(offset, offset) - ball.radius * ball.radius;
        const float discriminant = b * b - c;
        if (c < 0.0f || discriminant < 0.0f)
        {
            continue;
        }
        const float distance = -b - std::sqrt(discriminant);
        if (distance >= 0.0f && distance <= length && (!nearest || distance < nearest->second))
        {
            nearest = std::pair{ball.body, distance};
        }
    }
    return nearest;
}

// Rays are answered from structures of their own that follow the world: after steps (bodies falling, rolling
// and colliding), after teleports, creations, destructions and a change of kind, each between two rays with no
// step in between, and after more teleports at once than those structures list beside themselves.
TEST(PhysicsRays, SeeEveryBodyWhereItIsNowThroughStepsAndChanges)
{
    SimContext sim;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-12.0f, 12.0f);
    std::uniform_real_distribution<float> height(0.2f, 6.0f);
    std::uniform_real_distribution<float> size(0.3f, 1.2f);
    std::vector<Ball> balls;
    const auto addBall = [&](BodyType type)
    {
        const float radius = size(random);
        const Vec3 position(across(random), height(random) + radius, across(random));
        balls.push_back({sim.Sphere(position, radius,
                                    {.type = type, .velocity = Vec3(across(random), 0.0f, across(random)) * 0.3f}),
                         radius});
    };
    for (int i = 0; i < 60; ++i)
    {
        addBall(i % 5 == 0 ? BodyType::Static : BodyType::Dynamic);
    }

    int checked = 0;
    int hits = 0;
    const auto checkRays = [&](const char* when)
    {
        SCOPED_TRACE(when);
        for (int ray = 0; ray < 40; ++ray)
        {
            // Level rays over the ground, so only the balls can be hit.
            const Vec3 origin(across(random) * 1.5f, height(random), across(random) * 1.5f);
            const Vec3 direction = glm::normalize(Vec3(across(random), 0.0f, across(random)));
            const auto expected = NearestByHand(sim.world, balls, origin, direction, 30.0f);
            const std::optional<RaycastHit> hit = sim.world.Raycast(origin, direction, 30.0f);
            ++checked;
            ASSERT_EQ(hit.has_value(), expected.has_value()) << "ray " << ray;
            if (!expected)
            {
                continue;
            }
            ++hits;
            EXPECT_EQ(hit->body, expected->first) << "ray " << ray;
            EXPECT_NEAR(hit->distance, expected->second, 1e-3f) << "ray " << ray;
            // Every body on the ray once, the nearest first.
            const std::vector<RaycastHit> all = sim.world.RaycastAll(origin, direction, 30.0f);
            ASSERT_FALSE(all.empty());
            EXPECT_EQ(all.front().body, expected->first);
            for (size_t i = 1; i < all.size(); ++i)
            {
                EXPECT_NE(all[i].body, all[i - 1].body) << "ray " << ray;
            }
        }
    };

    checkRays("at the start");
    for (int round = 0; round < 12; ++round)
    {
        sim.Step(3);
        checkRays("after steps");
        Ball& moved = balls[static_cast<size_t>(round) % balls.size()];
        sim.world.SetPose(moved.body, Vec3(across(random), 1.5f, across(random)), core::QuatIdentity());
        checkRays("after a teleport");
        addBall(BodyType::Dynamic);
        checkRays("after a creation");
        sim.world.DestroyBody(balls[static_cast<size_t>(round) * 3 + 1].body);
        checkRays("after a destruction");
        sim.world.SetType(balls[static_cast<size_t>(round) * 3 + 2].body,
                          round % 2 == 0 ? BodyType::Static : BodyType::Kinematic);
        checkRays("after a change of kind");
    }
    for (Ball& ball : balls)
    {
        sim.world.SetPose(ball.body, Vec3(across(random), height(random) + ball.radius, across(random)),
                          core::QuatIdentity());
    }
    checkRays("after every body was teleported");
    EXPECT_GT(hits, checked / 6); // the scene is dense enough that many of the cases above test a hit
}

} // namespace
} // namespace sf::physics
