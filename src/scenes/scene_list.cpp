#include "scenes/scene_list.h"

#include "engine/core/engine.h"
#include "frontend/frontend_classes.h"
#include "level/level_classes.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/frontend_kit.h"
#include "scenes/frontend_scenes.h"
#include "scenes/the_city_1.h"

#include <string>
#include <vector>

namespace sf::scenes
{

void RegisterScenes(core::Engine& engine)
{
    // Class tables first: scene files, bindings and the --level option reach scripts by name.
    level::RegisterLevelClasses();
    frontend::RegisterFrontendClasses();

    RegisterSplash(engine);
    RegisterMainMenu(engine);
    RegisterShowroom(engine);
    RegisterLevelSelection(engine);
    RegisterLevelScreens(engine);
    RegisterTheCity1(engine);
    dev::RegisterDevScenes(engine);

    // Build numbers, in order: "Splash", "MainMenu3", "vehicleSelection", "LevelSelection", "Levels1", "Levels2",
    // "Levels3", "Levels4", "The City 1". The front-end screens take their places ahead of the gameplay scene as
    // they are written; the front end relies on the numbers (1 is the main menu, 3 the category screen).
    std::vector<std::string> buildList = {
        std::string(front::kSplashScene),
        std::string(front::kMainMenuScene),
        std::string(front::kShowroomScene),
        std::string(front::kLevelSelectionScene),
        front::LevelScreenName(1),
        front::LevelScreenName(2),
        front::LevelScreenName(3),
        front::LevelScreenName(4),
        std::string(kTheCity1),
    };
    engine.SetBuildList(std::move(buildList));
}

} // namespace sf::scenes
