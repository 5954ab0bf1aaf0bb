/*
 * Turns fire-button state into shots and steps the weapon number. The button handlers only set
 * flags; Update reads them every frame and goes through fireweapon to FireFromNozzle, which places
 * a launcher at the player's nozzle before ShootLauncher fires it. LaunchWeapon skips the placing
 * step. List lookups go through EntryAt, so a bad index or an unset entry means no shot.
 */
#include "weapons/weapon_controller.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "player/robo_transform_controler_kr41.h"
#include "weapons/tagged.h"
#include "weapons/weapon_launcher.h"

namespace sf::weapons
{
namespace
{

// The list's entry at `index`; nullptr outside the list or when the entry is unset.
core::GameObject* EntryAt(const std::vector<core::Ref<core::GameObject>>& list, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].Get() : nullptr;
}

} // namespace

// True means only that Shoot was called. The launcher may still have held its fire because it was
// empty or its interval had not passed.
bool ShootLauncher(const std::vector<core::Ref<core::GameObject>>& launchers, int32_t index)
{
    core::GameObject* entry = EntryAt(launchers, index);
    auto* launcher = entry != nullptr ? entry->GetComponent<WeaponLauncher>() : nullptr;
    if (launcher == nullptr)
    {
        return false;
    }
    launcher->Shoot();
    return true;
}

SF_DEFINE_CLASS(WeaponController)

void WeaponController::Describe(Builder& c)
{
    c.Operation("onfireweapon", &WeaponController::onfireweapon);
    c.Operation("onfireweapon1", &WeaponController::onfireweapon1);
    c.Operation("fireweapon", &WeaponController::fireweapon);
    c.Operation("fireweapon1", &WeaponController::fireweapon1);
    // LaunchWeapon is overloaded, so the cast is needed to pick the form that takes an index.
    c.Operation("LaunchWeapon", static_cast<void (WeaponController::*)(int)>(&WeaponController::LaunchWeapon));
    c.Operation("changeweaponsystem", &WeaponController::changeweaponsystem);
    c.Field("WeaponLists", &WeaponController::WeaponLists);
    c.Field("roboweaponlist", &WeaponController::roboweaponlist);
    c.Field("CurrentWeapon", &WeaponController::CurrentWeapon);
    c.Field("weaponsbuttons", &WeaponController::weaponsbuttons);
    c.Field("checkfire", &WeaponController::checkfire);
    c.Field("checkfire1", &WeaponController::checkfire1);
}

void WeaponController::Start()
{
    checkfire = false;
}

void WeaponController::Update()
{
    if (checkfire)
    {
        fireweapon(CurrentWeapon);
    }
    if (checkfire1)
    {
        fireweapon(CurrentWeapon + 1);
    }
}

void WeaponController::onfireweapon(bool setcheckfire)
{
    checkfire = setcheckfire;
}

void WeaponController::onfireweapon1(bool setcheckfire)
{
    checkfire1 = setcheckfire;
}

// Button 2 is tested first, so it wins while both are held. Update calls this only with a button
// held, so `i` counts only for other callers.
void WeaponController::fireweapon(int i)
{
    int32_t launcher = i;
    if (checkfire1)
    {
        launcher = 1;
    }
    else if (checkfire)
    {
        launcher = 0;
    }
    FireFromNozzle(launcher);
}

void WeaponController::fireweapon1()
{
    FireFromNozzle(CurrentWeapon + 1);
}

void WeaponController::LaunchWeapon(int index)
{
    CurrentWeapon = index;
    (void)ShootLauncher(WeaponLists, index);
}

void WeaponController::LaunchWeapon()
{
    (void)ShootLauncher(WeaponLists, CurrentWeapon);
}

void WeaponController::changeweaponsystem()
{
    // Steps 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 is 0.
    CurrentWeapon = (CurrentWeapon + 1) % kWeaponCount;
    const core::GameObject* form = CurrentForm();
    if (form != nullptr && (form->GetName() == "robo" || form->GetName() == "robot"))
    {
        // All models are hidden before one is shown, so the old one goes even if the new number
        // has no model.
        for (const core::Ref<core::GameObject>& model : roboweaponlist)
        {
            if (model)
            {
                model->SetActive(false);
            }
        }
        if (core::GameObject* model = EntryAt(roboweaponlist, CurrentWeapon))
        {
            model->SetActive(true);
        }
    }
    // LaunchWeapon stores its index unchecked; a negative number becomes a huge size_t here and
    // fails the test.
    if (weaponsbuttons && static_cast<size_t>(CurrentWeapon) < images.size())
    {
        if (auto* icon = weaponsbuttons->GetComponent<ui::Image>())
        {
            icon->SetSprite(images[static_cast<size_t>(CurrentWeapon)]);
        }
    }
}

// Without a form, a nozzle or a launcher entry nothing is moved, but a launcher that exists still
// fires from where it stands.
void WeaponController::FireFromNozzle(int32_t launcher)
{
    core::GameObject* form = CurrentForm();
    const core::Transform* nozzle = form != nullptr ? form->GetTransform().Find("rocketnozzle") : nullptr;
    core::GameObject* entry = EntryAt(WeaponLists, launcher);
    if (nozzle != nullptr && entry != nullptr)
    {
        core::Transform& placed = entry->GetTransform();
        placed.SetPosition(nozzle->GetPosition());
        placed.SetEulerAngles(nozzle->GetEulerAngles());
    }
    (void)ShootLauncher(WeaponLists, launcher);
}

core::GameObject* WeaponController::CurrentForm()
{
    // The controller is looked up until found and then kept; the form is asked for on each call,
    // so a change of form counts at once.
    if (!m_controller)
    {
        m_controller = FindOnTagged<player::RoboTransformControler_KR41>(*this, "controls");
    }
    return m_controller ? m_controller->getcurrent_objplayer() : nullptr;
}

} // namespace sf::weapons
