/*
 * Compares the playing loop's time each frame with the walk phase scaled to the clip's length, and
 * seeks when the gap exceeds the tolerance.
 */
#include "scenes/footstep_sync.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sf::scenes
{
namespace
{

// Where in its cycle the walk is (0..1), if the animator is in it or blending into it.
std::optional<float> WalkPhase(const anim::Animator& animator, std::string_view walk)
{
    anim::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo();
    // While blending into the walk the current state is still the old one, so the next state is
    // looked at too.
    if (!info.IsName(walk) && animator.IsInTransition())
    {
        info = animator.GetNextAnimatorStateInfo();
    }
    if (!info.IsName(walk))
    {
        return std::nullopt;
    }
    // Drops the completed cycles: 3.25 becomes 0.25.
    return info.normalizedTime - std::floor(info.normalizedTime);
}

} // namespace

SF_DEFINE_CLASS(FootstepSync)

void FootstepSync::Describe(Builder& c)
{
    c.Field("steps", &FootstepSync::steps);
    c.Field("walkState", &FootstepSync::walkState);
    c.Field("toleranceSeconds", &FootstepSync::toleranceSeconds);
}

void FootstepSync::Awake()
{
    m_animator = GetGameObject().GetComponent<anim::Animator>();
}

void FootstepSync::LateUpdate()
{
    auto* system = GetEngine().GetSubsystem<audio::AudioSystem>();
    if (!m_animator || !steps || system == nullptr || !steps->IsPlaying() || !steps->clip)
    {
        return;
    }
    const std::optional<float> phase = WalkPhase(*m_animator, walkState);
    const float length = system->GetMixer().GetClipLength(steps->clip);
    if (!phase || length <= 0.0f)
    {
        return;
    }
    const float wanted = *phase * length;
    // The loop wraps, so the shorter way round counts: in a 1 s clip, 0.98 against 0.02 is 0.96
    // apart directly but 0.04 round the end, which exceeds the default 0.03 and seeks.
    float drift = std::fmod(std::abs(steps->GetTime() - wanted), length);
    drift = std::min(drift, length - drift);
    if (drift > toleranceSeconds)
    {
        steps->SetTime(wanted);
    }
}

} // namespace sf::scenes
