#pragma once
// Animator: the component that runs an AnimatorController's state machine on its object. Scripts set its
// parameters and read its state ("Base Layer.Active"); each frame, after sequences and delayed calls and
// before LateUpdate, the AnimationSystem advances it by the game delta times its speed (so a time scale of 0
// freezes it), writes the clips' pose onto the children the clip paths (or the rig's bones) name, and calls
// the clip events' operations on its object. Switching the object off and on again restarts the machine.
// Main thread only.

#include "engine/anim/animator_state_machine.h"
#include "engine/anim/avatar.h"
#include "engine/core/component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace sf::anim
{

class AnimationSystem;
namespace detail
{
class PoseBinding;
}

/// What GetCurrentAnimatorStateInfo reports of a layer.
struct AnimatorStateInfo
{
    const AnimatorState* state = nullptr; ///< nullptr when the animator has no controller.
    float normalizedTime = 0.0f;          ///< Play time over the state's length; grows past 1.
    float length = 0.0f;                  ///< Seconds.

    /// True for the state's full name ("Base Layer.Active") or its short name ("Active").
    bool IsName(std::string_view name) const
    {
        return state != nullptr && (state->fullName == name || state->name == name);
    }
};

/// Runs a state machine on a GameObject.
class Animator : public core::Component
{
    SF_CLASS(Animator, core::Component)
  public:
    Animator();
    /// An animator for a controller (nullptr: none yet). The controller must outlive the animator.
    explicit Animator(const AnimatorController* controller);
    ~Animator() override;

    // -- Set-up. --
    /// Replaces the controller and restarts from its defaults; nullptr leaves the animator idle.
    void SetController(const AnimatorController* controller);
    const AnimatorController* GetController() const;
    /// Swaps the rig: the same clips now drive the children that the new rig maps their bones to.
    void SetAvatar(const Avatar& avatar);
    const Avatar& GetAvatar() const { return m_avatar; }
    /// Playback rate (1 normal, 0 holds still).
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    /// Resolves the clip targets again (after children were added or renamed).
    void Rebind();

    // -- Parameters. A name the controller lacks (or an animator without controller) changes nothing and is
    //    logged once; reads then give 0 / false. --
    /// Identifier of a parameter name, for the overloads taking one.
    static int StringToHash(std::string_view name) { return anim::StringToHash(name); }
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    /// Sets a trigger; the first transition that uses it clears it.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;

    // -- States. --
    /// Jumps to a state by full or short name at a normalised time (layer -1: any layer); unknown names are
    /// logged once and change nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    /// The state playing in a layer; during a cross-fade the state being left.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    /// The state a cross-fade goes to; state nullptr when not in transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    /// Full name of the current state ("Base Layer.Active"); empty without controller.
    std::string_view GetCurrentStateName(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimationSystem;

    /// One frame: advance, write the pose, call the events. `deltaTime` is game time.
    void Animate(float deltaTime, AnimationSystem& system);
    void SetTriggerByName(std::string name) { SetTrigger(name); }
    void ResetTriggerByName(std::string name) { ResetTrigger(name); }
    void PlayByName(std::string name) { Play(name); }
    /// The machine, or nullptr (logged once) without controller.
    AnimatorStateMachine* Machine() const;
    /// Runs `action` on the machine when there is one.
    template <typename F> void WithMachine(F action);

    std::unique_ptr<AnimatorStateMachine> m_machine;
    Avatar m_avatar;
    float m_speed = 1.0f;
    std::unique_ptr<detail::PoseBinding> m_binding;
    Pose m_pose;
    std::vector<const AnimationEvent*> m_events;
    bool m_poseDirty = true;   ///< Write the pose on the next step even if no time passes.
    bool m_wasEnabled = false; ///< Enabled before: the next OnEnable restarts the machine.
    mutable bool m_reportedNoController = false;
    bool m_reportedNoSystem = false;
};

} // namespace sf::anim
