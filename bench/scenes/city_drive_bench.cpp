// Frame cost of "The City 1" while the player drives the car through it: every engine module (null sound and
// drawing back-ends), the throttle held and the steering swung gently from side to side down the main street. Prints
// CSV (scene, steps, threads, ms/step); run through `make bench`. Figures are compared side by side in one run, never
// asserted.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/modules/engine_modules.h"
#include "level/game_dialogs_kr41.h"
#include "scenes/scene_list.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{

using namespace sf;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 120;
constexpr int kDriveFrames = 540; // nine seconds: the street ends at the edge of the city
constexpr float kFrame = 1.0f / 60.0f;

} // namespace

int main()
{
    core::Engine engine;
    modules::InstallEngineModules(engine);
    state::GlobalScripts::CurrLevelIndex = 5;
    scenes::RegisterScenes(engine);
    scenes::RegisterTheCity1StartingAt(engine, 0); // on the main street
    if (!engine.LoadSceneNow(scenes::kTheCity1))
    {
        std::fprintf(stderr, "city_drive_bench: the scene %s did not build\n", scenes::kTheCity1.data());
        return 1;
    }
    if (auto* camera = engine.FindWithTag("MainCamera"))
    {
        camera->GetComponent<level::GameDialogs_KR41>()->ShowUI();
    }
    core::Input& input = engine.GetInput();
    input.QueueKey(core::Key::W, true);
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        engine.RunFrame(kFrame);
    }
    const core::GameObject* car = engine.Find("car");
    if (car == nullptr)
    {
        std::fprintf(stderr, "city_drive_bench: the scene has no car\n");
        return 1;
    }
    core::Vec3 last = car->GetTransform().GetPosition();
    float metres = 0.0f;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kDriveFrames; ++i)
    {
        // A gentle weave down the street: the steering swings from side to side every two seconds.
        const float phase = static_cast<float>(i) * kFrame * core::kPi;
        input.SetVirtualAxis("Steer", 0.06f * std::cos(phase));
        engine.RunFrame(kFrame);
        metres += glm::length(car->GetTransform().GetPosition() - last);
        last = car->GetTransform().GetPosition();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kDriveFrames;
    // How far the car drove, so that a run in which it stood against a wall is seen for what it is.
    std::printf("scene,steps,threads,ms/step,metres driven\n");
    std::printf("The City 1 driving,%d,1,%.4f,%.1f\n", kDriveFrames, ms, static_cast<double>(metres));
    return 0;
}
