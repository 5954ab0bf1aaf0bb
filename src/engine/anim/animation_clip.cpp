/*
 * Stores keyframes and events, and answers two questions about play time: which value a channel
 * has, and which events a step passed. The typed key builders pack their values into
 * four-component keys and meet in AddSortedChannel, which sorts them and grows the length. Reading
 * goes through WrapTime and then SampleChannel, while CollectEvents takes the unwrapped time
 * because it has to tell one pass from the next. Both readers search by time, so they depend on
 * the order that the building methods establish.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/assert.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace sf::anim
{

namespace
{

// A huge step over a short looping clip would otherwise walk thousands of passes in one frame; beyond this many
// passes only the latest ones fire, which is all a player could notice anyway.
constexpr int kMaxEventPassesPerStep = 256;

core::Quat ToQuat(const core::Vec4& v)
{
    // The quaternion constructor takes w first, while keys store it last; FromQuat is the inverse.
    return core::Quat(v.w, v.x, v.y, v.z);
}

core::Vec4 FromQuat(const core::Quat& q)
{
    return core::Vec4(q.x, q.y, q.z, q.w);
}

} // namespace

core::Vec4 BlendProperty(ClipProperty property, const core::Vec4& a, const core::Vec4& b, float t)
{
    if (property == ClipProperty::LocalRotation)
    {
        // Renormalised so that rounding, or inputs slightly off unit length, do not leak scale
        // into the rotation.
        return FromQuat(glm::normalize(glm::slerp(ToQuat(a), ToQuat(b), t)));
    }
    // Per component: from 2 to 6 at t = 0.25 gives 3. Values of t outside 0 to 1 extrapolate.
    return a + (b - a) * t;
}

AnimationClip::AnimationClip(std::string_view name, WrapMode wrapMode) : m_name(name), m_wrapMode(wrapMode) {}

void AnimationClip::SetLength(float seconds)
{
    for (const ClipChannel& channel : m_channels)
    {
        // Looking at the last key is enough because channels are kept sorted. Events are stored as
        // fractions, so a new length moves them: one at 0.5 fires at 1 s in a 2 s clip and at 2 s
        // once the length is 4.
        SF_ASSERT(channel.keys.empty() || channel.keys.back().time <= seconds, "clip length is shorter than a key");
    }
    m_length = seconds;
}

ClipChannel& AnimationClip::AddSortedChannel(ClipTarget target, std::vector<ClipKey> keys)
{
    SF_ASSERT(!keys.empty(), "a clip channel needs at least one key");
    for (const ClipChannel& channel : m_channels)
    {
        SF_ASSERT(!(channel.target == target), "a clip has one channel per target");
    }
    // Stable, so keys with equal times keep the order they were given in; two keys at one time
    // inside a channel make a jump to the later one.
    std::stable_sort(keys.begin(), keys.end(), [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    if (!keys.empty())
    {
        // Grows only, so a longer length set earlier by SetLength survives new channels.
        m_length = std::max(m_length, keys.back().time);
    }
    m_channels.push_back({std::move(target), std::move(keys)});
    // The reference lasts only until the next channel is added, since the vector may then
    // reallocate.
    return m_channels.back();
}

void AnimationClip::AddChannel(ClipTarget target, std::vector<ClipKey> keys)
{
    AddSortedChannel(std::move(target), std::move(keys));
}

void AnimationClip::AddPositionKeys(std::string_view path, std::initializer_list<Vec3Key> keys)
{
    std::vector<ClipKey> raw;
    for (const Vec3Key& key : keys)
    {
        raw.push_back({key.time, core::Vec4(key.value, 0.0f)});
    }
    AddSortedChannel({std::string(path), ClipProperty::LocalPosition, {}}, std::move(raw));
}

void AnimationClip::AddScaleKeys(std::string_view path, std::initializer_list<Vec3Key> keys)
{
    std::vector<ClipKey> raw;
    for (const Vec3Key& key : keys)
    {
        raw.push_back({key.time, core::Vec4(key.value, 0.0f)});
    }
    AddSortedChannel({std::string(path), ClipProperty::LocalScale, {}}, std::move(raw));
}

void AnimationClip::AddRotationKeys(std::string_view path, std::initializer_list<QuatKey> keys)
{
    std::vector<ClipKey> raw;
    for (const QuatKey& key : keys)
    {
        // Normalised on entry because SampleChannel returns end keys as stored, without blending.
        // AddChannel does not do this for raw rotation keys.
        raw.push_back({key.time, FromQuat(glm::normalize(key.value))});
    }
    AddSortedChannel({std::string(path), ClipProperty::LocalRotation, {}}, std::move(raw));
}

void AnimationClip::AddFloatKeys(std::string_view path, std::string_view property, std::initializer_list<FloatKey> keys)
{
    std::vector<ClipKey> raw;
    for (const FloatKey& key : keys)
    {
        raw.push_back({key.time, core::Vec4(key.value, 0.0f, 0.0f, 0.0f)});
    }
    AddSortedChannel({std::string(path), ClipProperty::MaterialFloat, std::string(property)}, std::move(raw));
}

void AnimationClip::AddColorKeys(std::string_view path, std::string_view property, std::initializer_list<ColorKey> keys)
{
    std::vector<ClipKey> raw;
    for (const ColorKey& key : keys)
    {
        raw.push_back({key.time, key.value});
    }
    AddSortedChannel({std::string(path), ClipProperty::MaterialColor, std::string(property)}, std::move(raw));
}

void AnimationClip::AddEvent(float normalizedTime, std::string_view operation, core::Value argument)
{
    AnimationEvent event{std::clamp(normalizedTime, 0.0f, 1.0f), std::string(operation), std::move(argument)};
    // Kept sorted so that the events of one pass come out in time order.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), event.normalizedTime,
                               [](float t, const AnimationEvent& e) { return t < e.normalizedTime; });
    // Goes after events of equal time, so those fire in the order added (reversed on a PingPong
    // return pass). Inserting may move the stored events, which invalidates pointers that
    // CollectEvents has handed out.
    m_events.insert(at, std::move(event));
}

float AnimationClip::WrapTime(float playTime) const
{
    if (m_length <= 0.0f || std::isnan(playTime))
    {
        return 0.0f;
    }
    switch (m_wrapMode)
    {
    case WrapMode::Loop:
    {
        if (std::isinf(playTime))
        {
            return 0.0f;
        }
        // With a 2 s length, 5 s maps to 1 s and exactly 2 s maps to 0, the first frame. fmod
        // keeps the sign of its input, so -0.5 s becomes 1.5 s on the next line.
        const float t = std::fmod(playTime, m_length);
        return t < 0.0f ? t + m_length : t;
    }
    case WrapMode::PingPong:
    {
        if (std::isinf(playTime))
        {
            return 0.0f;
        }
        // One full cycle is there and back. With a 2 s length, 3 s lies in the second half and
        // folds to 4 - 3 = 1 s.
        float t = std::fmod(playTime, 2.0f * m_length);
        if (t < 0.0f)
        {
            t += 2.0f * m_length;
        }
        return t <= m_length ? t : 2.0f * m_length - t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return std::clamp(playTime, 0.0f, m_length);
}

core::Vec4 AnimationClip::SampleChannel(size_t channel, float clipTime) const
{
    SF_ASSERT(channel < m_channels.size(), "clip channel index out of range");
    const ClipChannel& c = m_channels[channel];
    const std::vector<ClipKey>& keys = c.keys;
    if (!(clipTime > keys.front().time)) // NaN included: the search below needs an ordered time
    {
        return keys.front().value;
    }
    if (clipTime >= keys.back().time)
    {
        return keys.back().value;
    }
    // The two early returns place the time strictly between the first and last keys, so next is a
    // real key and has one before it. With keys at 0, 1 and 3 s, a time of 2 s picks 1 and 3 and
    // gives t = 0.5.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), clipTime, [](float t, const ClipKey& key) { return t < key.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float t = span > 0.0f ? (clipTime - prev->time) / span : 1.0f;
    return BlendProperty(c.target.property, prev->value, next->value, t);
}

void AnimationClip::CollectEvents(float from, float to, bool includeFrom,
                                  std::vector<const AnimationEvent*>* outEvents) const
{
    // The negated comparison also rejects a NaN bound.
    if (m_events.empty() || !(to >= from))
    {
        return;
    }
    // Play time is measured in passes over the clip: pass k covers [k * length, (k + 1) * length]. A clip that
    // does not loop has pass 0 only, so its events fire once however long it is held.
    const bool onePass = !IsLooping() || m_length <= 0.0f;
    int firstPass = 0;
    int lastPass = 0;
    if (!onePass)
    {
        // A 2 s Loop clip stepped from 1.5 s to 4.5 s covers passes 0 to 2; an event at 0.5 falls
        // at 1, 3 and 5 s, so only the one at 3 s fires.
        const double fromPass = std::floor(static_cast<double>(from) / m_length);
        const double toPass = std::floor(static_cast<double>(to) / m_length);
        constexpr double kFurthestPass = 1 << 30;
        if (!(std::fabs(fromPass) < kFurthestPass && std::fabs(toPass) < kFurthestPass))
        {
            return; // a play time that far out (or infinite) has lost the precision to place events
        }
        firstPass = static_cast<int>(fromPass);
        lastPass = static_cast<int>(toPass);
        firstPass = std::max(firstPass, lastPass - kMaxEventPassesPerStep);
    }
    for (int pass = firstPass; pass <= lastPass; ++pass)
    {
        const bool backwards = m_wrapMode == WrapMode::PingPong && (pass % 2) != 0;
        for (size_t i = 0; i < m_events.size(); ++i)
        {
            const AnimationEvent& event = m_events[backwards ? m_events.size() - 1 - i : i];
            // Mirrors the event on a return pass and walks the list from its end, so times still
            // ascend. In a 2 s PingPong clip an event at 0.25 is met at 0.5 s and again at (1 +
            // 0.75) * 2 = 3.5 s.
            const float local = backwards ? 1.0f - event.normalizedTime : event.normalizedTime;
            if (m_wrapMode == WrapMode::PingPong && pass > 0 && local == 0.0f)
            {
                // The turning point belongs to the pass that ended there: an event on it fires once per turn.
                continue;
            }
            const float t = (static_cast<float>(pass) + local) * m_length;
            // Half-open steps let consecutive calls share a boundary without firing its event
            // twice.
            const bool afterFrom = includeFrom ? t >= from : t > from;
            if (afterFrom && t <= to)
            {
                outEvents->push_back(&event);
            }
        }
    }
}

} // namespace sf::anim
