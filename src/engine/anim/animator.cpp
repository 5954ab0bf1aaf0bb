/*
 * Connects a controller's state machine to the object it animates. Parameter calls and Play go to
 * the machine; Animate then updates it, evaluates its pose, applies that through the binding and
 * finally sends the events it collected. m_poseDirty asks for one pose even when no time passes,
 * and is raised by whatever makes the last applied pose out of date. With no controller there is
 * no machine: setters do nothing, getters return defaults and Animate returns at once.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/internal/pose_binding.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sf::anim
{

SF_DEFINE_CLASS(Animator)

void Animator::Describe(Builder& c)
{
    c.Operation("SetTrigger", &Animator::SetTriggerByName);
    c.Operation("ResetTrigger", &Animator::ResetTriggerByName);
    c.Operation("Play", &Animator::PlayByName);
    c.Field("speed", &Animator::m_speed);
}

Animator::Animator() : Animator(nullptr) {}

Animator::Animator(const AnimatorController* controller) : m_binding(std::make_unique<detail::PoseBinding>())
{
    // The binding already exists here, as SetController clears it.
    SetController(controller);
}

Animator::~Animator() = default;

void Animator::SetController(const AnimatorController* controller)
{
    // A new machine starts afresh, so parameters and states of the previous one are lost, even
    // when the same controller is set again.
    m_machine = controller != nullptr ? std::make_unique<AnimatorStateMachine>(*controller) : nullptr;
    // The targets come from the controller, so the old binding no longer matches; Animate binds
    // again when it finds it unbound.
    m_binding->Clear();
    m_poseDirty = true;
}

const AnimatorController* Animator::GetController() const
{
    return m_machine != nullptr ? &m_machine->GetController() : nullptr;
}

void Animator::SetAvatar(const Avatar& avatar)
{
    m_avatar = avatar;
    // Bind takes the avatar as an input, so a new one has an effect only after binding again.
    Rebind();
}

void Animator::Rebind()
{
    // Drops only the resolved targets: the machine keeps its parameters and current states.
    m_binding->Clear();
    m_poseDirty = true;
}

AnimatorStateMachine* Animator::Machine() const
{
    // Only the parameter calls and Play come through here. The state queries and Animate test
    // m_machine directly and so stay silent. The flag is not reset, so removing a controller later
    // logs nothing more.
    if (m_machine == nullptr && !m_reportedNoController)
    {
        // Logged once per animator: scripts set parameters every frame.
        m_reportedNoController = true;
        Log(LogLevel::Warning, "anim.no-controller", "the animator on '{}' has no controller: give it one",
            GetGameObject().GetPath());
    }
    return m_machine.get();
}

// [SECTION] Parameters

template <typename F> void Animator::WithMachine(F action)
{
    // The action runs before this returns, which lets the setters capture their arguments by
    // reference.
    if (AnimatorStateMachine* machine = Machine())
    {
        action(*machine);
    }
}

void Animator::SetFloat(std::string_view name, float value)
{
    // Setting a parameter does not raise m_poseDirty, so with a step of zero Animate does not act
    // on it until time moves again.
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetFloat(name, value); });
}

void Animator::SetFloat(int id, float value)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetFloat(id, value); });
}

void Animator::SetInteger(std::string_view name, int value)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetInteger(name, value); });
}

void Animator::SetInteger(int id, int value)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetInteger(id, value); });
}

void Animator::SetBool(std::string_view name, bool value)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetBool(name, value); });
}

void Animator::SetBool(int id, bool value)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetBool(id, value); });
}

void Animator::SetTrigger(std::string_view name)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetTrigger(name); });
}

void Animator::SetTrigger(int id)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.SetTrigger(id); });
}

void Animator::ResetTrigger(std::string_view name)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.ResetTrigger(name); });
}

void Animator::ResetTrigger(int id)
{
    WithMachine([&](AnimatorStateMachine& machine) { machine.ResetTrigger(id); });
}

float Animator::GetFloat(std::string_view name) const
{
    const AnimatorStateMachine* machine = Machine();
    // The fallback looks the same as a stored 0; GetController tells the two cases apart.
    return machine != nullptr ? machine->GetFloat(name) : 0.0f;
}

float Animator::GetFloat(int id) const
{
    const AnimatorStateMachine* machine = Machine();
    return machine != nullptr ? machine->GetFloat(id) : 0.0f;
}

int Animator::GetInteger(std::string_view name) const
{
    const AnimatorStateMachine* machine = Machine();
    return machine != nullptr ? machine->GetInteger(name) : 0;
}

int Animator::GetInteger(int id) const
{
    const AnimatorStateMachine* machine = Machine();
    return machine != nullptr ? machine->GetInteger(id) : 0;
}

bool Animator::GetBool(std::string_view name) const
{
    const AnimatorStateMachine* machine = Machine();
    return machine != nullptr ? machine->GetBool(name) : false;
}

bool Animator::GetBool(int id) const
{
    const AnimatorStateMachine* machine = Machine();
    return machine != nullptr ? machine->GetBool(id) : false;
}

// [SECTION] States

void Animator::Play(std::string_view state, int layer, float normalizedTime)
{
    AnimatorStateMachine* m = Machine();
    if (m != nullptr && m->Play(state, layer, normalizedTime))
    {
        // Only a successful jump needs a new pose. This is what lets Play show its state at speed
        // 0.
        m_poseDirty = true;
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    if (m_machine == nullptr)
    {
        return {};
    }
    const AnimatorState& state = m_machine->GetCurrentState(layer);
    // Holds a pointer to the state, not a copy, so use the result before changing the controller.
    return {&state, m_machine->GetNormalizedTime(layer), state.GetLength()};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    const AnimatorState* next = m_machine != nullptr ? m_machine->GetNextState(layer) : nullptr;
    // Covers both a missing machine and a layer with no transition under way.
    if (next == nullptr)
    {
        return {};
    }
    return {next, m_machine->GetNextNormalizedTime(layer), next->GetLength()};
}

std::string_view Animator::GetCurrentStateName(int layer) const
{
    // The view refers to the name stored in the state; copy it to keep it past a controller
    // change.
    return m_machine != nullptr ? std::string_view(m_machine->GetCurrentState(layer).fullName) : std::string_view();
}

bool Animator::IsInTransition(int layer) const
{
    return m_machine != nullptr && m_machine->IsInTransition(layer);
}

// [SECTION] Stepping

void Animator::OnEnable()
{
    // Skipped on the first enable, so parameters set and states played before then survive. Later
    // enables lose both, and callers have to set them again.
    if (m_wasEnabled && m_machine != nullptr)
    {
        // A switched-off animator starts over from its defaults when it comes back.
        m_machine->Reset();
        // Makes the defaults appear on the next step even if time stands still.
        m_poseDirty = true;
    }
    m_wasEnabled = true;
    if (AnimationSystem* system = GetEngine().GetSubsystem<AnimationSystem>())
    {
        system->Register(*this);
    }
    else if (!m_reportedNoSystem)
    {
        m_reportedNoSystem = true;
        Log(LogLevel::Warning, "anim.no-system", "the animator on '{}' will not run: the engine has no AnimationSystem",
            GetGameObject().GetPath());
    }
}

void Animator::OnDisable()
{
    if (AnimationSystem* system = GetEngine().GetSubsystem<AnimationSystem>())
    {
        system->Unregister(*this);
    }
}

void Animator::Animate(float deltaTime, AnimationSystem& system)
{
    if (m_machine == nullptr)
    {
        return;
    }
    const float step = deltaTime * m_speed;
    // Lets a zero step through once when the pose is out of date. The negated test counts a NaN
    // step as no progress.
    if (!(step > 0.0f) && !m_poseDirty)
    {
        return;
    }
    m_events.clear();
    m_machine->Update(step, &m_events);
    // Done here rather than in SetController, so several changes before a step cost one bind.
    if (!m_binding->IsBound())
    {
        m_binding->Bind(GetGameObject(), m_machine->GetController().GetTargets(), m_avatar);
    }
    m_machine->EvaluatePose(&m_pose);
    // Bind and Apply must be given the same target list as the machine that evaluated the pose.
    m_binding->Apply(m_pose, m_machine->GetController().GetTargets(), system.GetMaterialSink());
    // Cleared before the events go out: one that calls Play or SetController raises the flag
    // again, and clearing it later would lose that request.
    m_poseDirty = false;

    // Events last, on a copy: an operation may set parameters, swap the controller or switch this object off.
    const std::vector<const AnimationEvent*> events = std::move(m_events);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_events.clear();
    for (const AnimationEvent* event : events)
    {
        // Destruction waits for the end of the frame, so this object is still here; but switched off, it
        // hears no more of this frame's events.
        if (!IsActiveAndEnabled())
        {
            break;
        }
        GetGameObject().SendMessage(event->operation, event->argument);
    }
}

} // namespace sf::anim
