/*
 * Builds the definition that a running state machine reads: parameters, layers of states,
 * transitions and one shared table of clip targets. Names become indices while building: a state
 * keeps a target index per clip channel, and a transition keeps parameter and state indices. This
 * fixes the order of calls: a layer comes before its states, and parameters and both end states
 * come before a transition that uses them. Entries are only ever appended, so indices handed out
 * earlier stay valid.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/assert.h"

#include <bit>

namespace sf::anim
{

int StringToHash(std::string_view name)
{
    // FNV-1a: cheap, and stable across runs and platforms, so saved or logged ids mean the same everywhere.
    uint32_t hash = 2166136261u;
    for (const char c : name)
    {
        // Without the cast, bytes from 0x80 up would sign-extend where char is signed, and a
        // non-ASCII name would hash differently per platform.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    // Keeps all 32 bits, so an id may well be negative; a negative id does not mean "not found".
    return std::bit_cast<int>(hash);
}

float AnimatorState::GetLength() const
{
    // Callers divide by this length, so a missing clip or a length of 0 or less must not reach
    // them.
    if (clip == nullptr || clip->GetLength() <= 0.0f)
    {
        return kEmptyStateLength;
    }
    return clip->GetLength();
}

AnimatorController::AnimatorController(std::string_view name) : m_name(name)
{
    // Layer 0 thus exists from the start, which AddState's default layer argument relies on.
    AddLayer("Base Layer");
}

int AnimatorController::AddLayer(std::string_view name)
{
    for (const AnimatorLayer& layer : m_layers)
    {
        SF_ASSERT(layer.name != name, "animator layer names must be unique");
    }
    // Pose entries record which layer wrote them in one byte.
    SF_ASSERT(m_layers.size() < 255, "too many animator layers");
    // The default state of -1 marks a layer without states; AddState replaces it, and the state
    // machine skips the layer while it stays negative.
    m_layers.push_back({std::string(name), {}, -1, {}});
    return static_cast<int>(m_layers.size()) - 1;
}

void AnimatorController::AddParameter(std::string_view name, ParameterType type, float defaultValue)
{
    SF_ASSERT(FindParameter(name) < 0, "animator parameter names must be unique");
    // A trigger starts cleared whatever default the caller passes.
    const float initial = type == ParameterType::Trigger ? 0.0f : defaultValue;
    m_parameters.push_back({std::string(name), StringToHash(name), type, initial});
}

int AnimatorController::FindParameter(std::string_view name) const
{
    for (size_t i = 0; i < m_parameters.size(); ++i)
    {
        if (m_parameters[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindParameter(int nameHash) const
{
    for (size_t i = 0; i < m_parameters.size(); ++i)
    {
        if (m_parameters[i].nameHash == nameHash)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const AnimatorLayer& AnimatorController::GetLayer(int layer) const
{
    SF_ASSERT(layer >= 0 && layer < GetLayerCount(), "animator layer index out of range");
    return m_layers[static_cast<size_t>(layer)];
}

const AnimatorState& AnimatorController::GetState(StateId state) const
{
    const AnimatorLayer& layer = GetLayer(state.layer);
    SF_ASSERT(state.index >= 0 && state.index < static_cast<int>(layer.states.size()), "animator state out of range");
    return layer.states[static_cast<size_t>(state.index)];
}

// Equal targets share one index, so two clips that move the same property write the same pose slot
// and can be blended there.
uint32_t AnimatorController::TargetIndex(const ClipTarget& target)
{
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        if (m_targets[i] == target)
        {
            return static_cast<uint32_t>(i);
        }
    }
    m_targets.push_back(target);
    return static_cast<uint32_t>(m_targets.size() - 1);
}

StateId AnimatorController::AddState(std::string_view name, const StateDesc& desc, int layer)
{
    SF_ASSERT(layer >= 0 && layer < GetLayerCount(), "animator layer index out of range");
    AnimatorLayer& l = m_layers[static_cast<size_t>(layer)];
    for (const AnimatorState& state : l.states)
    {
        SF_ASSERT(state.name != name, "animator state names must be unique within a layer");
    }
    AnimatorState state;
    state.name = name;
    state.fullName = l.name + "." + state.name;
    state.clip = desc.clip;
    state.speed = desc.speed;
    if (desc.clip != nullptr)
    {
        // One index per channel, in channel order: SamplePose walks both lists with the same
        // counter, so the clip must not gain channels later.
        for (const ClipChannel& channel : desc.clip->GetChannels())
        {
            state.channelTargets.push_back(TargetIndex(channel.target));
        }
    }
    l.states.push_back(std::move(state));
    const int index = static_cast<int>(l.states.size()) - 1;
    if (l.defaultState < 0)
    {
        l.defaultState = index;
    }
    return {layer, index};
}

void AnimatorController::SetDefaultState(StateId state)
{
    // Called only for its range asserts; the returned state is not needed.
    GetState(state);
    m_layers[static_cast<size_t>(state.layer)].defaultState = state.index;
}

// Keeps only the index of `to`, not its layer, so the caller must store the result in that same
// layer.
AnimatorTransition AnimatorController::Resolve(StateId to, const TransitionDesc& desc) const
{
    GetState(to);
    // A transition without conditions or exit time would fire on every frame: always a building mistake.
    SF_ASSERT(!desc.conditions.empty() || desc.hasExitTime, "an animator transition needs a condition or exit time");
    AnimatorTransition t;
    t.destination = to.index;
    t.hasExitTime = desc.hasExitTime;
    t.exitTime = desc.exitTime;
    t.duration = desc.duration;
    t.offset = desc.offset;
    t.canTransitionToSelf = desc.canTransitionToSelf;
    for (const Condition& c : desc.conditions)
    {
        const int parameter = FindParameter(c.parameter);
        SF_ASSERT(parameter >= 0, "an animator condition names an unknown parameter");
        // Keeps an index of -1 out of the parameter lookup below and out of the state machine's
        // value array.
        if (parameter < 0)
        {
            continue;
        }
        const ParameterType type = m_parameters[static_cast<size_t>(parameter)].type;
        const bool isFlag = type == ParameterType::Bool || type == ParameterType::Trigger;
        const bool wantsFlag = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
        SF_ASSERT(isFlag == wantsFlag, "If/IfNot test bools and triggers; the other modes test numbers");
        // The check above only separates flags from numbers; this one also rejects Equals on a
        // Float.
        SF_ASSERT(type == ParameterType::Int || (c.mode != ConditionMode::Equals && c.mode != ConditionMode::NotEqual),
                  "Equals/NotEqual test int parameters");
        t.conditions.push_back({parameter, c.mode, c.threshold});
    }
    return t;
}

void AnimatorController::AddTransition(StateId from, StateId to, const TransitionDesc& desc)
{
    GetState(from);
    SF_ASSERT(from.layer == to.layer, "an animator transition stays within its layer");
    m_layers[static_cast<size_t>(from.layer)].states[static_cast<size_t>(from.index)].transitions.push_back(
        Resolve(to, desc));
}

void AnimatorController::AddAnyStateTransition(StateId to, const TransitionDesc& desc)
{
    AnimatorTransition t = Resolve(to, desc);
    m_layers[static_cast<size_t>(to.layer)].anyStateTransitions.push_back(std::move(t));
}

StateId AnimatorController::FindState(std::string_view name, int layer) const
{
    for (size_t l = 0; l < m_layers.size(); ++l)
    {
        const bool layerMatches = layer < 0 || static_cast<size_t>(layer) == l;
        const std::vector<AnimatorState>& states = m_layers[l].states;
        for (size_t s = 0; s < states.size(); ++s)
        {
            // A full name matches in whatever layer it lies, even if another was asked for: with
            // layer 1, "Base Layer.Active" still finds layer 0, while "Active" is looked for in
            // layer 1 alone.
            if (states[s].fullName == name || (layerMatches && states[s].name == name))
            {
                return {static_cast<int>(l), static_cast<int>(s)};
            }
        }
    }
    return {};
}

} // namespace sf::anim
