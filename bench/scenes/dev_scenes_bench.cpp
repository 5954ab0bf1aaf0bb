// Frame costs of the development scenes, stepped headless with every engine module (null sound and drawing
// back-ends), and fixed-step costs of box pyramids of growing size on the physics module alone, with how far the
// worst box moved from where it was built (a standing pyramid stays within a few centimetres). Prints CSV; run
// through `make bench`. Figures are compared side by side in one run, never asserted.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/scenarios/box_pyramid.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using namespace sf;
using Clock = std::chrono::steady_clock;

constexpr int kSceneFrames = 600;
constexpr int kPyramidSteps = 500;

double MillisecondsSince(Clock::time_point start, int steps)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / steps;
}

void RunScene(std::string_view name)
{
    core::Engine engine;
    modules::InstallEngineModules(engine);
    scenes::dev::RegisterDevScenes(engine);
    if (!engine.LoadSceneNow(name))
    {
        std::fprintf(stderr, "dev_scenes_bench: no scene %.*s\n", static_cast<int>(name.size()), name.data());
        return;
    }
    // The frames measured are those of a running scene: its navigation mesh, built in the background, is in.
    if (const auto* navigation = engine.GetSubsystem<nav::NavigationSystem>())
    {
        navigation->WaitUntilTilesBuilt();
        engine.RunFrame(1.0f / 60.0f);
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kSceneFrames; ++i)
    {
        engine.RunFrame(1.0f / 60.0f);
    }
    std::printf("%.*s,%d,1,%.4f,,\n", static_cast<int>(name.size()), name.data(), kSceneFrames,
                MillisecondsSince(start, kSceneFrames));
}

void RunPyramid(int baseCount)
{
    core::Engine engine;
    modules::InstallEngineModules(engine, {.leftOut = modules::ModuleSet::AllExcept({modules::Module::Physics})});
    const scenes::dev::BoxPyramidDesc desc{.baseCount = baseCount};
    std::vector<core::Ref<physics::Rigidbody>> bodies;
    engine.RegisterScene("pyramid",
                         [&](core::SceneBuild& build)
                         {
                             (void)scenes::dev::BuildStage(build.GetScene());
                             const scenes::dev::DevLooks looks(build.GetScene());
                             for (core::GameObject* box : scenes::dev::BuildBoxPyramid(build.GetScene(), desc, looks))
                             {
                                 bodies.emplace_back(box->GetComponent<physics::Rigidbody>());
                             }
                         });
    (void)engine.LoadSceneNow("pyramid");
    const float step = engine.GetTime().fixedDeltaTime;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kPyramidSteps; ++i)
    {
        engine.RunFrame(step);
    }
    const double ms = MillisecondsSince(start, kPyramidSteps);
    float worst = 0.0f;
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        if (bodies[i])
        {
            worst = std::max(
                worst, glm::length(bodies[i]->GetPosition() - scenes::dev::BoxPyramidSlot(desc, static_cast<int>(i))));
        }
    }
    std::printf("pyramid-%d,%d,1,%.4f,%zu,%.4f\n", baseCount, kPyramidSteps, ms, bodies.size(), worst);
}

} // namespace

int main()
{
    std::printf("scene,steps,threads,ms/step,bodies,worst drift m\n");
    for (std::string_view name : {scenes::dev::kPhysicsStackScene, scenes::dev::kNavigationScene,
                                  scenes::dev::kAnimationScene, scenes::dev::kAudioScene, scenes::dev::kUiScene})
    {
        RunScene(name);
    }
    for (int base : {4, 6, 8, 10})
    {
        RunPyramid(base);
    }
    return 0;
}
