// The renderer's own share of a frame of "The City 1" on the main thread, where a software rasteriser also shades
// the vertices: collecting the frame's draws from the scene and planning it (culling, detail ranges, lights, the
// shadow's casters) for a 1280x720 window, while the car drives down the main street, and what each camera draws.
// Headless (null drawing back-end). Prints CSV; run through `make bench`. Figures are compared side by side in one
// run, never asserted.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/asset_cache.h"
#include "engine/render/frame_plan.h"
#include "engine/render/render_system.h"
#include "level/game_dialogs_kr41.h"
#include "scenes/scene_list.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace sf;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 120;
constexpr int kRepeats = 200;
constexpr float kFrame = 1.0f / 60.0f;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Where the main camera's opaque draws and triangles go, by mesh name (largest share first), as CSV after a blank
/// line.
void PrintMeshShares(const render::RenderFrame& frame, const render::AssetCache& assets)
{
    const render::FramePlan plan = render::PlanFrame(frame, assets, 1280, 720);
    // The main camera is the one that draws the most (the minimap draws a corner of the city).
    const auto main = std::max_element(plan.passes.begin(), plan.passes.end(),
                                       [](const auto& a, const auto& b) { return a.opaque.size() < b.opaque.size(); });
    if (main == plan.passes.end())
    {
        return;
    }
    std::map<std::string, std::pair<size_t, size_t>> shares; // draws, triangles
    for (const render::PlannedDraw& planned : main->opaque)
    {
        const render::MeshDraw& d = frame.draws[planned.drawIndex];
        const render::Mesh* mesh = assets.GetMesh(d.mesh);
        auto& [draws, triangles] = shares[mesh->name.empty() ? "(unnamed)" : mesh->name];
        ++draws;
        triangles += mesh->data.GetRange(d.subMesh, d.chunk).indexCount / 3;
    }
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> sorted(shares.begin(), shares.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    std::printf("\nmesh,draws,triangles\n");
    for (const auto& [name, share] : sorted)
    {
        std::printf("%s,%zu,%zu\n", name.c_str(), share.first, share.second);
    }
    std::printf("\n");
}

/// What each camera draws (planned draws before batching, and their triangles), as CSV after a blank line; the
/// cameras that see only some layers (the minimap) also as they would if they saw every layer, as the minimap did when
/// it drew the city a second time.
void PrintCameraShares(render::RenderFrame frame, const render::AssetCache& assets)
{
    const auto print = [&](const char* what)
    {
        const render::FramePlan plan = render::PlanFrame(frame, assets, 1280, 720);
        for (const render::CameraPass& pass : plan.passes)
        {
            size_t triangles = 0;
            for (const auto* list : {&pass.opaque, &pass.transparent})
            {
                for (const render::PlannedDraw& planned : *list)
                {
                    const render::MeshDraw& d = frame.draws[planned.drawIndex];
                    triangles += assets.GetMesh(d.mesh)->data.GetRange(d.subMesh, d.chunk).indexCount / 3;
                }
            }
            std::printf("%u,%s,%zu,%zu\n", pass.cameraIndex, what, pass.opaque.size() + pass.transparent.size(),
                        triangles);
        }
    };
    std::printf("\ncamera,layers,draws,triangles\n");
    print("own");
    for (render::CameraView& camera : frame.cameras)
    {
        camera.cullingMask = ~0u;
    }
    print("all");
}

} // namespace

int main()
{
    core::Engine engine;
    modules::InstallEngineModules(engine);
    scenes::RegisterScenes(engine);
    std::printf("level,collected_draws,camera_draws,shadow_casters,collect_ms,plan_ms\n");
    // A day and a dusk level: the dusk one has its street lights on.
    for (const int level : {0, 5})
    {
        state::GlobalScripts::CurrLevelIndex = level;
        if (!engine.LoadSceneNow(scenes::kTheCity1))
        {
            std::fprintf(stderr, "plan_frame_bench: the scene %s did not build\n", scenes::kTheCity1.data());
            return 1;
        }
        if (auto* camera = engine.FindWithTag("MainCamera"))
        {
            camera->GetComponent<level::GameDialogs_KR41>()->ShowUI();
        }
        engine.GetInput().QueueKey(core::Key::W, true);
        for (int i = 0; i < kWarmUpFrames; ++i)
        {
            engine.RunFrame(kFrame);
        }
        render::RenderSystem* render = engine.GetSubsystem<render::RenderSystem>();
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kRepeats; ++i)
        {
            (void)render->CollectFrame();
        }
        const double collectMs = MillisecondsSince(start) / kRepeats;
        const render::RenderFrame& frame = render->CollectFrame();
        size_t cameraDraws = 0;
        size_t casters = 0;
        start = Clock::now();
        for (int i = 0; i < kRepeats; ++i)
        {
            const render::FramePlan plan = render::PlanFrame(frame, render->GetAssets(), 1280, 720);
            cameraDraws = 0;
            for (const render::CameraPass& pass : plan.passes)
            {
                cameraDraws += pass.opaque.size() + pass.transparent.size();
            }
            casters = plan.shadow.casters.size();
        }
        const double planMs = MillisecondsSince(start) / kRepeats;
        std::printf("%d,%zu,%zu,%zu,%.3f,%.3f\n", level, frame.draws.size(), cameraDraws, casters, collectMs, planMs);
        PrintMeshShares(frame, render->GetAssets());
        PrintCameraShares(frame, render->GetAssets());
        engine.GetInput().QueueKey(core::Key::W, false);
    }
    return 0;
}
