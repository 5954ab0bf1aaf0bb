/*
 * Registers the shared static fields in the class table under their own names, so access by name
 * reaches the same storage that C++ code uses.
 */
#include "state/global_scripts.h"

namespace sf::state
{

SF_DEFINE_CLASS(GlobalScripts)

void GlobalScripts::Describe(Builder& c)
{
    c.Static("mainmenu_checkbt", &GlobalScripts::mainmenu_checkbt);
    c.Static("gameState", &GlobalScripts::gameState);
    c.Static("damage_player", &GlobalScripts::damage_player);
    c.Static("HeadShot", &GlobalScripts::HeadShot);
    c.Static("DimndCount", &GlobalScripts::DimndCount);
    c.Static("CurrLevelIndex", &GlobalScripts::CurrLevelIndex);
    c.Static("currIndex", &GlobalScripts::currIndex);
}

} // namespace sf::state
