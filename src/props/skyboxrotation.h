#pragma once
// skyboxrotation: turns the scene's sky by writing the sky material's "_Rotation" (degrees) as the game clock times
// `speed`, so the angle follows the clock alone and freezes while the game is paused. Main thread only.

#include "engine/core/script.h"

namespace sf::props
{

/// The turning sky.
class skyboxrotation final : public core::Script
{
    SF_CLASS(skyboxrotation, core::Script)

  public:
    float speed = 0.0f; ///< Degrees per second of game time.

  protected:
    void Update() override;
};

} // namespace sf::props
