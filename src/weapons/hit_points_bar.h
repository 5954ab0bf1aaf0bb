#pragma once
// HitPointsBar: fills a bar with the hit points left on the DamageManager beside it, 1 when full for its tag and 0
// once destroyed. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::ui
{
class Image;
}

namespace sf::weapons
{

/// A health bar driven by hit points.
class HitPointsBar final : public core::Script
{
    SF_CLASS(HitPointsBar, core::Script)

  public:
    core::Ref<ui::Image> bar;

  protected:
    void Update() override;
};

} // namespace sf::weapons
