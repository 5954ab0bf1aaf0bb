#pragma once
// RobotMaterial and Transformback_Tire: the appearance scripts of the forms. RobotMaterial dresses the robot as
// the variant chosen in the showroom (preference key "Robot": 0, 1 or 2; a missing key reads 0, other values
// leave the scene's look) by giving its animator that variant's rig and showing that variant's model.
// Transformback_Tire spins a bike wheel about its own x axis by the fixed physics step × 10 × the bike's speed
// (degrees per frame). Main thread only.

#include "engine/anim/avatar.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <array>

namespace sf::platform
{
class VehicleController;
}

namespace sf::player
{

/// Dresses the robot as the chosen variant.
class RobotMaterial final : public core::Script
{
    SF_CLASS(RobotMaterial, core::Script)

  public:
    std::array<anim::Avatar, 3> Avatar;              ///< The rig of each variant.
    std::array<core::Ref<core::GameObject>, 3> Robo; ///< The model of each variant, inactive in the scene.

  protected:
    void Start() override;
};

/// Spins a bike wheel with the bike's speed.
class Transformback_Tire final : public core::Script
{
    SF_CLASS(Transformback_Tire, core::Script)

  public:
    core::Ref<platform::VehicleController> bikeScript; ///< Source of the bike's current speed.

  protected:
    void Update() override;
};

} // namespace sf::player
