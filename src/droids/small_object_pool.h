#pragma once
// SmallObjectPool: a fixed number of switched-off copies of a template, kept under one container object
// ("_SmallObjectPoolContainer_") that every pool of the scene shares. Get hands out a free copy (or, when all are in
// use, takes back the oldest in turn); a copy goes back by being switched off. Main thread only.

#include "engine/core/ref.h"

#include <string>
#include <vector>

namespace sf::core
{
class Engine;
class GameObject;
class Prefab;
class Transform;
} // namespace sf::core

namespace Boltforge::IronMites
{

/// Pre-made copies of one template.
class SmallObjectPool
{
  public:
    SmallObjectPool() = default;
    SmallObjectPool(sf::core::Engine& engine, const sf::core::Prefab& prefab, int size);

    /// A copy, switched off, for the caller to place and switch on; nullptr for an empty pool.
    sf::core::GameObject* Get();
    /// Puts the copy back under the container and switches it off.
    void Destroy(sf::core::GameObject& copy);
    /// Forgets every copy (they stay in the scene).
    void Clear();
    int Size() const { return static_cast<int>(pool.size()); }

    /// The container shared by every pool of the running scene; null before the first pool.
    static sf::core::Transform* Container();

  private:
    static sf::core::Ref<sf::core::GameObject> container;
    std::vector<sf::core::Ref<sf::core::GameObject>> pool;
    int cacheIndex = 0;
    std::string name;
};

} // namespace Boltforge::IronMites
