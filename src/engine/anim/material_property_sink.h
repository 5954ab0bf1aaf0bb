#pragma once
// MaterialPropertySink: where clips write material properties. The animation module knows no renderer; the
// program installs a sink on the AnimationSystem that finds the renderer of the target object and sets the
// named property on its material. Main thread only.

#include "engine/core/math.h"

#include <string_view>

namespace sf::core
{
class GameObject;
}

namespace sf::anim
{

/// Receives the material properties that clips animate.
class MaterialPropertySink
{
  public:
    virtual ~MaterialPropertySink() = default;
    /// Sets a named float ("_BurnLevel") on the material of the renderer on `target`.
    virtual void SetMaterialFloat(core::GameObject& target, std::string_view property, float value) = 0;
    /// Sets a named colour ("_Color"), r, g, b, a in 0..1.
    virtual void SetMaterialColor(core::GameObject& target, std::string_view property, const core::Vec4& color) = 0;
};

} // namespace sf::anim
