#pragma once
// AnimatorController: the definition of an animator's state machine, built in code by a scene. It holds
// parameters (float, int, bool, trigger), layers of states (each playing a clip, named "Layer.State" in full,
// e.g. "Base Layer.Active"), a default state per layer, and transitions from a state or from any state, taken
// when their conditions hold (and, optionally, the source state has reached its exit time), cross-fading over
// a duration in seconds. Immutable once handed to animators; it borrows its clips, which must outlive it.
// Main thread only.

#include "engine/anim/animation_clip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf::anim
{

/// Identifier of a name as scripts keep it for fast parameter access (stable across runs).
int StringToHash(std::string_view name);

/// Kinds of animator parameters.
enum class ParameterType
{
    Float,
    Int,
    Bool,
    Trigger, ///< A bool that stays set until a transition uses it (or ResetTrigger clears it).
};

/// A parameter of the controller.
struct AnimatorParameter
{
    std::string name;
    int nameHash = 0;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0.0f; ///< For Bool: 0 or 1; for Int: a whole number; triggers start cleared.
};

/// How a condition compares its parameter.
enum class ConditionMode
{
    If,       ///< Bool or trigger is set.
    IfNot,    ///< Bool is clear.
    Greater,  ///< Float or int is greater than the threshold.
    Less,     ///< Float or int is less than the threshold.
    Equals,   ///< Int equals the threshold.
    NotEqual, ///< Int differs from the threshold.
};

/// One condition of a transition, by parameter name.
struct Condition
{
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

/// How a transition is taken.
struct TransitionDesc
{
    std::vector<Condition> conditions; ///< All must hold.
    bool hasExitTime = false;          ///< Also wait for the source state's normalised time to reach exitTime.
    float exitTime = 1.0f;             ///< Normalised; below 1 on a looping state it is reached once per loop.
    float duration = 0.0f;             ///< Cross-fade length in seconds; 0 switches at once.
    float offset = 0.0f;               ///< Normalised time at which the destination starts.
    bool canTransitionToSelf = false;  ///< Any-state transitions only: may restart the current state.
};

/// How a state plays.
struct StateDesc
{
    const AnimationClip* clip = nullptr; ///< nullptr: an empty state of kEmptyStateLength seconds.
    float speed = 1.0f;                  ///< Multiplies the animator's speed for this state.
};

/// Length of a state without clip (or with a clip of length 0), in seconds, for normalised and exit times.
inline constexpr float kEmptyStateLength = 1.0f;

/// Names a state of a controller.
struct StateId
{
    int layer = -1;
    int index = -1;
    bool IsValid() const { return layer >= 0 && index >= 0; }
    friend bool operator==(const StateId&, const StateId&) = default;
};

/// A transition with its conditions resolved to parameter indices.
struct AnimatorTransition
{
    struct ResolvedCondition
    {
        int parameter = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0.0f;
    };
    int destination = -1; ///< State index in the same layer.
    std::vector<ResolvedCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = false;
};

/// A state of a layer.
struct AnimatorState
{
    std::string name;     ///< "Active".
    std::string fullName; ///< "Base Layer.Active".
    const AnimationClip* clip = nullptr;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions; ///< Checked in the order added.
    std::vector<uint32_t> channelTargets;        ///< Controller target index of each channel of the clip.

    /// Length in seconds used for normalised time.
    float GetLength() const;
    /// True when the clip loops (Loop or PingPong).
    bool IsLooping() const { return clip != nullptr && clip->IsLooping(); }
};

/// A layer of states; later layers override the properties that earlier ones write.
struct AnimatorLayer
{
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = -1;                               ///< The first state added unless set.
    std::vector<AnimatorTransition> anyStateTransitions; ///< Checked before the current state's own.
};

/// A state machine definition.
class AnimatorController
{
  public:
    /// A controller with one layer named "Base Layer".
    explicit AnimatorController(std::string_view name);
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& GetName() const { return m_name; }

    // -- Building (asserts on duplicate names and on unknown names or layers). --
    /// Adds a layer; returns its index.
    int AddLayer(std::string_view name);
    /// Adds a parameter; defaultValue as AnimatorParameter says.
    void AddParameter(std::string_view name, ParameterType type, float defaultValue = 0.0f);
    /// Adds a state to a layer; the first state of a layer becomes its default.
    StateId AddState(std::string_view name, const StateDesc& desc = {}, int layer = 0);
    void SetDefaultState(StateId state);
    /// A transition out of `from` (conditions name parameters already added).
    void AddTransition(StateId from, StateId to, const TransitionDesc& desc);
    /// A transition taken from whatever state the layer is in.
    void AddAnyStateTransition(StateId to, const TransitionDesc& desc);

    // -- Reading. --
    const std::vector<AnimatorParameter>& GetParameters() const { return m_parameters; }
    /// Index of a parameter by name or by StringToHash of its name; -1 when none.
    int FindParameter(std::string_view name) const;
    int FindParameter(int nameHash) const;
    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    const AnimatorLayer& GetLayer(int layer) const;
    const AnimatorState& GetState(StateId state) const;
    /// A state by full name ("Base Layer.Active"), or by short name in the given layer (any layer when -1,
    /// first match); an invalid id when none.
    StateId FindState(std::string_view name, int layer = -1) const;
    /// Every distinct property the states' clips write; a pose holds one value per entry.
    const std::vector<ClipTarget>& GetTargets() const { return m_targets; }

  private:
    AnimatorTransition Resolve(StateId to, const TransitionDesc& desc) const;
    uint32_t TargetIndex(const ClipTarget& target);

    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorLayer> m_layers;
    std::vector<ClipTarget> m_targets;
};

} // namespace sf::anim
