#pragma once
// Animation: the simple clip player for objects that need no state machine (doors, lifts, spinning signs).
// It holds named clips and plays one at a time from its start; Once clips stop at their end holding the
// last frame, ClampForever clips hold it and keep playing, Loop and PingPong clips never end. Stepped by the
// AnimationSystem with the animators (game delta, so a time scale of 0 freezes it); clip events call
// operations on its object. Clips are borrowed and must outlive the player. Main thread only.

#include "engine/anim/animation_clip.h"
#include "engine/anim/pose.h"
#include "engine/core/component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf::anim
{

class AnimationSystem;
namespace detail
{
class PoseBinding;
}

/// Plays named clips on its object.
class Animation : public core::Component
{
    SF_CLASS(Animation, core::Component)
  public:
    Animation();
    ~Animation() override;

    /// Plays the default clip before the component's first frame.
    bool playAutomatically = true;

    /// Adds a clip under a name (the clip's own name when empty); the first clip added is the default.
    void AddClip(const AnimationClip* clip, std::string_view name = {});
    /// The clip of that name; nullptr when none.
    const AnimationClip* GetClip(std::string_view name) const;
    int GetClipCount() const { return static_cast<int>(m_clips.size()); }
    /// Makes a named clip the default; false when there is none of that name.
    bool SetDefaultClip(std::string_view name);

    /// Plays the default clip from its start; false when there is none.
    bool Play();
    /// Plays the named clip from its start, stopping the one playing; false (logged once) for an unknown name.
    bool Play(std::string_view name);
    /// Stops and rewinds; the pose stays where it was.
    void Stop();
    /// True while any clip plays.
    bool IsPlaying() const { return m_playing; }
    /// True while the named clip plays.
    bool IsPlaying(std::string_view name) const;
    /// Seconds since the playing clip started (scaled by the speed).
    float GetTime() const { return m_time; }
    /// Playback rate (1 normal).
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    friend class AnimationSystem;

    struct NamedClip
    {
        std::string name;
        const AnimationClip* clip = nullptr;
    };

    /// One frame of play (game time).
    void Animate(float deltaTime, AnimationSystem& system);
    void PlayByName(std::string name) { Play(name); }
    void PlayDefault() { Play(); }

    std::vector<NamedClip> m_clips;
    int m_default = -1;
    int m_current = -1;
    float m_time = 0.0f;
    float m_speed = 1.0f;
    bool m_playing = false;
    bool m_entered = false; ///< The next step is the first of this play: events at the start fire.
    std::unique_ptr<detail::PoseBinding> m_binding;
    std::vector<ClipTarget> m_targets;
    Pose m_pose;
    std::vector<const AnimationEvent*> m_events;
};

} // namespace sf::anim
