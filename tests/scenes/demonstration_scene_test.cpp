// "Demonstration" played headless as the game runs it: the camera's flight, the hand-over to the creature, the
// door's animation starting the motion phase, and the creature's run through the course to its end.

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/modules/engine_modules.h"
#include "props/dummy_controller.h"
#include "props/scene_controller_script.h"
#include "props/spline_interpolator.h"
#include "props/tyrannosaurus_controller.h"
#include "scenes/demonstration_scene.h"

#include <gtest/gtest.h>

namespace sf::scenes
{
namespace
{

// The step is fixed, so frame counts and game times do not depend on how fast the machine runs the
// test.
constexpr float kFrame = 1.0f / 60.0f;

// Each test builds its own instance, so both start from a freshly loaded scene and share no engine
// state.
struct Demonstration
{
    Demonstration()
    {
        // The modules and the scene's registration go in before the load, which finds the scene by
        // name. The check is an EXPECT because googletest's ASSERT returns from the function and
        // cannot be used in a constructor.
        modules::InstallEngineModules(engine);
        RegisterDemonstration(engine);
        EXPECT_TRUE(engine.LoadSceneNow(kDemonstrationScene));
    }
    core::GameObject& Object(std::string_view name)
    {
        core::GameObject* found = engine.GetActiveScene().FindByPath(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    template <typename T> T& Script(std::string_view name) { return *Object(name).GetComponent<T>(); }
    // Runs frames until `done` holds or `seconds` have passed; the game time it took.
    template <typename Done> float RunUntil(float seconds, const Done& done)
    {
        const float start = engine.GetTime().time;
        // The condition is tested before each frame, so one that already holds costs no frame and
        // gives 0. The cast truncates: kFrame as a float is slightly above 1/60, so a limit of 4
        // seconds can give 239 frames instead of 240.
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i)
        {
            engine.RunFrame(kFrame);
        }
        return engine.GetTime().time - start;
    }
    int Dummies()
    {
        const core::Scene& scene = engine.GetActiveScene();
        // Both tags are summed, so zero means that no dummy of either kind is left.
        return static_cast<int>(scene.FindAllWithTag("Dummy").size() + scene.FindAllWithTag("DangerousDummy").size());
    }

    core::Engine engine;
};

TEST(DemonstrationScene, FliesTheCameraThenOpensTheDoorIntoTheMotionPhase)
{
    Demonstration demo;
    auto& controller = demo.Script<props::SceneControllerScript>("GameController");
    auto& path = demo.Script<props::SplineInterpolator>("Main Camera");
    core::GameObject& creature = demo.Object("Tyrannosaurus");
    core::GameObject& camera = demo.Object("Main Camera");

    // During the flight the door stays shut and nothing moves.
    demo.RunUntil(4.0f, [] { return false; });
    EXPECT_EQ(path.GetState(), "Once");
    EXPECT_EQ(controller.currentSceneState, props::SceneState::CameraMoveAround);
    EXPECT_EQ(demo.Object("Door").GetComponent<anim::Animator>()->GetCurrentStateName(), "Base Layer.Shut");
    EXPECT_NEAR(creature.GetTransform().GetPosition().z, 0.0f, 0.05f);

    const float flight = demo.RunUntil(20.0f, [&] { return path.GetState() == "Stopped"; });
    // RunUntil returns a time whether the condition was met or the limit ran out, so the state is
    // checked again. Timing began about 4 seconds into the scene, so the check below allows the
    // flight about 14 seconds in all.
    EXPECT_EQ(path.GetState(), "Stopped");
    EXPECT_LT(flight, 10.0f);
    // About six more frames let the hand-over happen after the path reports that it has stopped.
    demo.RunUntil(0.1f, [] { return false; });
    EXPECT_EQ(camera.GetTransform().GetParent(), &creature.GetTransform());
    EXPECT_TRUE(creature.GetComponent<anim::Animator>()->GetBool("isMotion"));

    // The door's opening animation ends in its event, which starts the motion phase.
    const float opening =
        demo.RunUntil(5.0f, [&] { return controller.currentSceneState == props::SceneState::Motion; });
    EXPECT_EQ(controller.currentSceneState, props::SceneState::Motion);
    EXPECT_NEAR(opening, 1.6f, 0.2f);
    demo.RunUntil(3.0f, [] { return false; });
    EXPECT_GT(creature.GetTransform().GetPosition().z, 3.0f) << "the creature is on its way";
}

TEST(DemonstrationScene, TheCreatureRunsTheCourseAndCatchesEveryDummy)
{
    Demonstration demo;
    auto& controller = demo.Script<props::SceneControllerScript>("GameController");
    auto& creature = demo.Script<props::TyrannosaurusController>("Tyrannosaurus");
    demo.RunUntil(20.0f, [&] { return controller.currentSceneState == props::SceneState::Motion; });
    // A fatal check, because timing the run from an earlier phase would make the results below
    // meaningless.
    ASSERT_EQ(controller.currentSceneState, props::SceneState::Motion);
    EXPECT_EQ(demo.Dummies(), 3);
    // Both halves must hold at once: a dead creature with dummies left, or the reverse, keeps
    // running to the limit. The checks below repeat each half, so a timeout shows which one was
    // not met.
    const float run =
        demo.RunUntil(180.0f, [&] { return creature.GetState() == props::State::Dead && demo.Dummies() == 0; });
    EXPECT_LT(run, 180.0f);
    EXPECT_EQ(creature.GetState(), props::State::Dead);
    EXPECT_EQ(demo.Dummies(), 0);
    const core::Vec3 end = creature.GetTransform().GetPosition();
    EXPECT_GT(end.z, 250.0f);
    EXPECT_LT(std::fabs(end.x), 9.0f) << "still between the course walls";
}

} // namespace
} // namespace sf::scenes
