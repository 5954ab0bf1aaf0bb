#pragma once
// Handles to the audio module's pooled things: clips in the mixer's cache and playing voices. A handle is two words,
// zero-initialised means null, and it reads as invalid once its clip is removed or its voice has ended.

#include <cstdint>

namespace sf::audio
{

/// A generation-checked index into one of the mixer's pools; `index1` is the slot + 1, so {} is null.
template <typename Tag>
struct Handle
{
    uint32_t index1 = 0;
    uint32_t generation = 0;

    /// True for a handle that was ever issued (it may still be stale: ask the pool).
    explicit operator bool() const { return index1 != 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

struct ClipTag;
struct VoiceTag;

/// A clip held by the Mixer's clip cache.
using ClipHandle = Handle<ClipTag>;
/// One sound being played by the Mixer; invalid once it stops or ends.
using VoiceHandle = Handle<VoiceTag>;

}  // namespace sf::audio
