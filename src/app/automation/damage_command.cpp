/*
 * Reads a damage type from text and applies one synthetic hit to an object's health. DeliverDamage
 * checks the amount and finds the health before it builds the record, so a refused call leaves the
 * target untouched. The hit is placed at the target and points away from the player where there is
 * one.
 */
#include "app/automation/damage_command.h"

#include "droids/health.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_system.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace sf::app
{
namespace
{
using Boltforge::IronMites::DamageType;

constexpr double kMostDamage = 1.0e6;
// The order matters: an entry's index is cast straight to DamageType, so "bullet" and "2" both
// give the value 2.
constexpr std::array<std::string_view, 5> kTypeNames = {"none", "melee", "bullet", "laser", "explosion"};
} // namespace

std::optional<DamageType> ParseDamageType(std::string_view word)
{
    std::string lower(word);
    // The unsigned char parameter is needed because std::tolower is undefined for negative char
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (size_t i = 0; i < kTypeNames.size(); ++i)
    {
        if (lower == kTypeNames[i] || lower == std::to_string(i))
        {
            return static_cast<DamageType>(i);
        }
    }
    return std::nullopt;
}

DamageOutcome DeliverDamage(core::GameObject& target, double amount, DamageType type)
{
    namespace droids = Boltforge::IronMites;
    // The finite test is not redundant: NaN compares false with both bounds and would otherwise
    // pass.
    if (!std::isfinite(amount) || amount < 0.0 || amount > kMostDamage)
    {
        return {.error = "AMOUNT must be a number from 0 to 1000000", .dead = false};
    }
    droids::IHealth* health = droids::HealthOn(target);
    if (health == nullptr)
    {
        return {.error = "no health on \"" + target.GetPath() + "\"", .dead = false};
    }
    const core::Vec3 at = target.GetTransform().GetPosition();
    physics::ColliderHit hit;
    hit.point = at;
    hit.normal = core::Vec3(0.0f, 1.0f, 0.0f);
    core::GameObject* player = target.GetEngine().FindWithTag("Player");
    core::Vec3 direction(0.0f, -1.0f, 0.0f);
    if (player != nullptr && player != &target)
    {
        const core::Vec3 d = at - player->GetTransform().GetPosition();
        // With the player at (0,0,0) and the target at (3,0,4) this gives (0.6,0,0.8). At the same
        // position the length is zero and cannot be normalised, so the downward default stays.
        direction = glm::dot(d, d) > 0.0f ? glm::normalize(d) : direction;
    }
    health->OnDamage(droids::DamageInfo(type, static_cast<float>(amount), direction, hit, player));
    return {.error = {}, .dead = health->Dead()};
}

} // namespace sf::app
