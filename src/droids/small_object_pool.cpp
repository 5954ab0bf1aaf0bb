/*
 * Hands out pre-made copies from a ring of slots instead of creating objects during play. The
 * constructor fills the slots, Get moves cacheIndex round them, and Destroy parks a copy for reuse
 * without deleting it. A copy's own active flag is the sole record of whether it is in use, so the
 * caller must switch on what it gets.
 */
#include "droids/small_object_pool.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"

namespace Boltforge::IronMites
{

sf::core::Ref<sf::core::GameObject> SmallObjectPool::container;

SmallObjectPool::SmallObjectPool(sf::core::Engine& engine, const sf::core::Prefab& prefab, int size)
    : name(prefab.GetName())
{
    if (!container)
    {
        container = &engine.CreateObject("_SmallObjectPoolContainer_");
    }
    for (int i = 0; i < size; ++i)
    {
        sf::core::GameObject& copy =
            engine.Instantiate(prefab, sf::core::Vec3(0.0f), sf::core::QuatIdentity(), &container->GetTransform());
        copy.SetActive(false);
        copy.SetName(name + std::to_string(i));
        pool.emplace_back(&copy);
    }
}

sf::core::Transform* SmallObjectPool::Container()
{
    return container ? &container->GetTransform() : nullptr;
}

sf::core::GameObject* SmallObjectPool::Get()
{
    const int size = Size();
    if (size == 0)
    {
        return nullptr;
    }
    int looked = cacheIndex;
    // With three slots, cacheIndex 1 and copy 1 in use, the search moves to 2, hands out copy 2 if
    // it is off and leaves cacheIndex at 0.
    for (int tries = 0; tries < size; ++tries)
    {
        looked = cacheIndex;
        const sf::core::GameObject* copy = pool[static_cast<size_t>(looked)].Get();
        // An empty slot also ends the search, and Get then returns null.
        if (copy == nullptr || !copy->IsActiveSelf())
        {
            break;
        }
        cacheIndex = (cacheIndex + 1) % size;
    }
    sf::core::GameObject* copy = pool[static_cast<size_t>(looked)].Get();
    // A copy still in use is switched off first, so the caller receives it inactive.
    if (copy != nullptr && copy->IsActiveSelf())
    {
        Destroy(*copy);
    }
    cacheIndex = (cacheIndex + 1) % size;
    return copy;
}

void SmallObjectPool::Destroy(sf::core::GameObject& copy)
{
    if (container && copy.GetTransform().GetParent() != &container->GetTransform())
    {
        copy.GetTransform().SetParent(&container->GetTransform());
    }
    copy.SetActive(false);
}

void SmallObjectPool::Clear()
{
    for (auto& slot : pool)
    {
        // Slots are emptied but not removed, so Size stays the same.
        slot = nullptr;
    }
}

} // namespace Boltforge::IronMites
