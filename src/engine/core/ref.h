#pragma once
// Ref<T>: a generation-checked handle to an Object (game object, component, prefab). It reads null
// once its object is destroyed, never dangles, and costs two words. Designer fields are Refs.

#include "engine/core/object.h"

#include <type_traits>

namespace sf::core
{

/// A handle to a T that reads null after the T is destroyed.
template <typename T> class Ref
{
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
    {
        if (object != nullptr)
        {
            const Object* base = object;
            m_slot = base->m_slot;
            m_generation = base->m_generation;
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    /// The object, or nullptr when empty or destroyed.
    T* Get() const
    {
        if (m_slot == nullptr || m_slot->generation != m_generation)
        {
            return nullptr;
        }
        return static_cast<T*>(m_slot->object);
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    /// Same object (or both empty/destroyed).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

  private:
    template <typename U> friend class Ref;

    detail::ObjectSlot* m_slot = nullptr;
    uint32_t m_generation = 0;
};

} // namespace sf::core
