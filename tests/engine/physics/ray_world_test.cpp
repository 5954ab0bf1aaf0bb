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

// A batch answers every ray exactly as the same ray cast alone: over a crowd of boxes and spheres, some turned,
// some triggers, on several layers, and pairs of twins in the same place, with rays of every kind (filtered,
// ignoring a body, degenerate, at a pair of twins) and repeated origins, before and after steps, and asked in
// another order each time.
TEST(PhysicsRays, BatchAnswersEachRayAsASingleRay)
{
    SimContext sim;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-15.0f, 15.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> size(0.2f, 1.5f);
    std::vector<BodyHandle> bodies{sim.ground};
    for (int i = 0; i < 150; ++i)
    {
        const Vec3 position(across(random), size(random) * 4.0f, across(random));
        BodyDesc desc{.type = i % 3 == 0 ? BodyType::Static : BodyType::Dynamic,
                      .rotation = glm::normalize(Quat(unit(random), unit(random), unit(random), unit(random))),
                      .isTrigger = i % 17 == 0,
                      .layer = static_cast<uint32_t>(i % 4),
                      .userData = static_cast<uint64_t>(i + 1)};
        bodies.push_back(i % 2 == 0 ? sim.Box(position, Vec3(size(random), size(random), size(random)), desc)
                                    : sim.Sphere(position, size(random), desc));
    }
    // Twins: two static boxes, spheres or capsules in exactly the same place, so that rays meet two hits at
    // exactly the same distance. In every other pair the twin made second takes a freed slot below the first's.
    std::vector<Vec3> twins;
    for (int i = 0; i < 12; ++i)
    {
        const Vec3 position(across(random), 1.0f + size(random), across(random));
        const ShapeDesc shape{.type = static_cast<ShapeType>(i % 3),
                              .halfExtents = Vec3(size(random), size(random), size(random)),
                              .radius = 0.5f * size(random),
                              .height = 2.0f * size(random) + 1.0f,
                              .axis = i % 3};
        const BodyDesc desc{.type = BodyType::Static,
                            .position = position,
                            .rotation = glm::normalize(Quat(unit(random), unit(random), unit(random), unit(random))),
                            .shapes = {&shape, 1}};
        const BodyHandle placeholder = i % 2 == 0 ? sim.Sphere(Vec3(0.0f, -40.0f, 0.0f), 0.1f) : BodyHandle{};
        bodies.push_back(sim.world.CreateBody(desc));
        sim.world.DestroyBody(placeholder);
        bodies.push_back(sim.world.CreateBody(desc));
        twins.push_back(position);
    }

    std::vector<RayQuery> rays;
    for (int i = 0; i < 400; ++i)
    {
        if (i % 5 == 0)
        {
            // At a pair of twins, from anywhere around it.
            const Vec3 target = twins[static_cast<size_t>(i / 5) % twins.size()];
            const Vec3 origin(across(random), size(random) * 5.0f, across(random));
            rays.push_back({.origin = origin, .direction = target - origin, .maxDistance = 60.0f});
            continue;
        }
        RayQuery ray{.origin = Vec3(across(random), size(random) * 5.0f, across(random)),
                     .direction = Vec3(unit(random), unit(random) * 0.3f, unit(random)) * size(random),
                     .maxDistance = 40.0f * size(random)};
        switch (i % 8)
        {
        case 1:
            ray.filter.layerMask = 0b0101u;
            break;
        case 2:
            ray.filter.triggers = TriggerQuery::Collide;
            break;
        case 3:
            ray.filter.ignore = bodies[static_cast<size_t>(i) % bodies.size()];
            break;
        case 4:
            ray.origin = rays.back().origin; // neighbours from one point
            break;
        case 5:
            ray.direction = i % 16 == 5 ? Vec3(0.0f) : Vec3(0.0f, -1.0f, 0.0f);
            ray.maxDistance = i % 16 == 5 ? 10.0f : 0.0f;
            break;
        default:
            break;
        }
        rays.push_back(ray);
    }

    std::vector<std::optional<RaycastHit>> batch(3); // stale entries are replaced
    int hits = 0;
    int ties = 0;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        sim.world.RaycastBatch(rays, batch);
        ASSERT_EQ(batch.size(), rays.size());
        for (size_t i = 0; i < rays.size(); ++i)
        {
            const std::optional<RaycastHit> single =
                sim.world.Raycast(rays[i].origin, rays[i].direction, rays[i].maxDistance, rays[i].filter);
            ASSERT_EQ(batch[i].has_value(), single.has_value()) << "ray " << i;
            if (!single)
            {
                continue;
            }
            ++hits;
            EXPECT_EQ(batch[i]->body, single->body) << "ray " << i;
            EXPECT_EQ(batch[i]->userData, single->userData) << "ray " << i;
            EXPECT_EQ(batch[i]->shapeUserData, single->shapeUserData) << "ray " << i;
            EXPECT_EQ(batch[i]->point, single->point) << "ray " << i;
            EXPECT_EQ(batch[i]->normal, single->normal) << "ray " << i;
            EXPECT_EQ(batch[i]->distance, single->distance) << "ray " << i;
            // Of two hits at the same distance, the body in the lower slot, whichever the walk meets first.
            const std::vector<RaycastHit> all =
                sim.world.RaycastAll(rays[i].origin, rays[i].direction, rays[i].maxDistance, rays[i].filter);
            ASSERT_GE(all.size(), 1u) << "ray " << i;
            EXPECT_EQ(all.front().body, single->body) << "ray " << i;
            if (all.size() > 1 && all[1].distance == all[0].distance)
            {
                ++ties;
                uint32_t lowest = all[0].body.index1;
                for (size_t h = 1; h < all.size() && all[h].distance == all[0].distance; ++h)
                {
                    lowest = std::min(lowest, all[h].body.index1);
                }
                EXPECT_EQ(single->body.index1, lowest) << "ray " << i;
            }
        }
        sim.Step(20);
        // The next batch has as many rays as this one, asked in another order: its walk starts from this
        // batch's order, far from the right one.
        std::shuffle(rays.begin(), rays.end(), random);
    }
    EXPECT_GT(hits, 3 * 400 / 4);
    EXPECT_GT(ties, 3 * 400 / 40); // a fair share of the rays at twins meet both at once
    sim.world.RaycastBatch({}, batch);
    EXPECT_TRUE(batch.empty());
}

} // namespace
} // namespace sf::physics
