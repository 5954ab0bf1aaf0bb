#pragma once
// AmmoDisplay: writes a launcher's ammunition ("18/30") into a HUD text, "RELOAD" while it refills and "∞" for
// unlimited ammunition. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::ui
{
class Text;
}

namespace sf::weapons
{

class WeaponLauncher;

/// One launcher's ammunition on the HUD.
class AmmoDisplay final : public core::Script
{
    SF_CLASS(AmmoDisplay, core::Script)

  public:
    core::Ref<WeaponLauncher> launcher;
    core::Ref<ui::Text> text;

  protected:
    void Update() override;
};

} // namespace sf::weapons
