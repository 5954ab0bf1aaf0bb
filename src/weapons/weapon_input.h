#pragma once
// WeaponInput: the fire and weapon-switch input actions, read while the level's controls are on screen. Fire1 and
// Fire2 press and release the weapon controller's fire buttons 1 and 2; each WeaponSwitch step selects the next
// (or, backwards, the previous) weapon. It lets go of both fire buttons whenever the controls go away (a dialog, the
// pause panel), so a held fire never outlives them; a press while the pointer is on an on-screen button is left to
// that button. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::weapons
{

class WeaponController;

/// Input actions to the weapon controller.
class WeaponInput final : public core::Script
{
    SF_CLASS(WeaponInput, core::Script)

  public:
    core::Ref<WeaponController> controller;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    bool m_switchHeld = false;
};

} // namespace sf::weapons
