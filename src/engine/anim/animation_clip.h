#pragma once
// AnimationClip: keyframed channels over a length of seconds. A channel drives one target: the local position,
// rotation or scale of a child at a path below the animated object, or a named float or colour property of the
// renderer at a path. Keys are interpolated linearly (rotations spherically). Events sit at normalised times
// and call an operation by name on the animated object. Clips are immutable assets once built; built and read
// on the main thread. Seconds; paths are child names joined with "/" ("" is the animated object itself).

#include "engine/core/math.h"
#include "engine/core/value.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf::anim
{

/// What happens when play runs past the clip's length.
enum class WrapMode
{
    Once,         ///< Plays to the end once; a clip player stops there, holding the last frame.
    Loop,         ///< Starts again from the beginning.
    PingPong,     ///< Plays backwards to the beginning, then forwards again.
    ClampForever, ///< Holds the last frame and keeps playing.
};

/// The property a channel drives.
enum class ClipProperty
{
    LocalPosition, ///< Vec3 in metres, in the parent's frame.
    LocalRotation, ///< Quat, stored x, y, z, w.
    LocalScale,    ///< Vec3.
    MaterialFloat, ///< A named float of the renderer's material (value in x).
    MaterialColor, ///< A named colour of the renderer's material (r, g, b, a).
};

/// Where a channel writes: a path below the animated object, a property and, for materials, its name.
struct ClipTarget
{
    std::string path; ///< Child path ("Body/Head"), a bone name of the rig, or "" for the object itself.
    ClipProperty property = ClipProperty::LocalPosition;
    std::string propertyName; ///< Material property ("_Color"); empty for transform properties.

    friend bool operator==(const ClipTarget&, const ClipTarget&) = default;
};

/// One key: a time in seconds and a value (see ClipProperty for how the four components are used).
struct ClipKey
{
    float time = 0.0f;
    core::Vec4 value{0.0f};
};

/// The keys of one target, sorted by time.
struct ClipChannel
{
    ClipTarget target;
    std::vector<ClipKey> keys;
};

/// An operation called by name when play passes a normalised time of the clip.
struct AnimationEvent
{
    float normalizedTime = 0.0f; ///< 0 = start of the clip, 1 = its end.
    std::string operation;       ///< Operation name in the receivers' class tables.
    core::Value argument;        ///< The operation's one argument; None for none.
};

/// Key helpers for building clips in code.
struct Vec3Key
{
    float time = 0.0f;
    core::Vec3 value{0.0f};
};
struct QuatKey
{
    float time = 0.0f;
    core::Quat value = core::QuatIdentity();
};
struct FloatKey
{
    float time = 0.0f;
    float value = 0.0f;
};
struct ColorKey
{
    float time = 0.0f;
    core::Vec4 value{1.0f};
};

/// A keyframed clip.
class AnimationClip
{
  public:
    /// An empty clip; its length grows with the keys added (or is set with SetLength).
    explicit AnimationClip(std::string_view name, WrapMode wrapMode = WrapMode::Once);

    const std::string& GetName() const { return m_name; }
    WrapMode GetWrapMode() const { return m_wrapMode; }
    void SetWrapMode(WrapMode mode) { m_wrapMode = mode; }
    /// True for Loop and PingPong: play never ends by itself.
    bool IsLooping() const { return m_wrapMode == WrapMode::Loop || m_wrapMode == WrapMode::PingPong; }
    /// Length in seconds: the last key's time unless set longer.
    float GetLength() const { return m_length; }
    /// Sets the length in seconds (at least the last key's time; asserts otherwise).
    void SetLength(float seconds);

    // -- Building. Keys may come in any order; each call adds one channel (asserts if its target has one). --
    void AddPositionKeys(std::string_view path, std::initializer_list<Vec3Key> keys);
    void AddRotationKeys(std::string_view path, std::initializer_list<QuatKey> keys);
    void AddScaleKeys(std::string_view path, std::initializer_list<Vec3Key> keys);
    void AddFloatKeys(std::string_view path, std::string_view property, std::initializer_list<FloatKey> keys);
    void AddColorKeys(std::string_view path, std::string_view property, std::initializer_list<ColorKey> keys);
    /// Adds a channel of raw keys (values laid out as ClipProperty says).
    void AddChannel(ClipTarget target, std::vector<ClipKey> keys);
    /// Adds an event at a normalised time (clamped to [0, 1]).
    void AddEvent(float normalizedTime, std::string_view operation, core::Value argument = {});

    const std::vector<ClipChannel>& GetChannels() const { return m_channels; }
    const std::vector<AnimationEvent>& GetEvents() const { return m_events; }

    // -- Reading. --
    /// Maps play time (seconds since the start, any size) to a time inside the clip by the wrap mode.
    float WrapTime(float playTime) const;
    /// The channel's value at a clip time in seconds (held constant before the first and after the last key).
    core::Vec4 SampleChannel(size_t channel, float clipTime) const;
    /// The events passed when play time moves from `from` to `to` seconds (from <= to), in order, each once
    /// per pass over its time: an event at t is passed when from < t <= to, or from <= t <= to when
    /// `includeFrom` (the first step after play starts). Once and ClampForever clips have one pass only.
    void CollectEvents(float from, float to, bool includeFrom, std::vector<const AnimationEvent*>* outEvents) const;

  private:
    ClipChannel& AddSortedChannel(ClipTarget target, std::vector<ClipKey> keys);

    std::string m_name;
    WrapMode m_wrapMode;
    float m_length = 0.0f;
    std::vector<ClipChannel> m_channels;
    std::vector<AnimationEvent> m_events;
};

/// Blends two values of a property: linear for vectors and colours, spherical for rotations.
core::Vec4 BlendProperty(ClipProperty property, const core::Vec4& a, const core::Vec4& b, float t);

} // namespace sf::anim
