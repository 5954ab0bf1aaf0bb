#pragma once
// A droid's own copy of its first mesh renderer's material, shared by every mesh renderer below a root so that
// one colour change shows on the whole droid, and the damage flash that runs on it. Without a render system the
// copy is empty and every step does nothing. Main thread only.

#include "engine/core/sequence.h"
#include "engine/render/handle.h"

#include <string_view>

namespace sf::core
{
class Engine;
class GameObject;
class Script;
} // namespace sf::core
namespace sf::render
{
class Material;
}

namespace Boltforge::Utils
{

/// One material copy shared below a root; frees the copy when released or destroyed.
class MaterialCopy
{
  public:
    MaterialCopy() = default;
    MaterialCopy(const MaterialCopy&) = delete;
    MaterialCopy& operator=(const MaterialCopy&) = delete;
    ~MaterialCopy();

    /// Copies `source` (or, when null, the first mesh renderer's material below `root`) and gives it to every mesh
    /// renderer below `root`, inactive ones included when `includeInactive`.
    void Take(sf::core::GameObject& root, bool includeInactive, sf::render::MaterialHandle source = {});
    /// The copy, or nullptr when there is none.
    sf::render::Material* Get() const;
    void Release();

  private:
    sf::core::Engine* m_engine = nullptr;
    sf::render::MaterialHandle m_handle;
};

/// Raises the alpha of "_DamageColor" at `rate` per second to 1, then lowers it at half that rate to 0.
sf::core::Sequence DamageFlash(const sf::core::Script& owner, const MaterialCopy& material, float rate);

} // namespace Boltforge::Utils
