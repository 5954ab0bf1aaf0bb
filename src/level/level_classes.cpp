/*
 * Calls StaticClass on each script class in turn and discards the result, since the call is made
 * only for its side effect of building that class's table. A script class added later needs its
 * own line here to be reachable by name before one of its objects exists.
 */
#include "level/level_classes.h"

#include "level/developer_result_keys.h"
#include "level/env.h"
#include "level/game_dialogs_kr41.h"
#include "level/mission_fail.h"
#include "level/player_health.h"
#include "level/start_game.h"
#include "level/startmission_kr41.h"
#include "level/time_controller.h"
#include "state/developer_options.h"
#include "state/global_scripts.h"

namespace sf::level
{

void RegisterLevelClasses()
{
    (void)state::GlobalScripts::StaticClass();
    (void)state::DeveloperOptions::StaticClass();
    (void)TimeController::StaticClass();
    (void)GameDialogs_KR41::StaticClass();
    (void)DeveloperResultKeys::StaticClass();
    (void)MissionFail::StaticClass();
    (void)PlayerHealth::StaticClass();
    (void)env::StaticClass();
    (void)startmission_KR41::StaticClass();
    (void)Start_game::StaticClass();
}

} // namespace sf::level
