#pragma once
// Bullet: a shooter's short-lived bullet. It flies straight ahead at 0.8 units per second of game time and is gone
// 2 seconds of real time after it appeared, paused or not. Main thread only.

#include "engine/core/script.h"

namespace sf::weapons
{

/// A straight-flying bullet.
class Bullet final : public core::Script
{
    SF_CLASS(Bullet, core::Script)

  protected:
    void Start() override;
    void Update() override;

  private:
    float startTime = 0.0f;
};

} // namespace sf::weapons
