/*
 * Calls StaticClass on each front-end script class so that its table is built up front instead of
 * on first use. The single function here creates no script objects and keeps no state of its own;
 * the tables belong to the classes.
 */
#include "frontend/frontend_classes.h"

#include "frontend/ads_initializer.h"
#include "frontend/camera_controller.h"
#include "frontend/focus_ring.h"
#include "frontend/keyboard_focus.h"
#include "frontend/level_selection_kr41.h"
#include "frontend/locked_hint.h"
#include "frontend/main_menu_kr41.h"
#include "frontend/mission3_selection_kr42.h"
#include "frontend/mission4_selection_kr43.h"
#include "frontend/mission_one_selection_kr41.h"
#include "frontend/mission_two_selection_kr41.h"
#include "frontend/option_label.h"
#include "frontend/options_menu.h"
#include "frontend/pop_up.h"
#include "frontend/privacypolicy.h"
#include "frontend/rate_more_apps.h"
#include "frontend/show_banner.h"
#include "frontend/showroom_peers.h"
#include "frontend/splash_screen.h"
#include "frontend/sprite_change.h"

namespace sf::frontend
{

// The calls matter for their effect, and the cast to void marks the returned table as deliberately
// dropped. A new front-end script needs its header included above and a line here; without them
// nothing in this function builds its table, and a button binding that names the class could come
// too early to find it.
void RegisterFrontendClasses()
{
    (void)SplashScreen::StaticClass();
    (void)MainMenu_KR41::StaticClass();
    (void)RateMoreApps::StaticClass();
    (void)privacypolicy::StaticClass();
    (void)CameraController::StaticClass();
    (void)ShowroomTurntable::StaticClass();
    (void)ShowroomNamePlate::StaticClass();
    (void)SliderPercentLabel::StaticClass();
    (void)LevelSelection_KR41::StaticClass();
    (void)MissionOneSelection_KR41::StaticClass();
    (void)MissionTwoSelection_KR41::StaticClass();
    (void)Mission3Selection_KR42::StaticClass();
    (void)Mission4Selection_KR43::StaticClass();
    (void)AdsInitializer::StaticClass();
    (void)ShowBanner::StaticClass();
    (void)SpriteChange::StaticClass();
    (void)PopUp::StaticClass();
    (void)KeyboardFocus::StaticClass();
    (void)FocusRing::StaticClass();
    (void)LockedHint::StaticClass();
    (void)OptionsMenu::StaticClass();
    (void)OptionLabel::StaticClass();
}

} // namespace sf::frontend
