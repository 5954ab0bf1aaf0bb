#pragma once
// rotation: spins its object about its own x axis (a fan, a wheel, a sign) at `speed` degrees per second of game
// time, so it stands still while the game is paused. Main thread only.

#include "engine/core/script.h"

namespace sf::props
{

/// A spinning prop.
class rotation final : public core::Script
{
    SF_CLASS(rotation, core::Script)

  public:
    int speed = 50; ///< Degrees per second; negative spins the other way.

  protected:
    void Update() override;
};

} // namespace sf::props
