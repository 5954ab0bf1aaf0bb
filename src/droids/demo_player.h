#pragma once
// The droid arena's player substitute: DemoPlayer steers its motor with the "Horizontal" and "Vertical" axes (keys,
// stick), relative to its own frame; DemoCamera follows it at the offset it started with and steers it towards the
// ground point under a tap or click. Main thread only.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace Boltforge::IronMites
{

class MovementMotor;

/// Steers the substitute from the movement axes.
class DemoPlayer final : public sf::core::Script
{
    SF_CLASS(DemoPlayer, sf::core::Script)

  protected:
    void Start() override;
    void Update() override;

  private:
    sf::core::Ref<MovementMotor> motor;
};

/// Follows the substitute; a tap on the ground sends it there.
class DemoCamera final : public sf::core::Script
{
    SF_CLASS(DemoCamera, sf::core::Script)

  public:
    sf::core::Ref<sf::core::GameObject> target;

  protected:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    sf::core::Ref<MovementMotor> motor;
    sf::core::Vec3 offset{0.0f};
};

} // namespace Boltforge::IronMites
