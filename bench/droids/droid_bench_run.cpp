/*
 * Steps a scene the caller has already loaded through a fixed number of equal frames, as fast as
 * the machine allows. The clock covers only those frames: waiting for navigation comes before it
 * and counting attackers after it.
 */
#include "droid_bench_run.h"

#include "droids/ai.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/navigation_system.h"

#include <chrono>
#include <cstdio>

namespace sf::bench
{
namespace
{

using Clock = std::chrono::steady_clock;

constexpr float kGameSeconds = 60.0f;
constexpr float kFrame = 1.0f / 60.0f;

int CountAttacking(const core::Scene& scene)
{
    int attacking = 0;
    scene.ForEachObject(
        [&attacking](core::GameObject& object)
        {
            const auto* ai = object.GetComponent<Boltforge::IronMites::AI>();
            // An object without an AI adds nothing.
            attacking += ai != nullptr && ai->IsAttacking() ? 1 : 0;
            return true;
        },
        false);
    return attacking;
}

} // namespace

int RunDroidBench(core::Engine& engine, int droids)
{
    // An engine without navigation skips the wait.
    if (const auto* navigation = engine.GetSubsystem<nav::NavigationSystem>())
    {
        navigation->WaitUntilTilesBuilt();
    }
    const int frames = static_cast<int>(kGameSeconds / kFrame);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i)
    {
        engine.RunFrame(kFrame);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("droids,attacking at end,game s,wall s,x real time,ms/frame\n");
    // A wall time of 6 s prints as 10.0 times real time.
    std::printf("%d,%d,%.1f,%.3f,%.1f,%.4f\n", droids, CountAttacking(engine.GetActiveScene()), kGameSeconds, wall,
                kGameSeconds / wall, 1000.0 * wall / frames);
    return 0;
}

} // namespace sf::bench
