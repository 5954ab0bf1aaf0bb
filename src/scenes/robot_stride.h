#pragma once
// RobotStride: the robot's stride, the stand-in for root motion of its walk animation. It moves the robot by its
// animator's walk blend ("vertical" forward and back, "horizontal" turning), through the robot's rigid body so
// that walls stop it, and not at all in fly mode. Main thread only; metres, seconds, degrees.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::anim
{
class Animator;
}
namespace sf::physics
{
class Rigidbody;
}

namespace sf::scenes
{

/// Walks the robot with its animation.
class RobotStride final : public core::Script
{
    SF_CLASS(RobotStride, core::Script)

  public:
    float walkSpeed = 7.0f;              ///< Metres per second at a full push.
    float turnDegreesPerSecond = 110.0f; ///< Turn at a full sideways push.

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    core::Ref<anim::Animator> m_animator;
    core::Ref<physics::Rigidbody> m_body;
};

} // namespace sf::scenes
