/*
 * Turns elapsed game time into a sampled pose and a batch of event calls for one named clip at a
 * time. Play picks the entry and copies its channel targets; the AnimationSystem, joined in
 * OnEnable, then drives Animate, which advances the time, binds the targets if needed, applies the
 * pose and sends events last. Entries in m_clips are not removed, so m_default and m_current can
 * be plain indexes, with -1 for none. Automatic play needs a clip added before Start.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/internal/pose_binding.h"
#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include <cmath>

namespace sf::anim
{

SF_DEFINE_CLASS(Animation)

void Animation::Describe(Builder& c)
{
    c.Operation("Play", &Animation::PlayByName);
    c.Operation("PlayDefault", &Animation::PlayDefault);
    c.Operation("Stop", &Animation::Stop);
    c.Field("playAutomatically", &Animation::playAutomatically);
}

Animation::Animation() : m_binding(std::make_unique<detail::PoseBinding>()) {}

// Defined here because the header only forward-declares PoseBinding, and unique_ptr needs the
// complete type to delete it.
Animation::~Animation() = default;

void Animation::AddClip(const AnimationClip* clip, std::string_view name)
{
    SF_ASSERT(clip != nullptr, "Animation::AddClip needs a clip");
    const std::string key(name.empty() ? std::string_view(clip->GetName()) : name);
    for (NamedClip& entry : m_clips)
    {
        if (entry.name == key)
        {
            // Replaced in place, so indexes held in m_default and m_current still refer to the
            // same name.
            entry.clip = clip;
            return;
        }
    }
    m_clips.push_back({key, clip});
    if (m_default < 0)
    {
        m_default = 0;
    }
}

const AnimationClip* Animation::GetClip(std::string_view name) const
{
    for (const NamedClip& entry : m_clips)
    {
        if (entry.name == name)
        {
            return entry.clip;
        }
    }
    return nullptr;
}

bool Animation::SetDefaultClip(std::string_view name)
{
    for (size_t i = 0; i < m_clips.size(); ++i)
    {
        if (m_clips[i].name == name)
        {
            m_default = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool Animation::Play()
{
    if (m_default < 0)
    {
        return false;
    }
    return Play(m_clips[static_cast<size_t>(m_default)].name);
}

bool Animation::Play(std::string_view name)
{
    int index = -1;
    for (size_t i = 0; i < m_clips.size(); ++i)
    {
        if (m_clips[i].name == name)
        {
            index = static_cast<int>(i);
            break;
        }
    }
    // Leaves before any state changes, so an unknown name does not interrupt the clip that is
    // playing.
    SF_FAIL_IF(index < 0, "anim.unknown-clip", false);
    if (index != m_current)
    {
        // Another clip drives other targets: resolve them on the next step.
        m_current = index;
        m_targets.clear();
        for (const ClipChannel& channel : m_clips[static_cast<size_t>(index)].clip->GetChannels())
        {
            // Same order as the clip's channels: Animate uses one index for both.
            m_targets.push_back(channel.target);
        }
        m_binding->Clear();
    }
    m_time = 0.0f;
    m_playing = true;
    // Without this an event at time 0 would be missed, since the step's start is normally
    // excluded.
    m_entered = true;
    return true;
}

void Animation::Stop()
{
    // m_current and the binding stay, so playing the same clip again needs no new bind.
    m_playing = false;
    m_time = 0.0f;
}

bool Animation::IsPlaying(std::string_view name) const
{
    return m_playing && m_current >= 0 && m_clips[static_cast<size_t>(m_current)].name == name;
}

void Animation::OnEnable()
{
    if (AnimationSystem* system = GetEngine().GetSubsystem<AnimationSystem>())
    {
        system->Register(*this);
    }
}

void Animation::Start()
{
    if (playAutomatically)
    {
        Play();
    }
}

void Animation::OnDisable()
{
    if (AnimationSystem* system = GetEngine().GetSubsystem<AnimationSystem>())
    {
        system->Unregister(*this);
    }
}

void Animation::Animate(float deltaTime, AnimationSystem& system)
{
    const float step = deltaTime * m_speed;
    // Written as a negated test so that a NaN step also returns; zero or negative speed holds the
    // clip and its events.
    if (!m_playing || !(step > 0.0f))
    {
        return;
    }
    const AnimationClip& clip = *m_clips[static_cast<size_t>(m_current)].clip;
    const float from = m_time;
    const float advanced = from + step;
    m_time = std::isfinite(advanced) ? advanced : from; // a huge speed holds the clip rather than poison its time
    m_events.clear();
    clip.CollectEvents(from, m_time, m_entered, &m_events);
    m_entered = false;

    if (!m_binding->IsBound())
    {
        m_binding->Bind(GetGameObject(), m_targets, Avatar());
    }
    // m_time itself stays unwrapped, because CollectEvents counts passes from it: at 5 s a 2 s
    // Loop clip samples at 1 s.
    const float clipTime = clip.WrapTime(m_time);
    m_pose.Reset(m_targets.size());
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        m_pose.values[i] = clip.SampleChannel(i, clipTime);
        m_pose.writer[i] = 1;
    }
    m_binding->Apply(m_pose, m_targets, system.GetMaterialSink());
    if (clip.GetWrapMode() == WrapMode::Once && m_time >= clip.GetLength())
    {
        // Comes after Apply, so the last frame is written, and before the events, so an event that
        // calls Play restarts the clip without being overruled here.
        m_playing = false;
    }

    const std::vector<const AnimationEvent*> events = std::move(m_events);
    m_events.clear();
    for (const AnimationEvent* event : events)
    {
        if (!IsActiveAndEnabled())
        {
            break;
        }
        GetGameObject().SendMessage(event->operation, event->argument);
    }
}

} // namespace sf::anim
