#pragma once
// TyrannosaurusController: the creature of the demonstration scene. In the scene's motion phase it runs along
// world +z each physics step: its gait ("Vert") and speed follow its state (walking, running after the run
// checkpoint, slowing at the walk checkpoint, creeping at the steal checkpoint, stopped once dead); it jumps
// constructions, veers from walls, makes dummies ahead run and attacks them, catches them in its jaws and blows
// them up. Before the motion phase it is left to physics. Needs a rigid body, an animator and a child "head".
// Main thread only; metres, seconds, degrees.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>
#include <string_view>

namespace sf::anim
{
class Animator;
}

namespace sf::props
{

class SceneControllerScript;

/// The creature's course.
enum class State : int32_t
{
    Acceleration = 0,
    Deceleration = 1,
    Steal = 2,
    Dead = 3,
};

/// The first object named `name` in `root`'s hierarchy, depth first, parent before children; nullptr when none.
core::Transform* Search(core::Transform& root, std::string_view name);

/// The demonstration scene's creature.
class TyrannosaurusController final : public core::Script
{
    SF_CLASS(TyrannosaurusController, core::Script)

  public:
    State GetState() const { return curState; }
    /// True from an attack until its dummy has blown up.
    bool IsAttacking() const { return Attack; }

  protected:
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(physics::Collider& other) override;
    void OnCollisionEnter(const physics::Collision& collision) override;

  private:
    void CheckGroundStatus();
    void CheckObstacleStatus(float dt);
    void TurnOff(float dt);
    void Catch(core::GameObject& dummy);
    void TurnCameraAbout(float degrees) const;
    core::Sequence BlowUpDummy();
    core::Sequence CenteredOnX();
    core::Sequence RotateCamera();

    int HorzFloat = 0;
    int VertFloat = 0;
    float speedFactor = 4.0f;
    float HorzFactor = 6.0f;
    float jumpForce = 7.0f;
    bool isRun = false;
    bool isJump = false;
    bool Attack = false;
    float m_GroundCheckDistance = 0.05f;
    float m_ObstacleCheckDistance = 6.0f;
    float m_DummyCheckDistance = 20.0f;
    float m_DummyAttackDistance = 3.55f;
    float m_DangerousDummyAttackDistance = 2.2f;
    float m_WallCheckDistance = 35.0f;
    float m_CameraSpeedRotation = 0.0f;
    core::Ref<SceneControllerScript> m_SceneController;
    core::Ref<anim::Animator> m_Animator;
    core::Vec3 m_Velocity{0.0f};
    State curState = State::Acceleration;
};

} // namespace sf::props
