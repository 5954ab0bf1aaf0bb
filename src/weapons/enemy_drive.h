#pragma once
// EnemyDrive: an enemy car that drives up and down its street. It runs along its own forward axis at Speed until it
// is Distance from where it started, turns about and drives back, and so on; a kinematic body carries it, so the
// player's weapons and the blasts meet it where it is. Main thread only.

#include "engine/core/math.h"
#include "engine/core/script.h"

namespace sf::weapons
{

/// Back and forth along one street.
class EnemyDrive final : public core::Script
{
    SF_CLASS(EnemyDrive, core::Script)

  public:
    float Speed = 8.0f;     ///< Units per second of game time.
    float Distance = 40.0f; ///< How far it drives from its start before it turns.

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    core::Vec3 m_start{0.0f};
    core::Vec3 m_heading{0.0f, 0.0f, 1.0f};
    float m_travelled = 0.0f;
};

} // namespace sf::weapons
