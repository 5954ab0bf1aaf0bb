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
#include <type_traits>

namespace sf::physics
{
class Collider;
struct Collision;
} // namespace sf::physics

namespace sf::core
{

/// The contact callbacks a script class overrides, as flags, so the physics module calls only those.
enum class ContactHandlers : uint8_t
{
    None = 0,
    TriggerEnter = 1 << 0,
    TriggerStay = 1 << 1,
    TriggerExit = 1 << 2,
    CollisionEnter = 1 << 3,
    CollisionStay = 1 << 4,
    CollisionExit = 1 << 5,
    All = (1 << 6) - 1,
};

constexpr ContactHandlers operator|(ContactHandlers a, ContactHandlers b)
{
    return static_cast<ContactHandlers>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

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

    /// Whether the script's class overrides the contact callback (one flag).
    bool HandlesContact(ContactHandlers handler) const
    {
        return (static_cast<uint8_t>(m_contactHandlers) & static_cast<uint8_t>(handler)) != 0;
    }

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
    friend class GameObject;
    size_t m_listIndex = SIZE_MAX; // place in the engine's list of live scripts
    int m_sequenceCount = 0;       // running sequences, so deactivation skips the search when 0
    // Set from the class when added with AddComponent; all, so nothing is missed, otherwise.
    ContactHandlers m_contactHandlers = ContactHandlers::All;
};

namespace detail
{
// True when T inherits the callback from Script itself; false for an override and for one that T declares out
// of reach (not public), which so counts as overridden.
using TriggerCallback = void (Script::*)(physics::Collider&);
using CollisionCallback = void (Script::*)(const physics::Collision&);
template <typename T>
concept KeepsTriggerEnter = std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCallback>;
template <typename T>
concept KeepsTriggerStay = std::is_same_v<decltype(&T::OnTriggerStay), TriggerCallback>;
template <typename T>
concept KeepsTriggerExit = std::is_same_v<decltype(&T::OnTriggerExit), TriggerCallback>;
template <typename T>
concept KeepsCollisionEnter = std::is_same_v<decltype(&T::OnCollisionEnter), CollisionCallback>;
template <typename T>
concept KeepsCollisionStay = std::is_same_v<decltype(&T::OnCollisionStay), CollisionCallback>;
template <typename T>
concept KeepsCollisionExit = std::is_same_v<decltype(&T::OnCollisionExit), CollisionCallback>;
} // namespace detail

/// The contact callbacks script class T overrides. A callback that T only inherits names Script's own member,
/// so the type of its member pointer tells an override from the empty default.
template <typename T> constexpr ContactHandlers ContactHandlersOf()
{
    using enum ContactHandlers;
    return (detail::KeepsTriggerEnter<T> ? None : TriggerEnter) | (detail::KeepsTriggerStay<T> ? None : TriggerStay) |
           (detail::KeepsTriggerExit<T> ? None : TriggerExit) |
           (detail::KeepsCollisionEnter<T> ? None : CollisionEnter) |
           (detail::KeepsCollisionStay<T> ? None : CollisionStay) |
           (detail::KeepsCollisionExit<T> ? None : CollisionExit);
}

} // namespace sf::core
