/*
 * Plays a controller over time, keeping the live parameter values and, per layer, the current
 * state, its time and an optional cross-fade target. Setters change the values between steps;
 * Update moves the times, gathers clip events and starts or ends transitions; EvaluatePose then
 * turns the times into a pose without changing them. Layers share the parameter values and update
 * in index order, so a trigger used by one layer is already clear for the layers after it. The
 * controller is read through a pointer on each call and must keep the parameters and layers it had
 * at the last Reset.
 */
#include "engine/anim/animator_state_machine.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

// [SECTION] Parameters
// [SECTION] Playback
// [SECTION] Queries

namespace sf::anim
{

namespace
{

/// How many exit points (exitTime + k for whole k >= 0) lie at or before a normalised time.
float ExitPointsUpTo(float normalized, float exitTime)
{
    // With exit time 0.75, a time of 0.5 gives 0, 0.75 gives 1 and 1.8 gives floor(1.05) + 1 = 2.
    return normalized < exitTime ? 0.0f : std::floor(normalized - exitTime) + 1.0f;
}

/// Whether a step from `from` to `to` (normalised) reaches the exit time. A looping state offers an exit
/// time below 1 once per loop; otherwise the exit time, once passed, stays reached.
bool ExitTimeReached(float from, float to, float exitTime, bool looping)
{
    if (!looping || exitTime >= 1.0f)
    {
        // Looks only at the end of the step, so conditions that come true long after the exit time
        // can still release the transition.
        return to >= exitTime;
    }
    // With exit time 0.75, a step from 0.7 to 0.8 raises the count from 0 to 1 and counts as
    // reached; 0.8 to 0.9 leaves it at 1 and does not. The conditions must therefore hold in that
    // very step, or the transition waits for the next loop.
    return ExitPointsUpTo(to, exitTime) > ExitPointsUpTo(from, exitTime);
}

} // namespace

AnimatorStateMachine::AnimatorStateMachine(const AnimatorController& controller) : m_controller(&controller)
{
    Reset();
}

// Leaves m_reported alone, so a name already warned about stays quiet after a restart.
void AnimatorStateMachine::Reset()
{
    const std::vector<AnimatorParameter>& parameters = m_controller->GetParameters();
    m_values.assign(parameters.size(), {});
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        m_values[i].number = parameters[i].defaultValue;
        // Float and Int live in `number`, Bool and Trigger in `flag`. A trigger fails the type
        // test here and so starts cleared.
        m_values[i].flag = parameters[i].type == ParameterType::Bool && parameters[i].defaultValue != 0.0f;
    }
    m_layers.assign(static_cast<size_t>(m_controller->GetLayerCount()), {});
    for (size_t l = 0; l < m_layers.size(); ++l)
    {
        // May be -1 for a layer without states; Update and EvaluatePose skip such a layer, while
        // GetCurrentState asserts on it.
        m_layers[l].state = m_controller->GetLayer(static_cast<int>(l)).defaultState;
    }
}

// [SECTION] Parameters

void AnimatorStateMachine::ReportMissing(std::string_view label, std::string_view what) const
{
    // Scripts may use a wrong name every frame, so each label is logged once per machine.
    if (std::find(m_reported.begin(), m_reported.end(), label) != m_reported.end())
    {
        return;
    }
    m_reported.emplace_back(label);
    Log(LogLevel::Warning, "anim.unknown-name", "animator controller '{}' has no {} '{}': add it to the controller",
        m_controller->GetName(), what, label);
}

// Accepts either of two types so that ReadFlag can take bools and triggers alike; the other
// callers pass one type twice. A parameter of another type is treated like a missing one:
// reported, and -1 returned.
int AnimatorStateMachine::Lookup(int parameter, std::string_view label, ParameterType a, ParameterType b) const
{
    if (parameter >= 0)
    {
        const ParameterType type = m_controller->GetParameters()[static_cast<size_t>(parameter)].type;
        if (type == a || type == b)
        {
            return parameter;
        }
    }
    ReportMissing(label, a == ParameterType::Trigger ? "trigger" : "parameter of this kind");
    return -1;
}

