// A walker going home on the navigation mesh: while the mesh under it is still missing it waits, awake, instead of
// switching off where it stands; once the mesh is there it walks home and switches off.

#include "droid_fixture.h"

#include "droids/movement_motor.h"
#include "droids/return_move_controller.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/static_geometry.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace Boltforge::IronMites::test
{
namespace
{

using sf::core::Vec3;

TEST(ReturnMoveController, WaitsForTheMeshThenWalksHomeAndSwitchesOff)
{
    DroidWorld world;
    sf::nav::NavigationDesc desc;
    // Without this the mesh could be built along with the scene, and there would be no time
    // without one to test.
    desc.buildOnSceneActivated = false;
    auto& navigation = world.engine.AddSubsystem(std::make_unique<sf::nav::NavigationSystem>(desc));
    (void)world.Floor();
    ReturnMoveController* home = nullptr;
    sf::core::GameObject& droid = world.Droid("Walker", true,
                                              [&](sf::core::GameObject& body)
                                              {
                                                  body.AddComponent<MovementMotor>();
                                                  auto* agent = body.AddComponent<sf::nav::NavMeshAgent>();
                                                  agent->SetStoppingDistance(0.5f);
                                                  sf::core::GameObject& brain =
                                                      body.GetTransform().Find("AI")->GetGameObject();
                                                  home = brain.AddComponent<ReturnMoveController>();
                                                  // Ties the behaviour to the controller: the last
                                                  // checks expect the AI to switch off once this
                                                  // behaviour has ended.
                                                  brain.GetComponent<AI>()->behaviourOnLostTrack = home;
                                              });
    const AI& ai = *droid.GetComponentInChildren<AI>();
    world.Frames(2);
    // Moved only after the first frames, so that home stays the place where the droid was made, 8
    // m away.
    droid.GetTransform().SetPosition(Vec3(8.0f, 0.0f, 0.0f)); // driven off its post
    // Switching it off and on starts the behaviour afresh from the new position.
    home->SetEnabled(false);
    home->SetEnabled(true);
    world.Seconds(2.0f);
    EXPECT_TRUE(home->IsEnabled()) << "no mesh yet: it waits to go home";
    EXPECT_TRUE(ai.IsActive());

    // The floor made above is the geometry to walk on. A failed build stops the test here, since
    // no walk could follow.
    ASSERT_TRUE(navigation.Build(sf::nav::GatherStaticGeometry(world.engine.GetActiveScene())).IsOk());
    // To pass, the droid must cover at least 7 of the 8 m in this time.
    world.Seconds(8.0f);
    EXPECT_FALSE(home->IsEnabled()) << "home: the behaviour ends";
    EXPECT_FALSE(ai.IsActive()) << "and the droid switches off";
    // Height is left out, as the walk may end at another height than the spawn point. The 1 m
    // allowed leaves room for the stopping distance of 0.5 m.
    const Vec3 left = droid.GetTransform().GetPosition() - ai.spawnPos();
    EXPECT_LT(glm::length(Vec3(left.x, 0.0f, left.z)), 1.0f) << "it walked home";
}

} // namespace
} // namespace Boltforge::IronMites::test
