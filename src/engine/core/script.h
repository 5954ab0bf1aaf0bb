#pragma once
// Script: a component with per-frame steps (Update, FixedUpdate, LateUpdate), contact callbacks,
// sequences, delayed calls by operation name, and short-hands for the engine's services. Game
// scripts derive from it and declare their operations and fields with SF_CLASS.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sf::physics
{
class Collider;
struct Collision;
} // namespace sf::physics

namespace sf::core
{

class GameObject;
class Input;
class Prefab;
class Random;
struct Clock;

/// Base of game scripts.
class Script : public Component
{
  public:
    static const ClassInfo& StaticClass();
    const ClassInfo& GetClass() const override { return StaticClass(); }

    Script();
    ~Script() override;

    // -- Frame steps, called while active and enabled, after Start. --
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    // -- Contacts, sent by the physics module on the fixed step to both objects. --
    virtual void OnTriggerEnter(physics::Collider& /*other*/) {}
    virtual void OnTriggerStay(physics::Collider& /*other*/) {}
    virtual void OnTriggerExit(physics::Collider& /*other*/) {}
    virtual void OnCollisionEnter(const physics::Collision& /*collision*/) {}
    virtual void OnCollisionStay(const physics::Collision& /*collision*/) {}
    virtual void OnCollisionExit(const physics::Collision& /*collision*/) {}

    // -- Sequences. --
    /// Runs the sequence now up to its first wait; returns a handle to stop it (null if it already ended).
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // -- Delayed calls by operation name (game time; they also fire while the script is disabled). --
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view operation) const;

    // -- Short-hands for the engine. --
    const Clock& Time() const;
    Input& GetInput() const;
    Random& GetRandom() const;
    /// The first active object with the tag in the running scenes; nullptr when none.
    GameObject* FindWithTag(std::string_view tag) const;
    /// The first active object with the name; nullptr when none.
    GameObject* Find(std::string_view name) const;
    GameObject& Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) const;
    void Destroy(GameObject& object, float delaySeconds = 0.0f) const;

  private:
    friend class Engine;
    size_t m_listIndex = SIZE_MAX; // place in the engine's list of live scripts
    int m_sequenceCount = 0;       // running sequences, so deactivation skips the search when 0
};

} // namespace sf::core
