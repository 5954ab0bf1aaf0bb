#pragma once
// Scripts of the droid arena's content: the blast of a rocket's explosion. Main thread only.

#include "engine/core/script.h"

namespace sf::scenes::dev
{

/// Hurts every health within `radius` once, when the blast starts, with Explosion damage pointing away from it.
class BlastDamage final : public core::Script
{
    SF_CLASS(BlastDamage, core::Script)

  public:
    float damage = 20.0f;
    float radius = 2.5f;

  protected:
    void Start() override;
};

} // namespace sf::scenes::dev
