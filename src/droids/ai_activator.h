#pragma once
// AIActivator: parks a droid while the player is far away. It sits on a child of the droid's body with a
// SensingSphere; when the player leaves the sphere it swaps places with the body (the body goes under the activator
// and is switched off), and when the player enters it swaps back. While the droid is on, the sphere is 10 % larger so
// the droid does not flicker at the edge. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace Boltforge::IronMites
{

class SensingSphere;

/// Switches a droid off while the player is out of reach.
class AIActivator final : public sf::core::Script
{
    SF_CLASS(AIActivator, sf::core::Script)

  public:
    bool IsParked() const;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    bool PlayerInside();
    void Activate();
    void Deactivate();

    sf::core::Ref<sf::core::GameObject> targetCharacter;
    sf::core::Ref<SensingSphere> sphereCollider;
    sf::core::Ref<sf::core::GameObject> player;
    float activeRadius = 0.0f;
    bool playerInside = false;
    bool initialised = false;
};

} // namespace Boltforge::IronMites
