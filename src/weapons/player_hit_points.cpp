/*
 * Bridges the player's current form and the level's health component. Update finds the form
 * through the "controls" object, carries hit points over on a change of form, then moves this
 * object to the form and writes the scaled health.
 */
#include "weapons/player_hit_points.h"

#include "engine/core/game_object.h"
#include "level/player_health.h"
#include "player/robo_transform_controler_kr41.h"
#include "weapons/damage_manager.h"
#include "weapons/tagged.h"

#include <algorithm>

namespace sf::weapons
{

SF_DEFINE_CLASS(PlayerHitPoints)

void PlayerHitPoints::Describe(Builder& /*c*/) {}

void PlayerHitPoints::Update()
{
    auto* health = GetGameObject().GetComponent<level::PlayerHealth>();
    const auto* controller = FindOnTagged<player::RoboTransformControler_KR41>(*this, "controls");
    core::GameObject* form = controller != nullptr ? controller->getcurrent_objplayer() : nullptr;
    auto* hitPoints = form != nullptr ? form->GetComponent<DamageManager>() : nullptr;
    if (health == nullptr || hitPoints == nullptr)
    {
        return;
    }
    // This must come before the value is saved below, or the new form's full 2000 would replace
    // the amount carried. With 1200 left, the new form gets 1200 and the bar reads 60. A form
    // already destroyed is not refilled.
    if (m_form && m_form.Get() != form && hitPoints->IsArmed())
    {
        hitPoints->HP = m_hitPoints;
    }
    m_form = form;
    m_hitPoints = hitPoints->HP;
    GetTransform().SetPosition(form->GetTransform().GetPosition());
    const float full = static_cast<float>(HitPointsForTag("Player"));
    health->currentHealth = 100.0f * static_cast<float>(std::max(hitPoints->HP, 0)) / full;
}

} // namespace sf::weapons
