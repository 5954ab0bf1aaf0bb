// The droids' lines of sight are cast together once a frame, and every look answers as a ray of its own cast at
// that moment would: through walls made, eyes moved and sights removed in the middle of a frame.

#include "droid_fixture.h"

#include "droids/ai_sight.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Boltforge::IronMites::test
{
namespace
{

using sf::core::Vec3;

// What the sight's own ray says at this moment: from its eye to the player's centre, the player met first.
bool OwnRay(DroidWorld& world, const AISight& sight, const sf::core::GameObject& player)
{
    const Vec3 origin = sight.GetTransform().GetPosition();
    const Vec3 toPlayer = sight.playerCenter() - origin;
    const auto hit =
        sf::physics::GetPhysics(world.engine)
            ->Raycast(origin, toPlayer, glm::length(toPlayer), {.triggers = sf::physics::TriggerQuery::Ignore});
    return hit && &hit->collider->GetGameObject() == &player;
}

sf::core::GameObject& Wall(DroidWorld& world, const Vec3& position)
{
    sf::core::GameObject& wall = world.engine.CreateObject("Wall");
    wall.GetTransform().SetPosition(position);
    wall.AddComponent<sf::physics::BoxCollider>()->SetSize(Vec3(0.5f, 4.0f, 4.0f));
    return wall;
}

// Eight eyes on a ring of 10 m round the player, each looking at it.
std::vector<AISight*> Ring(DroidWorld& world)
{
    std::vector<AISight*> sights;
    for (int i = 0; i < 8; ++i)
    {
        const float angle = static_cast<float>(i) * 0.25f * sf::core::kPi;
        const Vec3 position(10.0f * std::cos(angle), 0.5f, 10.0f * std::sin(angle));
        sf::core::GameObject& eye = world.engine.CreateObject("Eye");
        eye.GetTransform().SetPositionAndRotation(position, sf::core::LookRotation(-position));
        sights.push_back(eye.AddComponent<AISight>());
    }
    return sights;
}

TEST(SightRays, EveryLookAnswersAsItsOwnRayWouldWithinAFrame)
{
    DroidWorld world;
    sf::core::GameObject& player = world.Player(Vec3(0.0f));
    std::vector<AISight*> sights = Ring(world);
    Wall(world, Vec3(5.0f, 0.5f, 0.0f)); // in front of the eye at angle 0
    world.Frames(2);

    const auto lookAll = [&](const char* when)
    {
        SCOPED_TRACE(when);
        int seeing = 0;
        for (size_t i = 0; i < sights.size(); ++i)
        {
            if (sights[i] == nullptr)
            {
                continue;
            }
            const bool own = OwnRay(world, *sights[i], player);
            EXPECT_EQ(sights[i]->playerVisible(), own) << "eye " << i;
            seeing += own ? 1 : 0;
        }
        return seeing;
    };

    EXPECT_EQ(lookAll("at the start of a frame"), 7) << "only the walled-in eye is blind";
    EXPECT_EQ(lookAll("again in the same frame"), 7);

    // A wall made in the middle of the frame, after the batch: the eye behind it must not see through it.
    Wall(world, Vec3(0.0f, 0.5f, 5.0f));
    EXPECT_EQ(lookAll("after a new wall"), 6);

    // An eye moved in the middle of the frame looks along its new line.
    sights[0]->GetTransform().SetPosition(Vec3(10.0f, 0.5f, 8.0f));
    EXPECT_EQ(lookAll("after an eye moved past the wall"), 7);

    // A sight gone in the middle of the frame, and the batch of the next frame without it.
    world.engine.Destroy(sights[3]->GetGameObject());
    sights[3] = nullptr;
    world.Frames(1);
    player.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 1.0f));
    world.Frames(1);
    EXPECT_GT(lookAll("in later frames, the player moved"), 3);
}

} // namespace
} // namespace Boltforge::IronMites::test
