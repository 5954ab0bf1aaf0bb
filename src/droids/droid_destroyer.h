#pragma once
// DroidDestroyer: the debris that replaces a dead droid. It poses its pieces like the droid's parts, takes over the
// droid's motion and switches the droid off; then the pieces fall while their material burns ("_BurnLevel" 0 → 1),
// freeze and fade ("_Visibility" 1 → 0), and the debris removes itself. The player leaving its SensingSphere (the
// clean-up distance) removes it at once, at any stage. ParticleSystemController removes (or switches off) an effect
// once its particles have died. Main thread only.

#include "droids/material_copy.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/physics/physics_types.h"
#include "engine/render/handle.h"

#include <vector>

namespace sf::physics
{
class Rigidbody;
}

namespace Boltforge::IronMites
{

class SensingSphere;

/// Burns, freezes and fades a dead droid's debris.
class DroidDestroyer final : public sf::core::Script
{
    SF_CLASS(DroidDestroyer, sf::core::Script)

  public:
    sf::core::Ref<sf::physics::Rigidbody> _rigidbody;
    sf::core::Ref<sf::core::GameObject> effect;
    std::vector<sf::core::Ref<sf::core::GameObject>> partsToDestroy;
    std::vector<sf::core::Ref<sf::core::GameObject>> burnEffects;
    bool deactivateOnly = false;
    float destructionDelay = 0.0f; ///< Not used.
    float destructionSpeed = 0.0f; ///< Burn level per second; 0 or less burns at once.
    bool addTorque = false;
    float torqueScale = 1.0f;
    sf::physics::ForceMode mode = sf::physics::ForceMode::Force;
    sf::render::MaterialHandle burnMaterial;

    /// Takes over from the dying droid: poses, motion, and switches the droid off.
    void SetTarget(sf::core::Transform& target);
    /// Copies the world pose of each of `target`'s parts to the first part of `ragdoll` with the same name.
    static void AlignToTransform(const sf::core::Transform& target, sf::core::Transform& ragdoll);

  protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

  private:
    sf::core::Sequence Destruction();

    sf::core::Ref<sf::core::GameObject> player;
    bool playerInside = false;
    Boltforge::Utils::MaterialCopy material;
    Boltforge::Utils::MaterialCopy fading;
};

} // namespace Boltforge::IronMites

namespace Boltforge::Utils
{

/// Removes a particle effect once all its particles have died.
class ParticleSystemController final : public sf::core::Script
{
    SF_CLASS(ParticleSystemController, sf::core::Script)

  public:
    float checkFrequency = 0.5f;
    bool OnlyDeactivate = false;

    void CheckIfAlive();

  protected:
    void OnEnable() override;

  private:
    sf::core::Sequence CheckSequence();
};

} // namespace Boltforge::Utils
