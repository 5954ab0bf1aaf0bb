#pragma once
// AnimatorStateMachine: the running state of one animator over its controller: parameter values, and per
// layer the current state, its play time, and the cross-fade in progress. Update advances it by a game delta
// (already scaled by the animator's speed), takes transitions, consumes the triggers they use and reports
// the clip events passed; EvaluatePose samples the clips. Plain data, no objects; main thread only.

#include "engine/anim/animator_controller.h"
#include "engine/anim/pose.h"

#include <string>
#include <string_view>
#include <vector>

namespace sf::anim
{

/// The runtime of a controller.
class AnimatorStateMachine
{
  public:
    /// Starts every layer in its default state with default parameter values. The controller must outlive it.
    explicit AnimatorStateMachine(const AnimatorController& controller);

    const AnimatorController& GetController() const { return *m_controller; }
    /// Back to default states, default parameters, no transition.
    void Reset();

    // -- Parameters, by name or StringToHash(name). The setters and getters return false (changing nothing)
    //    when the controller has no parameter of that name and kind, and log that once per name. --
    bool SetFloat(std::string_view name, float value);
    bool SetFloat(int nameHash, float value);
    bool SetInteger(std::string_view name, int value);
    bool SetInteger(int nameHash, int value);
    bool SetBool(std::string_view name, bool value);
    bool SetBool(int nameHash, bool value);
    /// Sets a trigger; it stays set until a transition uses it or ResetTrigger.
    bool SetTrigger(std::string_view name);
    bool SetTrigger(int nameHash);
    bool ResetTrigger(std::string_view name);
    bool ResetTrigger(int nameHash);
    /// Current values; 0 / false when there is no such parameter.
    float GetFloat(std::string_view name) const;
    float GetFloat(int nameHash) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(int nameHash) const;
    /// Bools and triggers (a trigger reads true while it waits to be used).
    bool GetBool(std::string_view name) const;
    bool GetBool(int nameHash) const;

    // -- Playback. --
    /// Advances every layer by `deltaTime` seconds; a step of 0 (or less) changes nothing. Appends the events
    /// of the clips passed (source and destination during a cross-fade) to outEvents in the order passed.
    void Update(float deltaTime, std::vector<const AnimationEvent*>* outEvents);
    /// Jumps to a state (full or short name) at a normalised time, ending any cross-fade; layer -1 searches
    /// every layer. False (logged once per name) when there is no such state.
    bool Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    /// Fills the pose: every layer's current state, blended towards the destination during a cross-fade.
    void EvaluatePose(Pose* pose) const;

    // -- Queries. --
    /// The state playing in a layer; during a cross-fade the state being left.
    const AnimatorState& GetCurrentState(int layer = 0) const;
    /// The state a cross-fade goes to; nullptr when the layer is not in transition.
    const AnimatorState* GetNextState(int layer = 0) const;
    bool IsInTransition(int layer = 0) const { return LayerAt(layer).next >= 0; }
    /// Play time of the current state over its length (1 = one full pass; grows past 1).
    float GetNormalizedTime(int layer = 0) const;
    /// Play time of the cross-fade's destination over its length; 0 when not in transition.
    float GetNextNormalizedTime(int layer = 0) const;
    /// Cross-fade progress 0..1; 0 when not in transition.
    float GetTransitionProgress(int layer = 0) const;

  private:
    /// A value of any parameter kind.
    struct ParameterValue
    {
        float number = 0.0f; ///< Float and Int values.
        bool flag = false;   ///< Bool and Trigger values.
    };
    struct LayerState
    {
        int state = -1;
        float time = 0.0f;   ///< Seconds of play in the current state (scaled by the state's speed).
        bool entered = true; ///< Next step is the first of this state: events at its start time fire.
        int next = -1;       ///< Cross-fade destination, -1 for none.
        float nextTime = 0.0f;
        bool nextEntered = true;
        float fadeElapsed = 0.0f; ///< Seconds of the cross-fade so far.
        float fadeDuration = 0.0f;
    };

    const LayerState& LayerAt(int layer) const;
    /// Index of the parameter when it exists and is of one of the two types; else -1 (logged once per label).
    int Lookup(int parameter, std::string_view label, ParameterType a, ParameterType b) const;
    int Lookup(std::string_view name, ParameterType a, ParameterType b) const;
    int Lookup(int nameHash, ParameterType a, ParameterType b) const;
    void ReportMissing(std::string_view label, std::string_view what) const;
    /// Writes a parameter of that type through `write`; false when there is none.
    template <typename Key, typename Write> bool Assign(Key key, ParameterType type, Write write);
    template <typename Key> float ReadNumber(Key key, ParameterType type) const;
    /// Bools and triggers.
    template <typename Key> bool ReadFlag(Key key) const;
    void AdvanceState(const AnimatorState& state, float deltaTime, float* time, bool* entered,
                      std::vector<const AnimationEvent*>* outEvents) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    const AnimatorTransition* ChooseTransition(int layer, float fromNormalized, float toNormalized) const;
    void StartTransition(int layer, const AnimatorTransition& transition);
    void SamplePose(const AnimatorState& state, float time, float weight, uint8_t writer, Pose* pose) const;

    const AnimatorController* m_controller;
    std::vector<ParameterValue> m_values;
    std::vector<LayerState> m_layers;
    mutable std::vector<std::string> m_reported; ///< Names already logged as missing, so a per-frame call logs once.
};

} // namespace sf::anim
