#include "scenes/scene_list.h"

#include "engine/core/engine.h"
#include "frontend/frontend_classes.h"
#include "level/level_classes.h"
#include "player/player_classes.h"
#include "scenes/controls_help.h"
#include "scenes/demonstration_scene.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/frontend_kit.h"
#include "scenes/frontend_scenes.h"
#include "scenes/the_city_1.h"
#include "weapons/weapon_classes.h"

#include <string>
#include <vector>

namespace sf::scenes
{

void RegisterScenes(core::Engine& engine)
{
    // Class tables first: scene files, bindings and the --level option reach scripts by name.
    level::RegisterLevelClasses();
    frontend::RegisterFrontendClasses();
    player::RegisterPlayerClasses();
    weapons::RegisterWeaponClasses();

    RegisterSplash(engine);
    RegisterMainMenu(engine);
    RegisterShowroom(engine);
    RegisterLevelSelection(engine);
    RegisterLevelScreens(engine);
    RegisterTheCity1(engine);
    RegisterDemonstration(engine);
    dev::RegisterDevScenes(engine);
    InstallControlsHelp(engine);

    // Build numbers: the front end relies on them (1 is the main menu, 2 the showroom, 3 the category screen,
    // 4 to 7 the level screens of categories 1 to 4).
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
