/*
 * Drives one animator float from a small state machine. Start picks walking or idling, Run and
 * IsCaught change the state, and Update turns the state into a new value while the scene
 * controller reports Motion. IsCaught also records the parent that BlowUp later needs to place its
 * effect.
 */
#include "props/dummy_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/clock.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/light.h"
#include "props/scene_controller_script.h"

#include <algorithm>

namespace sf::props
{
namespace
{

// Where a caught dummy hangs in its parent's frame: in the creature's jaws.
const core::Vec3 kHeldPosition(0.0075f, 0.011f, -0.0028f);
constexpr float kWalkDampSeconds = 0.2f;

} // namespace

SF_DEFINE_CLASS(DummyController)

void DummyController::Describe(Builder& c)
{
    c.Operation("Run", &DummyController::Run);
    c.Operation("BlowUp", &DummyController::BlowUp);
    c.Field("m_Light", &DummyController::m_Light);
    c.Field("canWalk", &DummyController::canWalk);
    c.Field("explosion", &DummyController::explosion);
    c.Field("state", &DummyController::state);
}

void DummyController::Start()
{
    ForwardFloat = anim::Animator::StringToHash("Forward");
    if (core::GameObject* controller = FindWithTag("GameController"))
    {
        m_SceneController = controller->GetComponent<SceneControllerScript>();
    }
    // Overwrites any value set through the exposed field: canWalk alone decides the first state.
    state = canWalk ? DummyState::Walk : DummyState::Idle;
}

void DummyController::Update()
{
    auto* animator = GetGameObject().GetComponent<anim::Animator>();
    if (!m_SceneController || m_SceneController->currentSceneState != SceneState::Motion || animator == nullptr)
    {
        return;
    }
    const float dt = Time().deltaTime;
    const float forward = animator->GetFloat(ForwardFloat);
    switch (state)
    {
    case DummyState::Run:
        // At 0.02 s a frame, 0.5 becomes 0.52 and 0.99 stops at 1.
        animator->SetFloat(ForwardFloat, std::min(forward + dt, 1.0f));
        break;
    case DummyState::Walk:
        // The damping target is at most one dt ahead: from 0.1 with dt 0.02 it is 0.12, and near
        // the end it is held at 0.5.
        animator->SetFloat(ForwardFloat, core::SmoothDamp(forward, std::min(forward + dt, 0.5f), m_forwardSpeed,
                                                          kWalkDampSeconds, dt));
        break;
    case DummyState::Idle:
        break;
    }
}

void DummyController::Run()
{
    if (canWalk)
    {
        state = DummyState::Run;
    }
}

void DummyController::IsCaught(core::Transform& newParent)
{
    // Idle keeps Update from raising the float again after it is zeroed below.
    state = DummyState::Idle;
    if (auto* capsule = GetGameObject().GetComponent<physics::CapsuleCollider>())
    {
        capsule->SetEnabled(false);
    }
    if (auto* animator = GetGameObject().GetComponent<anim::Animator>())
    {
        animator->SetFloat(ForwardFloat, 0.0f);
    }
    // Parent first: the local position and angles below are measured in its frame.
    GetTransform().SetParent(&newParent);
    m_Parent = &newParent.GetGameObject();
    GetTransform().SetLocalPosition(kHeldPosition);
    GetTransform().SetLocalEulerAngles(core::Vec3(270.0f, 90.0f, 0.0f));
}

void DummyController::BlowUp()
{
    // Only IsCaught sets m_Parent, so a dummy that was never caught vanishes without the effect.
    if (explosion && m_Parent)
    {
        core::Transform& effect = explosion->GetTransform();
        // Hung on the parent rather than on the dummy, which is destroyed below.
        effect.SetParent(&m_Parent->GetTransform());
        effect.SetLocalPosition(kHeldPosition);
        explosion->SetActive(true);
    }
    if (m_Light)
    {
        Destroy(m_Light->GetGameObject());
    }
    Destroy(GetGameObject());
}

} // namespace sf::props
