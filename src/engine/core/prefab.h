#pragma once
// Prefab: a named template that builds an object tree when copied with Engine::Instantiate. The copy's
// root is named after the prefab; Awake runs after the builder has filled every field. Prefabs are
// owned by the scene that made them; designer fields hold them as Ref<Prefab>.

#include "engine/core/object.h"

#include <functional>
#include <string>

namespace sf::core
{

class GameObject;

/// A template of objects.
class Prefab : public Object
{
  public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab(std::string name, Builder builder) : m_name(std::move(name)), m_builder(std::move(builder)) {}

    const std::string& GetName() const { return m_name; }
    /// Fills a fresh root object (children, components, fields).
    void Build(GameObject& root) const { m_builder(root); }

  private:
    std::string m_name;
    Builder m_builder;
};

} // namespace sf::core
