// "droid-arena": one droid of each kind at its own post on open ground, at least 25 m clear all round: a hovering
// gatling droid, a laser turret whose head is a separate part, a wheeled melee droid, a walking rocket launcher on the
// navigation mesh and a wheeled gatling droid patrolling a drawn route. The player substitute in the middle is
// steered with the movement keys or stick, or sent to the ground point under a click; the camera follows it.

#include "droids/ai.h"
#include "droids/ai_activator.h"
#include "droids/demo_player.h"
#include "droids/health.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/droid_kit.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <fmt/format.h>

#include <array>
#include <string>

namespace sf::scenes::dev
{
namespace
{

using core::Vec3;
namespace droids = Boltforge::IronMites;

constexpr std::array<DroidPost, 5> kPosts = {{
    {.name = "Hover Gatling", .kind = DroidKind::HoverGatling, .position = Vec3(-45.0f, 1.5f, 0.0f), .yawDeg = 90.0f},
    {.name = "Laser Turret", .kind = DroidKind::TurretLaser, .position = Vec3(45.0f, 0.0f, 0.0f), .yawDeg = -90.0f},
    {.name = "Wheeled Melee", .kind = DroidKind::WheelerMelee, .position = Vec3(0.0f, 0.0f, 45.0f), .yawDeg = 180.0f},
    {.name = "Rocket Walker", .kind = DroidKind::WalkerRockets, .position = Vec3(0.0f, 0.0f, -45.0f), .yawDeg = 0.0f},
    {.name = "Patroller", .kind = DroidKind::Patroller, .position = Vec3(45.0f, 0.0f, 45.0f), .yawDeg = 90.0f},
}};

/// One word for what a droid is doing.
std::string StateOf(const core::Ref<core::GameObject>& body)
{
    if (!body)
    {
        return "destroyed";
    }
    const auto* health = body->GetComponent<droids::DroidHealth>();
    const auto* ai = body->GetComponentInChildren<droids::AI>(true);
    if (health == nullptr || ai == nullptr)
    {
        return "?";
    }
    if (health->dead)
    {
        return "destroyed";
    }
    const char* doing = !body->IsActiveInHierarchy() ? "parked"
                        : ai->IsAttacking()          ? "attacking"
                        : ai->IsReturning()          ? "lost track"
                                                     : "waiting";
    return fmt::format("{} {:.0f}", doing, health->health);
}

} // namespace

void BuildDroidArenaScene(core::Scene& scene)
{
    const Stage stage = BuildStage(
        scene,
        {.cameraPosition = Vec3(0.0f, 16.0f, -20.0f), .cameraTarget = Vec3(0.0f, 1.0f, 0.0f), .groundSize = 160.0f});
    core::GameObject& substitute = BuildSubstitute(scene, Vec3(0.0f, 0.8f, 0.0f));
    std::array<core::Ref<core::GameObject>, kPosts.size()> bodies;
    for (size_t i = 0; i < kPosts.size(); ++i)
    {
        bodies[i] = &BuildDroid(scene, kPosts[i]);
    }
    if (stage.camera != nullptr)
    {
        stage.camera->AddComponent<droids::DemoCamera>()->target = &substitute;
    }
    const Overlay overlay = CreateOverlay(scene, "Droid arena",
                                          "Arrows, WASD or the stick move; click the ground to run there. "
                                          "Each droid wakes when you come near and fights until it loses you.");
    FollowStatus(overlay,
                 [bodies]
                 {
                     std::string line;
                     for (size_t i = 0; i < kPosts.size(); ++i)
                     {
                         line += fmt::format("{}{}: {}", i == 0 ? "" : "   ", kPosts[i].name, StateOf(bodies[i]));
                     }
                     return line;
                 });
}

} // namespace sf::scenes::dev
