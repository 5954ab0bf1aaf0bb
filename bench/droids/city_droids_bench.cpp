// "The City 1" as the game loads it, with all twenty of its droids woken at once and hunting the player's car on the
// start crossing from their posts (their wake, notice and sight ranges stretched over the whole city; the car kept
// alive), stepped headless with every engine module (null sound and drawing back-ends) for 60 s of game time. Prints
// the same CSV as droid_arena_bench. Run through `make bench`; figures are compared, never asserted.

#include "droid_bench_run.h"

#include "droids/ai_sight.h"
#include "droids/sensing_sphere.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "level/env.h"
#include "scenes/city_droids.h"
#include "scenes/the_city_1.h"
#include "weapons/damage_manager.h"

#include <cstdio>
#include <limits>

namespace
{

using namespace sf;

constexpr float kCityWide = 1000.0f;

// Before the first frame, while every activator still waits for its first switch-on.
void WakeEveryDroid(core::Scene& scene)
{
    scene.ForEachObject(
        [](core::GameObject& object)
        {
            if (auto* sphere = object.GetComponent<Boltforge::IronMites::SensingSphere>())
            {
                sphere->radius = kCityWide;
            }
            if (auto* sight = object.GetComponent<Boltforge::IronMites::AISight>())
            {
                sight->rangeMax = kCityWide;
            }
            return true;
        },
        true);
}

} // namespace

int main()
{
    core::Engine engine;
    modules::InstallEngineModules(engine);
    // The middle crossing, so that runs compare with one another.
    scenes::RegisterTheCity1StartingAt(engine, 0);
    if (!engine.LoadSceneNow(scenes::kTheCity1))
    {
        std::fprintf(stderr, "city_droids_bench: the city did not load\n");
        return 1;
    }
    WakeEveryDroid(engine.GetActiveScene());
    engine.RunFrame(1.0f / 60.0f);
    core::GameObject* car = engine.GetActiveScene().FindWithTag("Player");
    auto* hitPoints = car != nullptr ? car->GetComponent<weapons::DamageManager>() : nullptr;
    if (hitPoints == nullptr)
    {
        std::fprintf(stderr, "city_droids_bench: the player's car has no hit points\n");
        return 1;
    }
    hitPoints->HP = std::numeric_limits<int32_t>::max(); // the hunt goes on for the whole run
    return bench::RunDroidBench(engine,
                                static_cast<int>(scenes::CityDroidPosts(level::CityStartPositions()[0]).size()));
}
