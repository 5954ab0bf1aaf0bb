// Frame cost of "The City 1" while the player drives the car through it: every engine module (null sound and
// drawing back-ends), the throttle held and the steering swung left and right each second. Prints CSV (scene,
// steps, threads, ms/step); run through `make bench`. Figures are compared side by side in one run, never asserted.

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
#include <cstdio>

namespace
{

using namespace sf;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 120;
constexpr int kDriveFrames = 1200;
constexpr float kFrame = 1.0f / 60.0f;

} // namespace

int main()
{
    core::Engine engine;
    modules::InstallEngineModules(engine);
    state::GlobalScripts::CurrLevelIndex = 5;
    scenes::RegisterScenes(engine);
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
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kDriveFrames; ++i)
    {
        // A slalom along the street: every three seconds a quarter second to the right, later as long to the left.
        const int phase = i % 180;
        if (phase == 0 || phase == 90)
        {
            input.QueueKey(phase == 0 ? core::Key::D : core::Key::A, true);
        }
        else if (phase == 15 || phase == 105)
        {
            input.QueueKey(phase == 15 ? core::Key::D : core::Key::A, false);
        }
        engine.RunFrame(kFrame);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kDriveFrames;
    // How far the car got, so that a run in which it did not drive is seen for what it is.
    const core::GameObject* car = engine.Find("car");
    const float metres = car != nullptr ? glm::length(car->GetTransform().GetPosition()) : 0.0f;
    std::printf("scene,steps,threads,ms/step,metres from the start\n");
    std::printf("The City 1 driving,%d,1,%.4f,%.1f\n", kDriveFrames, ms, static_cast<double>(metres));
    return 0;
}
