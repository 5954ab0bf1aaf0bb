/*
 * Holds the constant table that ties each action name to its kind, its context and its default
 * keyboard/mouse and pad controls, and hands it out as a read-only view. Control lists are plain
 * text here: commas part alternatives, and a slash pairs the two ends of an axis, negative first,
 * so "down/up, s/w" makes s reverse and w forward for Throttle. Within one context no control
 * appears twice. Space, for example, serves FlyUp, Handbrake and DevTrigger, which sit in three
 * different contexts. A control given to a new Global row must therefore be unused in every
 * context.
 */
#include "engine/core/default_actions.h"

#include <array>

namespace sf::core
{
namespace
{

using enum ActionKind;
using enum ActionContext;

// The same keys walk the robot and drive the car: Steering and Driving are never read together, so they may share
// controls, and so may the development scenes; Global actions share none. The pad's Start opens the controls help, so
// pausing on the pad is its Back.
constexpr std::array kDefaultActions = {
    ActionDesc{kActionHorizontal, Axis, Steering, true, "left/right, a/d", "pad_left_x"},
    ActionDesc{kActionVertical, Axis, Steering, true, "down/up, s/w", "pad_left_y"},
    ActionDesc{kActionFlyUp, Button, Steering, false, "space", "pad_right_trigger"},
    ActionDesc{kActionFlyDown, Button, Steering, false, "left_shift", "pad_left_trigger"},
    ActionDesc{kActionFlyAltitude, Button, Steering, false, "r", "pad_b"},
    ActionDesc{kActionFlyStop, Button, Steering, false, "t", "pad_a"},
    ActionDesc{kActionThrottle, Axis, Driving, true, "down/up, s/w", "pad_left_trigger/pad_right_trigger"},
    ActionDesc{kActionSteer, Axis, Driving, true, "left/right, a/d", "pad_left_x"},
    ActionDesc{kActionBrake, Button, Driving, false, "left_control", "pad_b"},
    ActionDesc{kActionHandbrake, Button, Driving, false, "space", "pad_a"},
    ActionDesc{kActionTransformRobot, Button, Global, false, "1", "pad_y"},
    ActionDesc{kActionTransformCar, Button, Global, false, "2", "pad_dpad_up"},
    ActionDesc{kActionTransformBike, Button, Global, false, "3", "pad_dpad_right"},
    ActionDesc{kActionTransformHelicopter, Button, Global, false, "4", "pad_dpad_down"},
    ActionDesc{kActionTransformPlane, Button, Global, false, "5", "pad_dpad_left"},
    ActionDesc{kActionFire1, Button, Global, false, "mouse_left, f", "pad_right_shoulder"},
    ActionDesc{kActionFire2, Button, Global, false, "mouse_right, g", "pad_left_shoulder"},
    ActionDesc{kActionWeaponSwitch, Axis, Global, false, "q/e, wheel", "pad_x"},
    ActionDesc{kActionOrbitHorizontal, Axis, Global, false, "mouse_x", "pad_right_x"},
    ActionDesc{kActionOrbitVertical, Axis, Global, false, "mouse_y", "pad_right_y"},
    ActionDesc{kActionBack, Button, Global, false, "escape", "pad_back"},
    ActionDesc{kActionPause, Button, Global, false, "p", ""},
    ActionDesc{kActionScreenshot, Button, Global, false, "f12", "pad_right_stick"},
    ActionDesc{kActionFullscreen, Button, Global, false, "f11", "pad_guide"},
    ActionDesc{kActionControlsHelp, Button, Global, false, "f1", "pad_start"},
    ActionDesc{kActionDevTrigger, Button, Development, false, "space", "pad_a"},
    ActionDesc{kActionDevSuccess, Button, Global, false, "f5", ""},
    ActionDesc{kActionDevFailure, Button, Global, false, "f6", ""},
    ActionDesc{kActionDevGameOver, Button, Global, false, "f7", ""},
    ActionDesc{kActionDevHealthOffer, Button, Global, false, "f8", ""},
    ActionDesc{kActionDevNitroOffer, Button, Global, false, "f9", ""},
    ActionDesc{kActionDevLastSeconds, Button, Global, false, "f10", ""},
};

} // namespace

// The span points straight at the constant array, which lasts as long as the program, so callers
// may keep it and nothing is copied. Rows come in the order written above, and the length follows
// the number of rows, so adding one needs no count changed.
std::span<const ActionDesc> DefaultActionTable()
{
    return kDefaultActions;
}

} // namespace sf::core
