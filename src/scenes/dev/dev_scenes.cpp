/*
 * Ties each development scene's name to a builder function and hands the pairs to the engine. The
 * script and droid classes are registered first, then one table is walked in a single loop, so
 * adding a scene takes one more row.
 */
#include "scenes/dev/dev_scenes.h"

#include "droids/droid_classes.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/render_test_scene.h"

#include <string>

namespace sf::scenes::dev
{

namespace
{
void BuildRenderTestWithOverlay(core::Scene& scene)
{
    BuildRenderTestScene(scene);
    AddRenderTestOverlay(scene);
}
} // namespace

void RegisterDevScenes(core::Engine& engine)
{
    RegisterDevClasses();
    Boltforge::IronMites::RegisterDroidClasses();
    const struct
    {
        std::string_view name;
        void (*build)(core::Scene&);
    } scenes[] = {
        {kRenderTestScene, &BuildRenderTestWithOverlay},
        {kRenderTestShortName, &BuildRenderTestWithOverlay},
        {kPhysicsStackScene, &BuildPhysicsStackScene},
        {kNavigationScene, &BuildNavigationScene},
        {kAnimationScene, &BuildAnimationScene},
        {kAudioScene, &BuildAudioScene},
        {kUiScene, &BuildUiScene},
        {kDroidArenaScene, &BuildDroidArenaScene},
    };
    for (const auto& entry : scenes)
    {
        // Name and function pointer are copied into the string and the lambda, because the table
        // is a local that is gone once this function returns.
        engine.RegisterScene(std::string(entry.name),
                             [build = entry.build](core::SceneBuild& b) { build(b.GetScene()); });
    }
}

} // namespace sf::scenes::dev
