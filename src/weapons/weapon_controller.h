#pragma once
// WeaponController: the player's held-fire weapons on the "controls" object. While fire button 1 or 2 is held it
// moves launcher 0 or 1 to the current form's "rocketnozzle" and fires it every frame (the launcher's own interval
// sets the rate); the switch button cycles the weapon number 0..3, its icon, and the robot's weapon model. Main
// thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <vector>

namespace sf::player
{
class RoboTransformControler_KR41;
}

namespace sf::weapons
{

/// Number of weapon numbers the switch button cycles through.
inline constexpr int32_t kWeaponCount = 4;

/// Fires `index` of `launchers` if that entry exists and carries a launcher; false otherwise.
bool ShootLauncher(const std::vector<core::Ref<core::GameObject>>& launchers, int32_t index);

/// The player's launchers, fire buttons and weapon switch.
class WeaponController final : public core::Script
{
    SF_CLASS(WeaponController, core::Script)

  public:
    std::vector<core::Ref<core::GameObject>> WeaponLists;    ///< Launchers; 0 and 1 are the fire buttons' weapons.
    std::vector<core::Ref<core::GameObject>> roboweaponlist; ///< The robot's weapon models, one per weapon number.
    int32_t CurrentWeapon = 0;                               ///< The selected weapon number, 0 to 3.
    std::vector<ui::Sprite> images;                          ///< Icon of each weapon number.
    core::Ref<core::GameObject> weaponsbuttons;              ///< The weapon-switch button showing the icon.

    /// Press (true) and release (false) of fire button 1.
    void onfireweapon(bool setcheckfire);
    /// Press (true) and release (false) of fire button 2.
    void onfireweapon1(bool setcheckfire);
    /// One shot from the held button's launcher (or launcher `i` with none held), moved to the nozzle first.
    void fireweapon(int i);
    /// One shot from launcher CurrentWeapon + 1, moved to the nozzle first.
    void fireweapon1();
    /// Selects `index` and fires it where it stands.
    void LaunchWeapon(int index);
    /// Fires the selected launcher where it stands.
    void LaunchWeapon();
    /// Next weapon number (wrapping 3 to 0), its icon and, on the robot, its model.
    void changeweaponsystem();

  protected:
    void Start() override;
    void Update() override;

  private:
    void FireFromNozzle(int32_t launcher);
    core::GameObject* CurrentForm();

    bool checkfire = false;
    bool checkfire1 = false;
    core::Ref<player::RoboTransformControler_KR41> m_controller;
};

} // namespace sf::weapons
