#pragma once
// Renders a Sequence into a stereo clip with FluidSynth and a General MIDI soundfont. Tracks are rendered ahead,
// once per process, rather than streamed: a loop costs its length in synthesis once, where a stream would cost it
// every time it plays, and the clip then mixes like any other (buses, ducking, the pause of all sounds).
// A looping sequence is rendered once with its release tails and reverb followed past its end, and those tails are
// folded back over its start, as the previous time round would ring over it: the clip repeats without a seam, for
// the cost of one pass and a few seconds. Thread-safe.

#include "engine/audio/sample_buffer.h"
#include "engine/audio/sequence.h"
#include "engine/core/result.h"

#include <cstdint>
#include <string>

namespace sf::audio
{

/// Changes whenever the renderer would give other samples for the same notes; cached tracks of another version are
/// rendered again.
inline constexpr uint32_t kSequenceRendererVersion = 1;

/// The soundfont the renderer uses: the large General MIDI set when it is installed, else the small default one.
/// Empty when neither is installed.
std::string FindSoundFont();

/// How a sequence is rendered. Designated initialisers; omitted fields keep these defaults.
struct SequenceRenderDesc
{
    int sampleRate = kDefaultSampleRate;
    std::string soundFont;    ///< Path of the .sf2 file; empty picks FindSoundFont().
    float gain = 0.55f;       ///< FluidSynth's master gain; leaves headroom for a full band.
    float tailSeconds = 2.0f; ///< Ring-out kept after the last beat of a one-shot sequence.
};

/// The sequence as a stereo clip: `lengthBeats` long for a loop, plus `tailSeconds` for a one-shot. Fails with
/// NotFound when there is no soundfont, Unsupported when FluidSynth cannot start or load it, InvalidInput for a
/// sequence that is empty or out of range (tempo, length, keys, velocities).
[[nodiscard]] Result<SampleBuffer> RenderSequence(const Sequence& sequence, const SequenceRenderDesc& desc = {});

} // namespace sf::audio
