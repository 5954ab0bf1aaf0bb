#pragma once
// The droid motors. Behaviours write the wanted travel (`movementDirection`, length 0..1 of full speed) and facing
// into the motor; the motor turns them into physics on the droid's body, and only while the droid's controller is
// ready. MovementMotor stores the wishes; FreeMovementMotor pushes a rigid body towards the wanted velocity and turns
// it; the wheeled and walking motors add wheels and animator parameters; the hovering motor flies. DemoMotor is the
// bare push of the droid arena's player substitute. Main thread only.

#include "droids/curves.h"
#include "engine/core/math.h"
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

namespace Boltforge::IronMites
{

using sf::core::Vec3;
class AI;

/// What a behaviour asks of a motor, in world space.
class IMovementMotor
{
  public:
    virtual ~IMovementMotor() = default;
    Vec3 movementDirection{0.0f}; ///< Wanted travel, scaled by the wanted fraction of full speed.
    Vec3 movementTarget{0.0f};    ///< A point offered to behaviours; the motors do not read it.
    Vec3 facingDirection{0.0f};   ///< Wanted facing; zero means: face the direction of travel.
};

/// Stores the wishes; finds the rigid body on its object.
class MovementMotor : public sf::core::Script, public IMovementMotor
{
    SF_CLASS(MovementMotor, sf::core::Script)

  protected:
    sf::physics::Rigidbody* Body();

  private:
    sf::core::Ref<sf::physics::Rigidbody> _rigidbody;
};

/// Pushes the body towards the wanted velocity and turns it towards the wanted facing.
class FreeMovementMotor : public MovementMotor
{
    SF_CLASS(FreeMovementMotor, MovementMotor)

  public:
    float walkingSpeed = 5.0f;
    float walkingSnappyness = 50.0f;
    float turningSmoothing = 0.3f;
    bool stopOnTurning = false;

    /// Signed angle in degrees from `dirA` to `dirB` about `axis` (both projected onto the plane normal to it);
    /// 0 when either projection has no length.
    static float AngleAroundAxis(const Vec3& dirA, const Vec3& dirB, const Vec3& axis);

  protected:
    void FixedUpdate() override;
    void OnDisable() override;
    /// The droid's controller is ready (a motor without a controller never moves).
    bool IsControllerReady();
    sf::anim::Animator* Animator();

  private:
    sf::core::Ref<sf::anim::Animator> _animator;
    sf::core::Ref<AI> _ai;
};

/// Rolls two wheels with the travel and the turn, and feeds "horizontal" and "vertical" to the animator.
class WheelerMovementMotor final : public FreeMovementMotor
{
    SF_CLASS(WheelerMovementMotor, FreeMovementMotor)

  public:
    float horizontalAxisScale = 0.15f;
    float verticalAxisScale = 0.33f;
    sf::core::Ref<sf::core::GameObject> rightWheel;
    sf::core::Ref<sf::core::GameObject> leftWheel;
    float wheelMoveSpeed = 1.0f; ///< Degrees of wheel roll per unit travelled.
    float wheelTurnSpeed = 1.0f; ///< Degrees of wheel roll per degree of body turn.

  protected:
    void Start() override;
    void Update() override;

  private:
    Vec3 oldPosition{0.0f};
    float oldAngle = 0.0f;
};

/// Feeds "turn", "horizontal" and "vertical" to the animator; jumps and lands.
class WalkerMovementMotor final : public FreeMovementMotor
{
    SF_CLASS(WalkerMovementMotor, FreeMovementMotor)

  public:
    Curve horizontalScaleCurve; ///< Turn rate (radians per second) to the animator's "turn".
    float horizontalAxisScale = 0.15f;
    float verticalAxisScale = 0.33f;
    float jumpForce = 0.0f;

    void DoJump();

  protected:
    void Update() override;
    void OnCollisionEnter(const sf::physics::Collision& collision) override;

  private:
    bool grounded = false;
};

/// Flies at `hoverHeight` above the ground, turns with torque and banks into sideways travel.
class HoverMovementMotor final : public MovementMotor
{
    SF_CLASS(HoverMovementMotor, MovementMotor)

  public:
    float hoverHeight = 1.2f;
    float flyingSpeed = 5.0f;
    float flyingSnappyness = 2.0f;
    bool turn = true;
    float turningSpeed = 3.0f;
    float turningSnappyness = 3.0f;
    float bankingAmount = 1.0f;

  protected:
    void FixedUpdate() override;
    void OnCollisionStay(const sf::physics::Collision& collision) override;

  private:
    bool IsControllerReady();

    sf::core::Ref<AI> _ai;
};

/// The bare push of the arena's player substitute: always, without turning.
class DemoMotor final : public MovementMotor
{
    SF_CLASS(DemoMotor, MovementMotor)

  public:
    float walkingSpeed = 5.0f;
    float walkingSnappyness = 50.0f;

  protected:
    void FixedUpdate() override;
};

/// Pushes `body` towards `direction` × `speed` as an acceleration; under gravity the vertical push is dropped.
void PushTowards(sf::physics::Rigidbody& body, const Vec3& direction, float speed, float snappyness);

} // namespace Boltforge::IronMites