int AnimatorStateMachine::Lookup(std::string_view name, ParameterType a, ParameterType b) const
{
    return Lookup(m_controller->FindParameter(name), name, a, b);
}

int AnimatorStateMachine::Lookup(int nameHash, ParameterType a, ParameterType b) const
{
    const int parameter = m_controller->FindParameter(nameHash);
    if (parameter < 0)
    {
        // A hash cannot be turned back into a name, so the number itself is the label. Once the
        // parameter is found, its real name is used, and a wrong type is reported once whether
        // asked by name or by id.
        ReportMissing("#" + std::to_string(nameHash), "parameter");
        return -1;
    }
    return Lookup(parameter, m_controller->GetParameters()[static_cast<size_t>(parameter)].name, a, b);
}

// Key is a name or a hash and picks the Lookup overload. `write` runs only when the parameter
// exists with exactly this type; the result tells whether it did.
template <typename Key, typename Write> bool AnimatorStateMachine::Assign(Key key, ParameterType type, Write write)
{
    const int p = Lookup(key, type, type);
    if (p >= 0)
    {
        write(m_values[static_cast<size_t>(p)]);
    }
    return p >= 0;
}

template <typename Key> float AnimatorStateMachine::ReadNumber(Key key, ParameterType type) const
{
    const int p = Lookup(key, type, type);
    return p >= 0 ? m_values[static_cast<size_t>(p)].number : 0.0f;
}

template <typename Key> bool AnimatorStateMachine::ReadFlag(Key key) const
{
    const int p = Lookup(key, ParameterType::Bool, ParameterType::Trigger);
    return p >= 0 && m_values[static_cast<size_t>(p)].flag;
}

bool AnimatorStateMachine::SetFloat(std::string_view name, float value)
{
    return Assign(name, ParameterType::Float, [value](ParameterValue& v) { v.number = value; });
}

bool AnimatorStateMachine::SetFloat(int nameHash, float value)
{
    return Assign(nameHash, ParameterType::Float, [value](ParameterValue& v) { v.number = value; });
}

bool AnimatorStateMachine::SetInteger(std::string_view name, int value)
{
    // Ints share the float slot, which holds whole numbers exactly up to 16777216 (2^24) in
    // magnitude.
    return Assign(name, ParameterType::Int, [value](ParameterValue& v) { v.number = static_cast<float>(value); });
}

bool AnimatorStateMachine::SetInteger(int nameHash, int value)
{
    return Assign(nameHash, ParameterType::Int, [value](ParameterValue& v) { v.number = static_cast<float>(value); });
}

bool AnimatorStateMachine::SetBool(std::string_view name, bool value)
{
    return Assign(name, ParameterType::Bool, [value](ParameterValue& v) { v.flag = value; });
}

bool AnimatorStateMachine::SetBool(int nameHash, bool value)
{
    return Assign(nameHash, ParameterType::Bool, [value](ParameterValue& v) { v.flag = value; });
}

bool AnimatorStateMachine::SetTrigger(std::string_view name)
{
    return Assign(name, ParameterType::Trigger, [](ParameterValue& v) { v.flag = true; });
}

bool AnimatorStateMachine::SetTrigger(int nameHash)
{
    return Assign(nameHash, ParameterType::Trigger, [](ParameterValue& v) { v.flag = true; });
}

bool AnimatorStateMachine::ResetTrigger(std::string_view name)
{
    return Assign(name, ParameterType::Trigger, [](ParameterValue& v) { v.flag = false; });
}

bool AnimatorStateMachine::ResetTrigger(int nameHash)
{
    return Assign(nameHash, ParameterType::Trigger, [](ParameterValue& v) { v.flag = false; });
}

float AnimatorStateMachine::GetFloat(std::string_view name) const
{
    return ReadNumber(name, ParameterType::Float);
}

