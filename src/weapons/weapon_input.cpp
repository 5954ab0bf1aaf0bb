#include "weapons/weapon_input.h"

#include "engine/core/default_actions.h"
#include "engine/core/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "weapons/weapon_controller.h"

#include <cmath>

namespace sf::weapons
{
namespace
{

// A wheel notch or a key press reads well past this; stick noise does not.
constexpr float kSwitchThreshold = 0.5f;

} // namespace

SF_DEFINE_CLASS(WeaponInput)

void WeaponInput::Describe(Builder& c)
{
    c.Field("controller", &WeaponInput::controller);
}

void WeaponInput::Update()
{
    WeaponController* weapons = controller.Get();
    if (weapons == nullptr)
    {
        return;
    }
    const core::Input& input = GetInput();
    // A click on an on-screen button is that button's: it does not fire as well.
    const ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    const bool overButton = ui != nullptr && ui->GetEventSystem().GetHovered() != nullptr;
    if (input.IsActionPressed(core::kActionFire1) && !overButton)
    {
        weapons->onfireweapon(true);
    }
    if (input.IsActionReleased(core::kActionFire1))
    {
        weapons->onfireweapon(false);
    }
    if (input.IsActionPressed(core::kActionFire2) && !overButton)
    {
        weapons->onfireweapon1(true);
    }
    if (input.IsActionReleased(core::kActionFire2))
    {
        weapons->onfireweapon1(false);
    }
    // One step per push: a held key or a long wheel turn does not run through the weapons.
    const float step = input.GetAxisRaw(core::kActionWeaponSwitch);
    const bool held = std::abs(step) >= kSwitchThreshold;
    if (held && !m_switchHeld)
    {
        // The switch only steps forwards; backwards is the other three steps round.
        const int steps = step > 0.0f ? 1 : kWeaponCount - 1;
        for (int i = 0; i < steps; ++i)
        {
            weapons->changeweaponsystem();
        }
    }
    m_switchHeld = held;
}

void WeaponInput::OnDisable()
{
    if (WeaponController* weapons = controller.Get())
    {
        weapons->onfireweapon(false);
        weapons->onfireweapon1(false);
    }
    m_switchHeld = false;
}

} // namespace sf::weapons
