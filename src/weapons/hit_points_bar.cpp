/*
 * Shows the neighbouring DamageManager's hit points as a fraction of the full amount for the
 * object's tag, read anew in Update.
 */
#include "weapons/hit_points_bar.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "weapons/damage_manager.h"

#include <algorithm>

namespace sf::weapons
{

SF_DEFINE_CLASS(HitPointsBar)

void HitPointsBar::Describe(Builder& c)
{
    c.Field("bar", &HitPointsBar::bar);
}

void HitPointsBar::Update()
{
    const auto* hitPoints = GetGameObject().GetComponent<DamageManager>();
    if (hitPoints == nullptr || !bar)
    {
        return;
    }
    const float full = static_cast<float>(HitPointsForTag(GetGameObject().GetTag()));
    // A tank at 150 of 300 fills half. The clamp is needed because a last hit can leave the hit
    // points below 0.
    bar->SetFillAmount(std::clamp(static_cast<float>(hitPoints->HP) / full, 0.0f, 1.0f));
}

} // namespace sf::weapons
