/*
 * Drives the creature along world z and reacts to what lies ahead. FixedUpdate loads the body's
 * velocity into m_Velocity, lets the state, the ground check and the obstacle probe adjust it, and
 * writes it back once at the end; it does nothing until the scene controller reaches Motion.
 * Trigger callbacks switch the state and start sequences that run on over later frames. The
 * animator's "Vert" value doubles as the stored gait between steps, and Attack holds back a second
 * attack until BlowUpDummy clears it.
 */
#include "props/tyrannosaurus_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "props/dummy_controller.h"
#include "props/scene_controller_script.h"

#include <algorithm>

namespace sf::props
{
namespace
{

const core::Vec3 kUp(0.0f, 1.0f, 0.0f);
// The obstacle ray has no length limit; this is far beyond any course.
constexpr float kUnlimited = 10000.0f;
constexpr float kObstacleProbeRadius = 0.3f;
constexpr float kObstacleProbeHeight = 0.5f;
// The camera turns about a point just ahead of the creature.
constexpr float kCameraPivotAhead = 2.0f;
// Seconds between catching a dummy and blowing it up.
constexpr float kBlowUpDelay = 1.11f;
// Degrees per second about the vertical, opposite in direction to kStealTurnRate.
constexpr float kCircleRate = -6.0f;
constexpr float kStealTurnRate = 6.0f;
constexpr float kStealTurnEnd = 330.0f;

// Heading of a rotation about world y, 0 to 360 degrees.
float Heading(const core::Transform& transform)
{
    const float y = transform.GetEulerAngles().y;
    // A reading of -30 becomes 330, so RotateCamera can compare signed angles with kStealTurnEnd
    // as well.
    return y < 0.0f ? y + 360.0f : y;
}

} // namespace

// Searches depth first, testing the root before its children, and returns the first exact match or
// null.
core::Transform* Search(core::Transform& root, std::string_view name)
{
    if (root.GetGameObject().GetName() == name)
    {
        return &root;
    }
    for (core::Transform* child : root.GetChildren())
    {
        if (core::Transform* found = Search(*child, name))
        {
            return found;
        }
    }
    return nullptr;
}

SF_DEFINE_CLASS(TyrannosaurusController)

void TyrannosaurusController::Describe(Builder& c)
{
    c.Field("curState", &TyrannosaurusController::curState);
    c.Field("isRun", &TyrannosaurusController::isRun);
    c.Field("isJump", &TyrannosaurusController::isJump);
    c.Field("Attack", &TyrannosaurusController::Attack);
    c.Field("m_CameraSpeedRotation", &TyrannosaurusController::m_CameraSpeedRotation);
}

void TyrannosaurusController::Start()
{
    if (core::GameObject* controller = FindWithTag("GameController"))
    {
        m_SceneController = controller->GetComponent<SceneControllerScript>();
    }
    m_Animator = GetGameObject().GetComponent<anim::Animator>();
    // The hashes are computed once here and used for each later access to the two blend values.
    HorzFloat = anim::Animator::StringToHash("Horz");
    VertFloat = anim::Animator::StringToHash("Vert");
}

void TyrannosaurusController::FixedUpdate()
{
    auto* body = GetGameObject().GetComponent<physics::Rigidbody>();
    if (!m_SceneController || m_SceneController->currentSceneState != SceneState::Motion || !m_Animator ||
        body == nullptr)
    {
        return;
    }
    const float dt = Time().deltaTime;
    // Starting from the body's own velocity preserves the components that no step below writes,
    // such as y outside a jump.
    m_Velocity = body->GetVelocity();
    const float f = m_Animator->GetFloat(VertFloat);
    switch (curState)
    {
    case State::Acceleration:
    {
        // The gait climbs by 1 per second up to its limit. A full run moves at 2 * speedFactor,
        // four times the full walk's 0.5 * speedFactor.
        const float gait = std::min(f + dt, isRun ? 1.0f : 0.5f);
        m_Animator->SetFloat(VertFloat, gait);
        m_Velocity.z = gait * speedFactor * (isRun ? 2.0f : 1.0f);
        break;
    }
    case State::Deceleration:
    {
        // At 0.25 per second, a gait of 1 needs 2 seconds to fall to 0.5.
        const float gait = std::max(f - 0.25f * dt, 0.5f);
        m_Animator->SetFloat(VertFloat, gait);
        m_Velocity.z = gait * speedFactor;
        break;
    }
    case State::Steal:
        // A fixed speed, half that of a full walk; the gait value is left alone.
        m_Velocity.z = speedFactor * 0.25f;
        break;
    case State::Dead:
        // BlowUpDummy later sets this rate to kCircleRate, which starts the circling after a fatal
        // catch.
        TurnCameraAbout(m_CameraSpeedRotation * dt);
        break;
    }
    // The ground check comes first because the obstacle check reads isJump, and the velocity is
    // written only after both.
    CheckGroundStatus();
    CheckObstacleStatus(dt);
    body->SetVelocity(m_Velocity);
}

void TyrannosaurusController::CheckGroundStatus()
{
    const physics::PhysicsSystem* physics = physics::GetPhysics(GetEngine());
    if (physics == nullptr)
    {
        return;
    }
    // The ray starts 0.99 of its length above the origin, so with a distance of 1 it reaches just
    // 0.01 below it.
    const core::Vec3 from = GetTransform().GetPosition() + kUp * (0.99f * m_GroundCheckDistance);
    // Triggers are ignored so that a checkpoint volume does not count as ground, and so is the
    // creature's own body.
    const physics::ColliderQuery query{.triggers = physics::TriggerQuery::Ignore,
                                       .ignore = GetGameObject().GetComponent<physics::Rigidbody>()};
    // Set whenever no ground is found, so it also holds during a fall.
    isJump = !physics->Raycast(from, -kUp, m_GroundCheckDistance, query).has_value();
    m_Animator->SetBool("isJump", isJump);
}

void TyrannosaurusController::CheckObstacleStatus(float dt)
{
    const physics::PhysicsSystem* physics = physics::GetPhysics(GetEngine());
    if (physics == nullptr)
    {
        return;
    }
    const core::Vec3 from = GetTransform().GetPosition() + kUp * kObstacleProbeHeight;
    // Checkpoints and dummies are trigger volumes: the probe must see them.
    const physics::ColliderQuery query{.triggers = physics::TriggerQuery::Collide,
                                       .ignore = GetGameObject().GetComponent<physics::Rigidbody>()};
    // A single hit decides the reaction: an object with none of the tags below means nothing is
    // done in this step.
    const std::optional<physics::ColliderHit> hit =
        physics->SphereCast(from, kObstacleProbeRadius, GetTransform().Forward(), kUnlimited, query);
    if (!hit)
    {
        return;
    }
    core::GameObject& obstacle = hit->collider->GetGameObject();
    const float d = hit->distance;
    if (obstacle.CompareTag("Construction"))
    {
        // The isJump test prevents a second push while the creature is off the ground.
        if (d < m_ObstacleCheckDistance && !isJump)
        {
            m_Velocity.y = jumpForce;
        }
    }
    else if (obstacle.CompareTag("Dummy"))
    {
        if (d < m_DummyCheckDistance)
        {
            if (auto* dummy = obstacle.GetComponent<DummyController>())
            {
                dummy->Run();
            }
            if (d < m_DummyAttackDistance && !Attack)
            {
                // Steps repeat while the dummy is near, so the flag keeps the trigger from being
                // set again each time.
                m_Animator->SetTrigger("Attack");
                Attack = true;
            }
        }
    }
    else if (obstacle.CompareTag("DangerousDummy"))
    {
        if (d < m_DangerousDummyAttackDistance && !Attack)
        {
            m_Animator->SetTrigger("Attack");
            Attack = true;
        }
    }
    else if (obstacle.CompareTag("Wall"))
    {
        if (d < m_WallCheckDistance)
        {
            // Lean away from the wall's side of the course's centre line (x = 0 counts as the left side).
            const float horz = m_Animator->GetFloat(HorzFloat);
            if (obstacle.GetTransform().GetPosition().x > 0.0f)
            {
                m_Animator->SetFloat(HorzFloat, std::max(horz - dt, -1.0f));
                // The sideways speed builds up from step to step, as it is reloaded from the body,
                // while the blend value stops at -1.
                m_Velocity.x -= dt * HorzFactor;
            }
            else
            {
                m_Animator->SetFloat(HorzFloat, std::min(horz + dt, 1.0f));
                m_Velocity.x += dt * HorzFactor;
            }
        }
        else
        {
            TurnOff(dt);
        }
    }
    else if (obstacle.CompareTag("checkPoint"))
    {
        TurnOff(dt);
    }
}

// Brings the lean back by 1 per second and stops at 0 without overshooting. The sideways velocity
// is not touched.
void TyrannosaurusController::TurnOff(float dt)
{
    m_Animator->SetFloat(HorzFloat, core::MoveTowards(m_Animator->GetFloat(HorzFloat), 0.0f, dt));
}

void TyrannosaurusController::OnTriggerEnter(physics::Collider& other)
{
    core::GameObject& object = other.GetGameObject();
    if (object.CompareTag("checkPoint"))
    {
        const std::string& name = object.GetName();
        if (name == "CheckPoint_Run")
        {
            // Raises the gait limit and the speed factor in the Acceleration case; the other
            // states do not read it.
            isRun = true;
        }
        else if (name == "CheckPoint_Walk")
        {
            curState = State::Deceleration;
            (void)StartSequence(CenteredOnX());
        }
        else if (name == "CheckPoint_Steal")
        {
            curState = State::Steal;
            if (m_Animator)
            {
                m_Animator->SetBool("isSteal", true);
            }
            (void)StartSequence(RotateCamera());
        }
    }
    else if (object.CompareTag("Dummy"))
    {
        Catch(object);
    }
    else if (object.CompareTag("DangerousDummy"))
    {
        // BlowUpDummy tests this state after its delay to tell a fatal catch from an ordinary one.
        curState = State::Dead;
        if (m_Animator)
        {
            m_Animator->SetFloat(VertFloat, 0.0f);
            m_Animator->SetBool("isSteal", false);
        }
        Catch(object);
    }
}

// The sequence starts even if the head or the controller is missing, because it also clears Attack
// and completes the Dead case.
void TyrannosaurusController::Catch(core::GameObject& dummy)
{
    core::Transform* head = Search(GetTransform(), "head");
    auto* controller = dummy.GetComponent<DummyController>();
    if (head != nullptr && controller != nullptr)
    {
        controller->IsCaught(*head);
    }
    (void)StartSequence(BlowUpDummy());
}

void TyrannosaurusController::OnCollisionEnter(const physics::Collision& collision)
{
    core::GameObject& object = *collision.gameObject;
    if (object.CompareTag("Construction") || object.CompareTag("Wall"))
    {
        if (auto* box = object.GetComponent<physics::BoxCollider>())
        {
            // With its box off, the obstacle struck no longer blocks the creature through that
            // collider; other collider shapes are left as they are.
            box->SetEnabled(false);
        }
    }
}

void TyrannosaurusController::TurnCameraAbout(float degrees) const
{
    core::GameObject* camera = FindWithTag("MainCamera");
    if (camera == nullptr)
    {
        return;
    }
    core::Transform& view = camera->GetTransform();
    // The offset runs along world z, whatever way the creature faces.
    const core::Vec3 pivot = GetTransform().GetPosition() + core::Vec3(0.0f, 0.0f, kCameraPivotAhead);
    const core::Quat turn = core::AngleAxis(degrees, kUp);
    // Turning the offset and the orientation by the same amount keeps the camera's distance and
    // its view of the pivot.
    view.SetPositionAndRotation(pivot + turn * (view.GetPosition() - pivot), turn * view.GetRotation());
}

core::Sequence TyrannosaurusController::BlowUpDummy()
{
    co_await core::wait(kBlowUpDelay);
    // The caught dummy hangs under the head by now; every dummy is named "Dummy".
    if (core::Transform* caught = Search(GetTransform(), "Dummy"))
    {
        if (auto* dummy = caught->GetGameObject().GetComponent<DummyController>())
        {
            dummy->BlowUp();
        }
    }
    // Cleared even when no dummy was found, so that the next attack can trigger.
    Attack = false;
    if (curState == State::Dead)
    {
        if (m_Animator)
        {
            m_Animator->SetBool("isDie", true);
        }
        m_CameraSpeedRotation = kCircleRate;
    }
}

core::Sequence TyrannosaurusController::CenteredOnX()
{
    while (true)
    {
        core::Vec3 position = GetTransform().GetPosition();
        if (position.x == 0.0f)
        {
            co_return;
        }
        // An x of -0.5 takes 5 seconds to reach the centre. The limit yields exactly 0, which lets
        // the equality test above end the loop.
        position.x = std::min(position.x + 0.1f * Time().deltaTime, 0.0f);
        GetTransform().SetPosition(position);
        co_await core::next_frame();
    }
}

core::Sequence TyrannosaurusController::RotateCamera()
{
    while (true)
    {
        core::GameObject* camera = FindWithTag("MainCamera");
        // A camera starting at heading 300 turns for 5 seconds; one already at 330 or more is not
        // turned at all.
        if (camera == nullptr || Heading(camera->GetTransform()) >= kStealTurnEnd)
        {
            co_return;
        }
        TurnCameraAbout(kStealTurnRate * Time().deltaTime);
        co_await core::next_frame();
    }
}

} // namespace sf::props
