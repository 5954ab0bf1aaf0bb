#pragma once
// Object: the base of everything a Ref<T> can point at (game objects, components, prefabs). Each
// object holds a slot in a process-wide table; destroying the object bumps the slot's generation,
// so every Ref to it reads null from then on. Main thread only.

#include <cstdint>

namespace sf::core
{

class Object;

namespace detail
{
/// One entry of the object table. Slots are never freed, only reused with a higher generation.
struct ObjectSlot
{
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};
} // namespace detail

/// Base of game objects, components and prefabs: gives them an identity that handles can check.
class Object
{
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// A number unique among live objects (slot index + 1); reused only after destruction.
    uint32_t GetInstanceId() const;

  private:
    template <typename T> friend class Ref;

    uint32_t m_index = 0;
    detail::ObjectSlot* m_slot;
    uint32_t m_generation;
};

/// Live objects in the table (for leak checks in tests).
int LiveObjectCount();

} // namespace sf::core
