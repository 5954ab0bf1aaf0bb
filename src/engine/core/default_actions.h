#pragma once
// The game's input actions and their default controls, one row each with a keyboard/mouse and a gamepad list.
// Scripts name actions with these constants; the options screen shows and remaps the same rows.

#include "engine/core/input_actions.h"

#include <span>
#include <string_view>

namespace sf::core
{

inline constexpr std::string_view kActionHorizontal = "Horizontal"; ///< Axis: walk and fly left/right.
inline constexpr std::string_view kActionVertical = "Vertical";     ///< Axis: walk and fly forward/back.
inline constexpr std::string_view kActionFlyUp = "FlyUp";
inline constexpr std::string_view kActionFlyDown = "FlyDown";
/// The fly buttons: the stick's forward push lifts and lowers instead; all scripted thrust stops.
inline constexpr std::string_view kActionFlyAltitude = "FlyAltitude";
inline constexpr std::string_view kActionFlyStop = "FlyStop";
inline constexpr std::string_view kActionThrottle = "Throttle"; ///< Axis: drive forward (+) or reverse (-).
inline constexpr std::string_view kActionSteer = "Steer";       ///< Axis: steer left (-) or right (+).
inline constexpr std::string_view kActionBrake = "Brake";
inline constexpr std::string_view kActionHandbrake = "Handbrake";
inline constexpr std::string_view kActionTransformRobot = "TransformRobot";
inline constexpr std::string_view kActionTransformCar = "TransformCar";
inline constexpr std::string_view kActionTransformBike = "TransformBike";
inline constexpr std::string_view kActionTransformHelicopter = "TransformHelicopter";
inline constexpr std::string_view kActionTransformPlane = "TransformPlane";
inline constexpr std::string_view kActionFire1 = "Fire1";
inline constexpr std::string_view kActionFire2 = "Fire2";
inline constexpr std::string_view kActionWeaponSwitch = "WeaponSwitch";       ///< Axis: next (+) or previous (-).
inline constexpr std::string_view kActionOrbitHorizontal = "OrbitHorizontal"; ///< Axis: camera orbit, unbounded.
inline constexpr std::string_view kActionOrbitVertical = "OrbitVertical";     ///< Axis: camera orbit, unbounded.
/// The device back key: Escape and the pad's Back, both on the press.
inline constexpr std::string_view kActionBack = "Back";
/// The level's pause button and the pause panel's Resume.
inline constexpr std::string_view kActionPause = "Pause";
inline constexpr std::string_view kActionScreenshot = "Screenshot";
inline constexpr std::string_view kActionFullscreen = "Fullscreen";
inline constexpr std::string_view kActionControlsHelp = "ControlsHelp";
/// The development scenes' one button (throw, flip).
inline constexpr std::string_view kActionDevTrigger = "DevTrigger";
/// Developer shortcuts (F5-F10) of the gameplay scene: keyboard only, active with --developer.
inline constexpr std::string_view kActionDevSuccess = "DevSuccess";
inline constexpr std::string_view kActionDevFailure = "DevFailure";
inline constexpr std::string_view kActionDevGameOver = "DevGameOver";
inline constexpr std::string_view kActionDevHealthOffer = "DevHealthOffer";
inline constexpr std::string_view kActionDevNitroOffer = "DevNitroOffer";
inline constexpr std::string_view kActionDevLastSeconds = "DevLastSeconds";

/// Every action of the game with its default bindings.
[[nodiscard]] std::span<const ActionDesc> DefaultActionTable();

} // namespace sf::core
