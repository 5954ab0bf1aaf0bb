/*
 * Answers what a HUD role looks like from one constant table holding, for each role, an ordinary
 * look and a colour-blind safe one. The engine overload of LookOf reads the player's setting and
 * hands it to the plain overload, which searches the table and picks the set. Nothing is
 * remembered between calls, so a changed setting shows only once a caller asks again.
 */
#include "scenes/hud_palette.h"

#include "engine/core/engine.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"

#include <array>

namespace sf::scenes
{
namespace
{

struct RoleLooks
{
    // The key LookOf searches by, so the order of the rows matters only for the first one, its
    // fallback.
    HudRole role;
    HudLook usual;
    HudLook safe;
};

// The safe set keeps the logo orange for the player and builds the rest from hues that stay apart for every
// common colour deficiency (blue against orange, light against dark), so no pair leans on red against green.
constexpr std::array kLooks = {
    RoleLooks{HudRole::PlayerState,
              {{0.95f, 0.52f, 0.12f, 1.0f}, "\u25C6", "YOU"},
              {{0.95f, 0.55f, 0.05f, 1.0f}, "\u25C6", "YOU"}},
    RoleLooks{HudRole::EnemyMarker,
              {{0.86f, 0.16f, 0.30f, 1.0f}, "\u25B2", "ENEMY"},
              {{0.05f, 0.35f, 0.85f, 1.0f}, "\u25B2", "ENEMY"}},
    RoleLooks{HudRole::TargetLock,
              {{1.00f, 0.85f, 0.25f, 1.0f}, "\u25CE", "LOCK"},
              {{1.00f, 1.00f, 1.00f, 1.0f}, "\u25CE", "LOCK"}},
    RoleLooks{HudRole::HealthFull,
              {{0.16f, 0.62f, 0.33f, 1.0f}, "\u25A0", "OK"},
              {{0.35f, 0.75f, 0.95f, 1.0f}, "\u25A0", "OK"}},
    RoleLooks{HudRole::HealthLow,
              {{0.78f, 0.18f, 0.18f, 1.0f}, "\u25A1", "LOW"},
              {{0.55f, 0.20f, 0.00f, 1.0f}, "\u25A1", "LOW"}},
    RoleLooks{HudRole::Success,
              {{0.16f, 0.62f, 0.33f, 1.0f}, "\u2714", "DONE"},
              {{0.00f, 0.45f, 0.70f, 1.0f}, "\u2714", "DONE"}},
    RoleLooks{HudRole::Failure,
              {{0.78f, 0.18f, 0.18f, 1.0f}, "\u2716", "FAILED"},
              {{0.80f, 0.40f, 0.00f, 1.0f}, "\u2716", "FAILED"}},
    RoleLooks{HudRole::Warning,
              {{0.90f, 0.58f, 0.10f, 1.0f}, "\u26A0", "HURRY"},
              {{0.95f, 0.90f, 0.25f, 1.0f}, "\u26A0", "HURRY"}},
};

// Kept by hand beside kLooks: a new role needs an entry in both, or tables built from HudRoles()
// leave it out.
constexpr std::array kRoles = {HudRole::PlayerState, HudRole::EnemyMarker, HudRole::TargetLock, HudRole::HealthFull,
                               HudRole::HealthLow,   HudRole::Success,     HudRole::Failure,    HudRole::Warning};

} // namespace

HudLook LookOf(HudRole role, bool colourSafe)
{
    for (const RoleLooks& looks : kLooks)
    {
        if (looks.role == role)
        {
            return colourSafe ? looks.safe : looks.usual;
        }
    }
    // A role without a row gets the first row's usual look, the PlayerState orange, even when
    // colourSafe is set.
    return kLooks.front().usual;
}

HudLook LookOf(HudRole role, core::Engine& engine)
{
    return LookOf(role, engine.GetSettings().GetBool(core::kSettingColourSafeHud));
}

std::span<const HudRole> HudRoles()
{
    // The array has static storage, so the span stays valid for the whole run.
    return kRoles;
}

} // namespace sf::scenes
