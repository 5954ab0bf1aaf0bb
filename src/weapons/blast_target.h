#pragma once
// BlastTarget: what an explosive projectile's blast reaches besides hit points. A component that takes blasts in its
// own terms (a droid's health, say) implements it; the blast calls it once per object within its radius.

#include "engine/core/math.h"

namespace sf::weapons
{

/// Something an explosive blast harms.
class BlastTarget
{
  public:
    /// `damage` is the projectile's; `centre` is where it burst.
    virtual void OnBlast(int damage, const core::Vec3& centre) = 0;

  protected:
    BlastTarget() = default;
    BlastTarget(const BlastTarget&) = default;
    BlastTarget& operator=(const BlastTarget&) = default;
    ~BlastTarget() = default;
};

} // namespace sf::weapons