float AnimatorStateMachine::GetFloat(int nameHash) const
{
    return ReadNumber(nameHash, ParameterType::Float);
}

int AnimatorStateMachine::GetInteger(std::string_view name) const
{
    return static_cast<int>(ReadNumber(name, ParameterType::Int));
}

int AnimatorStateMachine::GetInteger(int nameHash) const
{
    return static_cast<int>(ReadNumber(nameHash, ParameterType::Int));
}

bool AnimatorStateMachine::GetBool(std::string_view name) const
{
    return ReadFlag(name);
}

bool AnimatorStateMachine::GetBool(int nameHash) const
{
    return ReadFlag(nameHash);
}

// [SECTION] Playback

const AnimatorStateMachine::LayerState& AnimatorStateMachine::LayerAt(int layer) const
{
    SF_ASSERT(layer >= 0 && static_cast<size_t>(layer) < m_layers.size(), "animator layer index out of range");
    return m_layers[static_cast<size_t>(layer)];
}

// Serves both the current state and the cross-fade target: the caller passes the matching time and
// entered flag, and the flag is cleared after the first step.
void AnimatorStateMachine::AdvanceState(const AnimatorState& state, float deltaTime, float* time, bool* entered,
                                        std::vector<const AnimationEvent*>* outEvents) const
{
    const float from = *time;
    // From 0.5 s, a step of 0.1 s at state speed 2 gives 0.7 s. The time is not wrapped at the
    // clip's end, since exit times count loops from it; SamplePose wraps it when sampling.
    const float advanced = from + deltaTime * state.speed;
    *time = std::isfinite(advanced) ? advanced : from; // a huge speed holds the clip rather than poison its time
    if (state.clip != nullptr && outEvents != nullptr)
    {
        // A negative speed moves the time backwards, so min and max keep the range in ascending
        // order.
        state.clip->CollectEvents(std::min(from, *time), std::max(from, *time), *entered, outEvents);
    }
    *entered = false;
}

bool AnimatorStateMachine::ConditionsHold(const AnimatorTransition& transition) const
{
    for (const AnimatorTransition::ResolvedCondition& c : transition.conditions)
    {
        const ParameterValue& v = m_values[static_cast<size_t>(c.parameter)];
        bool holds = false;
        switch (c.mode)
        {
        case ConditionMode::If:
            holds = v.flag;
            break;
        case ConditionMode::IfNot:
            holds = !v.flag;
            break;
        case ConditionMode::Greater:
            holds = v.number > c.threshold;
            break;
        case ConditionMode::Less:
            holds = v.number < c.threshold;
            break;
        case ConditionMode::Equals:
            // Exact comparison works because Int values are stored as whole numbers; a threshold
            // of 2.5 would never match.
            holds = v.number == c.threshold;
            break;
        case ConditionMode::NotEqual:
            holds = v.number != c.threshold;
            break;
        }
        if (!holds)
        {
            return false;
        }
    }
    // An empty list ends up here too, which lets a transition with only an exit time fire.
    return true;
}

const AnimatorTransition* AnimatorStateMachine::ChooseTransition(int layer, float fromNormalized,
                                                                 float toNormalized) const
{
    const AnimatorLayer& l = m_controller->GetLayer(layer);
    const LayerState& run = m_layers[static_cast<size_t>(layer)];
    const AnimatorState& current = l.states[static_cast<size_t>(run.state)];
    auto ready = [&](const AnimatorTransition& t)
    {
        // Times and looping are those of the state being left, for any-state transitions as well.
        if (t.hasExitTime && !ExitTimeReached(fromNormalized, toNormalized, t.exitTime, current.IsLooping()))
        {
            return false;
        }
        return ConditionsHold(t);
    };
    for (const AnimatorTransition& t : l.anyStateTransitions)
    {
        // Without the self check, a bool that stays set would restart the current state on every
        // step. A state's own transitions below are not checked this way and may lead back to it.
        if ((t.destination != run.state || t.canTransitionToSelf) && ready(t))
        {
            return &t;
        }
    }
    for (const AnimatorTransition& t : current.transitions)
    {
        if (ready(t))
        {
            return &t;
        }
    }
    return nullptr;
}

