/*
 * Checks that colliders which stay put become navigation geometry, and that a loaded scene gets a
 * usable mesh from them. The first test fills the active scene by hand, calls GatherStaticGeometry
 * and compares solids and triangles in world space. The second goes through the engine: loading a
 * scene starts the build, the test waits for the tiles, runs a frame, then sends an agent round
 * the block. The fixture gives each test its own engine.
 */
#include "engine/core/engine.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/obstacle_course.h"
#include "engine/nav/static_geometry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

#include <gtest/gtest.h>

#include <functional>

namespace sf::nav
{
namespace
{

// The tolerance takes up rounding: the sine and cosine of a quarter turn are not exact in floats.
void ExpectNear(const core::Vec3& actual, const core::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class StaticGeometryTest : public ::testing::Test
{
  protected:
    StaticGeometryTest()
    {
        // The option names what to leave out, so AllExcept turns it round: of the modules, physics
        // and navigation remain.
        modules::InstallEngineModules(engine, {.leftOut = modules::ModuleSet::AllExcept(
                                                   {modules::Module::Physics, modules::Module::Navigation})});
    }

    core::GameObject& CreateAt(const core::Vec3& position)
    {
        core::GameObject& object = engine.CreateObject("Part");
        object.GetTransform().SetPosition(position);
        return object;
    }

    core::Engine engine;
};

// The checks index the result in creation order: box, capsule, sphere, with the ramp's triangle
// after the box's. A static collider added ahead of these shifts the indices.
TEST_F(StaticGeometryTest, StaticCollidersBecomeWorldSpaceShapes)
{
    // A box turned a quarter about Y, scaled, with its centre offset along its local x.
    core::GameObject& box = CreateAt({10.0f, 1.0f, 0.0f});
    box.GetTransform().SetRotation(glm::angleAxis(core::kPi / 2.0f, core::Vec3(0.0f, 1.0f, 0.0f)));
    box.GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
    auto* boxCollider = box.AddComponent<physics::BoxCollider>();
    boxCollider->SetSize({1.0f, 2.0f, 3.0f});
    boxCollider->SetCenter({1.0f, 0.0f, 0.0f});

    core::GameObject& pillar = CreateAt({-5.0f, 0.0f, 2.0f});
    auto* capsule = pillar.AddComponent<physics::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    // Direction 0 lays the capsule along x. The height includes the round ends, so the inner
    // segment reaches 3 / 2 - 0.5 = 1 m either side of x = -5.
    capsule->SetDirection(0);

    core::GameObject& ball = CreateAt({0.0f, 2.0f, -7.0f});
    ball.AddComponent<physics::SphereCollider>()->SetRadius(1.5f);

    const std::vector<core::Vec3> ramp = {{0, 0, 0}, {4, 0, 0}, {0, 1, 4}};
    const std::vector<std::uint32_t> rampIndices = {0, 1, 2};
    CreateAt({0.0f, 0.0f, 20.0f}).AddComponent<physics::MeshCollider>()->SetMesh(ramp, rampIndices);

    // None of these stays put or blocks: a trigger, a body that moves, a switched-off collider, an inactive object,
    // an agent's own collider (also below it), and a collider on a layer left out of the mask.
    CreateAt({0.0f, 0.0f, 0.0f}).AddComponent<physics::BoxCollider>()->SetTrigger(true);
    core::GameObject& crate = CreateAt({0.0f, 5.0f, 0.0f});
    crate.AddComponent<physics::Rigidbody>();
    crate.AddComponent<physics::BoxCollider>();
    CreateAt({0.0f, 0.0f, 0.0f}).AddComponent<physics::BoxCollider>()->SetEnabled(false);
    core::GameObject& hidden = CreateAt({0.0f, 0.0f, 0.0f});
    hidden.AddComponent<physics::SphereCollider>();
    hidden.SetActive(false);
    core::GameObject& walker = CreateAt({0.0f, 0.0f, 0.0f});
    walker.AddComponent<NavMeshAgent>();
    walker.AddComponent<physics::CapsuleCollider>();
    // The child has no agent of its own; its collider has to be left out because of the agent on
    // its parent.
    CreateAt({0.0f, 1.0f, 0.0f}).GetTransform().SetParent(&walker.GetTransform());
    walker.GetTransform().GetChild(0)->GetGameObject().AddComponent<physics::SphereCollider>();
    core::GameObject& pickup = CreateAt({0.0f, 0.0f, 0.0f});
    pickup.SetLayer(5);
    pickup.AddComponent<physics::BoxCollider>();

    const NavGeometry geometry = GatherStaticGeometry(engine.GetActiveScene(), ~(1U << 5));
    // The box counts both as a solid and as two triangles for each of six faces. The capsule and
    // sphere add no triangles, and the ramp is one triangle without a solid. A left-out box
    // slipping through would raise both counts.
    ASSERT_EQ(geometry.solids.size(), 3U);
    ASSERT_EQ(geometry.TriangleCount(), 12U + 1U);

    // Turned a quarter, local +x points along world -z: the box spans 2 (x scaled) x 2 x 3 about (10, 1, -2).
    const NavSolid& solid = geometry.solids[0];
    EXPECT_EQ(solid.shape, NavSolidShape::Box);
    ExpectNear(solid.boundsMin, {8.5f, 0.0f, -3.0f});
    ExpectNear(solid.boundsMax, {11.5f, 2.0f, -1.0f});

    const NavSolid& lying = geometry.solids[1];
    EXPECT_EQ(lying.shape, NavSolidShape::Capsule);
    ExpectNear(lying.a, {-6.0f, 0.0f, 2.0f});
    ExpectNear(lying.b, {-4.0f, 0.0f, 2.0f});
    EXPECT_EQ(lying.radius, 0.5f);

    ExpectNear(geometry.solids[2].a, {0.0f, 2.0f, -7.0f});
    ExpectNear(geometry.solids[2].b, {0.0f, 2.0f, -7.0f});
    EXPECT_EQ(geometry.solids[2].radius, 1.5f);

    // The ramp's indices follow the box's 12 x 3 = 36. Its third corner, (0, 1, 4) in the mesh,
    // moves with the object's z of 20 to (0, 1, 24).
    const std::uint32_t* rampTriangle = &geometry.indices[12 * 3];
    ExpectNear(geometry.vertices[rampTriangle[2]], {0.0f, 1.0f, 24.0f});
}

TEST_F(StaticGeometryTest, ActivatedSceneGetsAMeshFromItsColliders)
{
    NavigationSystem& navigation = *engine.GetSubsystem<NavigationSystem>();
    engine.RegisterScene("course",
                         [](core::SceneBuild& build)
                         {
                             core::Scene& scene = build.GetScene();
                             core::GameObject& ground = scene.CreateObject("Ground");
                             // Half the 0.1 m thickness down, so the top is at y = 0. SetSize
                             // takes full extents, hence the doubled kObstacleHalf below;
                             // OverFootprint relies on the block having that size.
                             ground.GetTransform().SetPosition({0.0f, -0.05f, 0.0f});
                             ground.AddComponent<physics::BoxCollider>()->SetSize({24.0f, 0.1f, 24.0f});
                             core::GameObject& block = scene.CreateObject("Block");
                             block.GetTransform().SetPosition({0.0f, test::kObstacleHeight * 0.5f, 0.0f});
                             block.AddComponent<physics::BoxCollider>()->SetSize(
                                 {2.0f * test::kObstacleHalf, test::kObstacleHeight, 2.0f * test::kObstacleHalf});
                             core::GameObject& droid = scene.CreateObject("Droid");
                             droid.GetTransform().SetPosition({-6.0f, 0.0f, 0.5f});
                             droid.AddComponent<NavMeshAgent>();
                         });
    engine.RegisterScene("empty", [](core::SceneBuild&) {});

    ASSERT_TRUE(engine.LoadSceneNow("course"));
    ASSERT_TRUE(navigation.IsBuilding()) << "the mesh is built in the background";
    navigation.WaitUntilTilesBuilt();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(navigation.IsBuilding());
    ASSERT_NE(navigation.GetNavMesh(), nullptr);
    NavMeshAgent* agent = engine.Find("Droid")->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->IsOnNavMesh());

    // The line from (-6, 0.5) to (6, -0.5) runs through the origin, the middle of the block, so
    // the agent can arrive only by a detour.
    const core::Vec3 goal(6.0f, 0.0f, -0.5f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // A pending path counts as under way, or the loop could end before the agent has set off. The
    // limit is 600 / 60 = 10 s of play; an agent still short of the goal then fails the distance
    // check.
    for (int frame = 0; frame < 600 && (agent->HasPath() || agent->IsPathPending()); ++frame)
    {
        engine.RunFrame(1.0f / 60.0f);
        ASSERT_FALSE(test::OverFootprint(agent->GetTransform().GetPosition(), 0.25f)) << "frame " << frame;
    }
    EXPECT_NEAR(test::FlatDistance(agent->GetTransform().GetPosition(), goal), 0.0f, 0.02f);

    ASSERT_TRUE(engine.LoadSceneNow("empty"));
    EXPECT_EQ(navigation.GetNavMesh(), nullptr) << "a scene without static colliders has no mesh";
    EXPECT_EQ(navigation.GetAgentCount(), 0);
}

} // namespace
} // namespace sf::nav
