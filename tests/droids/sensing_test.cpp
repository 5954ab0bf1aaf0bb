// What a droid senses of the player without physics volumes: the activator parks and wakes the droid at its sphere
// with a 10 % margin while on, the controller notices the player coming into its range, the sight follows the
// player's current form, and debris goes once the player has left its clean-up sphere.

#include "droid_fixture.h"

#include "droids/ai_activator.h"
#include "droids/ai_sight.h"
#include "droids/droid_destroyer.h"
#include "droids/sensing_sphere.h"
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace Boltforge::IronMites::test
{
namespace
{

using sf::core::Vec3;

// The player's box reaches 0.5 m towards the droid: a player at x = d + 0.5 is d metres from the sphere's centre.
Vec3 Gap(float metres)
{
    return Vec3(metres + 0.5f, 0.0f, 0.0f);
}

TEST(AIActivator, WakesAtItsRadiusAndParksBeyondTheLargerSphereOnlyWhileOn)
{
    DroidWorld world;
    sf::core::GameObject& player = world.Player(Gap(30.0f));
    sf::core::GameObject& droid = world.Droid("Droid", false,
                                              [&](sf::core::GameObject& body)
                                              {
                                                  sf::core::GameObject& reach = world.engine.CreateObject("Activator");
                                                  reach.GetTransform().SetParent(&body.GetTransform(), false);
                                                  reach.AddComponent<SensingSphere>()->radius = 20.0f;
                                                  auto* activator = reach.AddComponent<AIActivator>();
                                                  reach.SetActive(false);
                                                  body.GetComponentInChildren<AI>(true)->activator = activator;
                                              });
    const auto* activator = droid.GetComponentInChildren<AIActivator>(true);
    world.Frames(2);
    ASSERT_TRUE(activator->IsParked()) << "the player starts out of reach";
    EXPECT_FALSE(droid.IsActiveInHierarchy());

    struct Step
    {
        float gap;
        bool on;
    };
    const std::vector<Step> steps = {{20.5f, false}, {19.9f, true}, {21.9f, true}, {22.1f, false},
                                     {21.0f, false}, {19.9f, true}, {40.0f, false}};
    for (const Step& step : steps)
    {
        player.GetTransform().SetPosition(Gap(step.gap));
        world.Frames(2);
        EXPECT_EQ(droid.IsActiveInHierarchy(), step.on) << "player " << step.gap << " m from the centre";
        EXPECT_EQ(activator->IsParked(), !step.on) << step.gap;
    }
}

// A droid with a sight and a notice sphere of 5 m on its "AI" child.
sf::core::GameObject& NoticingDroid(DroidWorld& world)
{
    return world.Droid("Droid", false,
                       [](sf::core::GameObject& body)
                       {
                           sf::core::GameObject& brain = body.GetTransform().Find("AI")->GetGameObject();
                           brain.AddComponent<AISight>();
                           brain.AddComponent<SensingSphere>()->radius = 5.0f;
                       });
}

TEST(AI, NoticesThePlayerComingIntoItsRange)
{
    DroidWorld world;
    sf::core::GameObject& player = world.Player(Gap(8.0f));
    const AI& ai = *NoticingDroid(world).GetComponentInChildren<AI>(true);
    world.Frames(4);
    EXPECT_FALSE(ai.IsActive()) << "out of range";
    player.GetTransform().SetPosition(Gap(4.9f));
    world.Frames(1);
    EXPECT_TRUE(ai.IsActive()) << "spotted: the droid switches on";
}

TEST(AISight, FollowsThePlayerIntoItsNextForm)
{
    DroidWorld world;
    sf::core::GameObject& car = world.Player(Gap(8.0f));
    sf::core::GameObject& robot = world.Player(Gap(8.0f));
    robot.SetActive(false);
    const AI& ai = *NoticingDroid(world).GetComponentInChildren<AI>(true);
    world.Frames(2);
    ASSERT_EQ(ai.player(), &car.GetTransform());
    car.SetActive(false);
    robot.SetActive(true);
    robot.GetTransform().SetPosition(Gap(4.0f));
    world.Frames(2);
    EXPECT_EQ(ai.player(), &robot.GetTransform());
    EXPECT_TRUE(ai.IsActive()) << "the new form coming into range is noticed";
}

TEST(DroidDestroyer, GoesOnceThePlayerHasLeftItsCleanUpSphere)
{
    DroidWorld world;
    sf::core::GameObject& player = world.Player(Gap(5.0f));
    sf::core::GameObject& debris = world.engine.CreateObject("Debris");
    debris.AddComponent<SensingSphere>()->radius = 10.0f;
    debris.AddComponent<DroidDestroyer>()->destructionSpeed = 0.5f;
    const sf::core::Ref<sf::core::GameObject> held(&debris);
    world.Frames(2);
    player.GetTransform().SetPosition(Gap(9.9f));
    world.Frames(2);
    ASSERT_TRUE(held) << "still inside";
    player.GetTransform().SetPosition(Gap(10.1f));
    world.Frames(2);
    EXPECT_FALSE(held) << "the player left: the debris is removed at once";
}

} // namespace
} // namespace Boltforge::IronMites::test
