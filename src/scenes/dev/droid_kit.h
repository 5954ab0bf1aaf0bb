#pragma once
// The droid arena's content: the droids' animator controllers (switching between "Base Layer.Inactive" and
// "Base Layer.Active", with rolling, walking and hovering parts), their effect templates (muzzle flashes, sparks,
// laser rays, rocket trails, explosions, burning debris) and one builder per droid kind. Each droid is a body with
// its motor, weapon, health and animator; an "AI" child with the controller, sight, notice sphere and behaviours;
// and an "Activator" child that parks the droid while the player is far. Main thread only, while building a scene.

#include "engine/core/math.h"

#include <span>
#include <string_view>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core

namespace sf::scenes::dev
{

/// The droid kinds of the arena.
enum class DroidKind
{
    HoverGatling,  ///< Flies at the player and fires a two-barrel gatling gun.
    TurretLaser,   ///< A turret whose head (a separately damageable part) burns with a laser.
    WheelerMelee,  ///< Rolls up to the player and strikes.
    WalkerRockets, ///< Walks on the navigation mesh and launches homing rockets.
    Patroller,     ///< A wheeled gatling droid that patrols a drawn route while it has not seen the player.
};

/// Where a droid stands and how far it notices and wakes.
struct DroidPost
{
    std::string_view name;
    DroidKind kind = DroidKind::HoverGatling;
    core::Vec3 position{0.0f};
    float yawDeg = 0.0f;
    float noticeRadius = 14.0f;          ///< The controller's sensing sphere: the player coming into it is spotted.
    float activateRadius = 22.0f;        ///< The activator's sphere: the droid is parked while the player is outside.
    std::span<const core::Vec3> route{}; ///< A patroller's route from its post (a 10 m square when empty).
};

/// Builds one droid at its post, its body tagged "Droid"; returns the body.
core::GameObject& BuildDroid(core::Scene& scene, const DroidPost& post);

/// The player substitute: tagged "Player", steered by DemoPlayer and its DemoMotor, with 2000 hit points and a gun
/// that "Fire2" fires at the nearest droid in reach.
core::GameObject& BuildSubstitute(core::Scene& scene, const core::Vec3& position);

} // namespace sf::scenes::dev
