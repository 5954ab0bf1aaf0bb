#pragma once
// WeaponController11: an automatic shooter's weapon. Every frame that either of its two targets is nearer than
// 60 units it asks for a shot one second later; the launcher's own interval sets the rate of fire. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>
#include <vector>

namespace sf::weapons
{

/// Range within which an automatic shooter fires, units; a target exactly this far is out of range.
inline constexpr float kShooterRange = 60.0f;

/// Fires its current launcher at whichever of two targets comes in range.
class WeaponController11 final : public core::Script
{
    SF_CLASS(WeaponController11, core::Script)

  public:
    std::vector<core::Ref<core::GameObject>> WeaponLists; ///< Its launchers.
    int32_t CurrentWeapon = 0;                            ///< The launcher that fires.
    std::vector<core::Ref<core::GameObject>> target;      ///< The two objects it watches.

    /// Fires the current launcher where it stands.
    void Weapon();
    /// Fires the current launcher where it stands.
    void LaunchWeapon();

  protected:
    void Update() override;
};

} // namespace sf::weapons
