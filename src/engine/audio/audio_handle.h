#pragma once
// Handles to the audio module's pooled things: clips in the mixer's cache and playing voices. Zero-initialised means
// null, and a handle reads as invalid once its clip is removed or its voice has ended.

#include "engine/core/handle.h"

namespace sf::audio
{

struct ClipTag;
struct VoiceTag;

/// A clip held by the Mixer's clip cache.
using ClipHandle = core::Handle<ClipTag>;
/// One sound being played by the Mixer; invalid once it stops or ends.
using VoiceHandle = core::Handle<VoiceTag>;

} // namespace sf::audio