void AnimatorStateMachine::StartTransition(int layer, const AnimatorTransition& transition)
{
    // The transition uses up the triggers it tested, so one SetTrigger moves the machine once.
    for (const AnimatorTransition::ResolvedCondition& c : transition.conditions)
    {
        // Only triggers this transition tested are cleared. Bools keep their value, and other
        // triggers stay pending.
        if (m_controller->GetParameters()[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
        {
            m_values[static_cast<size_t>(c.parameter)].flag = false;
        }
    }
    LayerState& run = m_layers[static_cast<size_t>(layer)];
    const AnimatorState& destination = m_controller->GetState({layer, transition.destination});
    // The offset is normalised: 0.25 into a state of 2 s starts it at 0.5 s.
    const float startTime = transition.offset * destination.GetLength();
    // Handling durations of 0 or less here also keeps such a value out of fadeDuration, which
    // GetTransitionProgress divides by.
    if (transition.duration <= 0.0f)
    {
        run.state = transition.destination;
        run.time = startTime;
        run.entered = true;
        run.next = -1;
        return;
    }
    // run.state stays the source until Update ends the fade, so queries for the current state
    // still report the state being left.
    run.next = transition.destination;
    run.nextTime = startTime;
    run.nextEntered = true;
    run.fadeElapsed = 0.0f;
    run.fadeDuration = transition.duration;
}

void AnimatorStateMachine::Update(float deltaTime, std::vector<const AnimationEvent*>* outEvents)
{
    // Written as a negation so that NaN is rejected along with zero and negative steps. Such a
    // step chooses no transition either, so a trigger set while time stands still waits for the
    // next real step.
    if (!(deltaTime > 0.0f))
    {
        return;
    }
    for (size_t l = 0; l < m_layers.size(); ++l)
    {
        const int layer = static_cast<int>(l);
        LayerState& run = m_layers[l];
        if (run.state < 0)
        {
            continue;
        }
        const AnimatorState& current = m_controller->GetState({layer, run.state});
        // Must be read before AdvanceState overwrites run.time; ChooseTransition needs both ends
        // of the step to see an exit point being crossed.
        const float fromNormalized = run.time / current.GetLength();
        AdvanceState(current, deltaTime, &run.time, &run.entered, outEvents);
        if (run.next >= 0)
        {
            // Transitions are not interrupted: the cross-fade runs to its end before the next one is chosen.
            const AnimatorState& next = m_controller->GetState({layer, run.next});
            AdvanceState(next, deltaTime, &run.nextTime, &run.nextEntered, outEvents);
            // Counts plain delta time, not scaled by either state's speed. A fade of 0.25 s with
            // steps of 0.1 s ends on the third step, at 0.3.
            run.fadeElapsed += deltaTime;
            if (run.fadeElapsed >= run.fadeDuration)
            {
                run.state = run.next;
                // The destination keeps the time it gathered during the fade, so its motion
                // carries on without a jump.
                run.time = run.nextTime;
                run.entered = run.nextEntered;
                run.next = -1;
            }
            // The step that ends a fade chooses no transition either; that waits for the next
            // Update.
            continue;
        }
        // At most one transition starts per layer and step, and its destination begins to advance
        // in the next Update, which prevents endless hops between states.
        if (const AnimatorTransition* t = ChooseTransition(layer, fromNormalized, run.time / current.GetLength()))
        {
            StartTransition(layer, *t);
        }
    }
}

bool AnimatorStateMachine::Play(std::string_view state, int layer, float normalizedTime)
{
    const StateId id = m_controller->FindState(state, layer);
    if (!id.IsValid())
    {
        ReportMissing(state, "state");
        return false;
    }
    // Uses the layer that FindState returned, since the argument may be -1 or differ from the
    // layer a full name lies in.
    LayerState& run = m_layers[static_cast<size_t>(id.layer)];
    run.state = id.index;
    run.time = normalizedTime * m_controller->GetState(id).GetLength();
    run.entered = true;
    // Drops a running cross-fade, which would otherwise replace the requested state when it ended.
    run.next = -1;
    return true;
}

void AnimatorStateMachine::SamplePose(const AnimatorState& state, float time, float weight, uint8_t writer,
                                      Pose* pose) const
{
    // A state without clip writes nothing, leaving in the pose whatever other states or earlier
    // layers put there.
    if (state.clip == nullptr)
    {
        return;
    }
    const float clipTime = state.clip->WrapTime(time);
    const std::vector<ClipChannel>& channels = state.clip->GetChannels();
    SF_ASSERT(channels.size() == state.channelTargets.size(), "a clip gained channels after its state was added");
    for (size_t c = 0; c < channels.size() && c < state.channelTargets.size(); ++c)
    {
        const uint32_t target = state.channelTargets[c];
        const core::Vec4 value = state.clip->SampleChannel(c, clipTime);
        // Blends only over a value this layer wrote in the same evaluation, that is, the source of
        // a cross-fade. A value from an earlier layer is replaced, and a property that only the
        // destination animates takes its full value from the start of the fade.
        if (pose->writer[target] == writer && weight < 1.0f)
        {
            pose->values[target] = BlendProperty(channels[c].target.property, pose->values[target], value, weight);
        }
        else
        {
            pose->values[target] = value;
        }
        pose->writer[target] = writer;
    }
}

void AnimatorStateMachine::EvaluatePose(Pose* pose) const
{
    pose->Reset(m_controller->GetTargets().size());
    for (size_t l = 0; l < m_layers.size(); ++l)
    {
        const LayerState& run = m_layers[l];
        if (run.state < 0)
        {
            continue;
        }
        const int layer = static_cast<int>(l);
        // Counting from 1 keeps 0 from standing for any layer; with the limit of 255 layers the
        // last one gets 255 and still fits the byte.
        const uint8_t writer = static_cast<uint8_t>(l + 1);
        // The source goes first at full weight, because the destination is then blended over the
        // values it leaves behind.
        SamplePose(m_controller->GetState({layer, run.state}), run.time, 1.0f, writer, pose);
        if (run.next >= 0)
        {
            SamplePose(m_controller->GetState({layer, run.next}), run.nextTime, GetTransitionProgress(layer), writer,
                       pose);
        }
    }
}

// [SECTION] Queries

const AnimatorState& AnimatorStateMachine::GetCurrentState(int layer) const
{
    return m_controller->GetState({layer, LayerAt(layer).state});
}

const AnimatorState* AnimatorStateMachine::GetNextState(int layer) const
{
    const LayerState& run = LayerAt(layer);
    return run.next >= 0 ? &m_controller->GetState({layer, run.next}) : nullptr;
}

// Not wrapped: 3 s into a clip of 2 s gives 1.5, that is, halfway through the second loop.
float AnimatorStateMachine::GetNormalizedTime(int layer) const
{
    return LayerAt(layer).time / GetCurrentState(layer).GetLength();
}

float AnimatorStateMachine::GetNextNormalizedTime(int layer) const
{
    const AnimatorState* next = GetNextState(layer);
    return next != nullptr ? LayerAt(layer).nextTime / next->GetLength() : 0.0f;
}

float AnimatorStateMachine::GetTransitionProgress(int layer) const
{
    const LayerState& run = LayerAt(layer);
    // Outside a fade, fadeDuration has no current meaning, so it must not be divided by.
    if (run.next < 0)
    {
        return 0.0f;
    }
    // 0.1 s into a fade of 0.25 s gives 0.4, the weight EvaluatePose passes for the destination.
    return std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
}

} // namespace sf::anim
