// Twenty droids (four of each kind) on a ring round the arena's player substitute, all awake and attacking it, stepped
// headless with every engine module (null sound and drawing back-ends) for 60 s of game time. Prints CSV: game
// seconds, wall seconds, the speed as a multiple of real time and the mean frame cost. Run through `make bench`;
// figures are compared, never asserted.

#include "droid_bench_run.h"

#include "droids/health.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/droid_kit.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace sf;

constexpr int kDroids = 20;
constexpr float kRingRadius = 16.0f;

constexpr scenes::dev::DroidKind kKinds[] = {scenes::dev::DroidKind::HoverGatling, scenes::dev::DroidKind::TurretLaser,
                                             scenes::dev::DroidKind::WheelerMelee,
                                             scenes::dev::DroidKind::WalkerRockets, scenes::dev::DroidKind::Patroller};

void BuildRing(core::Scene& scene, std::vector<std::string>& names)
{
    (void)scenes::dev::BuildStage(scene, {.groundSize = 120.0f});
    core::GameObject& substitute = scenes::dev::BuildSubstitute(scene, core::Vec3(0.0f, 0.8f, 0.0f));
    auto* health = substitute.GetComponent<Boltforge::IronMites::Health>();
    health->invincible = true; // the fight goes on for the whole run
    for (int i = 0; i < kDroids; ++i)
    {
        const float angle = 2.0f * core::kPi * static_cast<float>(i) / static_cast<float>(kDroids);
        const auto kind = kKinds[i % 5];
        const float height = kind == scenes::dev::DroidKind::HoverGatling ? 1.5f : 0.0f;
        names.push_back("Droid " + std::to_string(i));
        (void)scenes::dev::BuildDroid(
            scene, {.name = names.back(),
                    .kind = kind,
                    .position = core::Vec3(std::cos(angle) * kRingRadius, height, std::sin(angle) * kRingRadius),
                    .yawDeg = -glm::degrees(angle) - 90.0f,
                    .noticeRadius = 24.0f,
                    .activateRadius = 30.0f});
    }
}

} // namespace

int main()
{
    core::Engine engine;
    modules::InstallEngineModules(engine);
    scenes::dev::RegisterDevScenes(engine);
    std::vector<std::string> names;
    names.reserve(kDroids);
    engine.RegisterScene("droid-ring", [&names](core::SceneBuild& build) { BuildRing(build.GetScene(), names); });
    if (!engine.LoadSceneNow("droid-ring"))
    {
        std::fprintf(stderr, "droid_arena_bench: the ring did not load\n");
        return 1;
    }
    return bench::RunDroidBench(engine, kDroids);
}
