#include "scenes/scene_list.h"

#include "engine/core/engine.h"
#include "level/level_classes.h"
#include "scenes/the_city_1.h"

#include <string>
#include <vector>

namespace sf::scenes
{

void RegisterScenes(core::Engine& engine)
{
    // Class tables first: scene files, bindings and the --level option reach scripts by name.
    level::RegisterLevelClasses();

    RegisterTheCity1(engine);

    // Build numbers, in order: "Splash", "MainMenu3", "vehicleSelection", "LevelSelection", "Levels1", "Levels2",
    // "Levels3", "Levels4", "The City 1". The front-end screens take their places ahead of the gameplay scene as
    // they are written; the front end relies on the numbers (1 is the main menu, 3 the category screen).
    std::vector<std::string> buildList = {
        std::string(kTheCity1),
    };
    engine.SetBuildList(std::move(buildList));
}

} // namespace sf::scenes
