#pragma once
// Sound synthesis from code: tones of several waveforms with optional pitch sweeps, noise, ADSR envelopes, filters,
// mixing, concatenation and note-list music. Scenes build their clicks, hums, explosions, jingles and music loops
// from these at start. Every function makes or edits a mono SampleBuffer; pure functions, any thread.
// Units: seconds, Hz, linear amplitude (1 = full scale).

#include "engine/audio/sample_buffer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sf::audio
{

/// The shape of one oscillator cycle.
enum class Waveform
{
    Sine,     ///< Pure tone.
    Square,   ///< Hollow, buzzy; see ToneDesc::dutyCycle.
    Triangle, ///< Soft, flute-like.
    Sawtooth, ///< Bright, brassy; good for engines.
};

/// One oscillator run. Designated initialisers; omitted fields keep these defaults.
struct ToneDesc
{
    Waveform waveform = Waveform::Sine;
    float frequency = 440.0f;            ///< Pitch at the start, Hz (> 0).
    float endFrequency = 0.0f;           ///< Pitch at the end, Hz; 0 keeps `frequency`. The sweep is exponential.
    float duration = 0.25f;              ///< Seconds (>= 0).
    float amplitude = 0.5f;              ///< Peak level, 0..1.
    float dutyCycle = 0.5f;              ///< Square waves: fraction of the cycle spent high, 0..1.
    bool seamlessLoop = false;           ///< Nudges a constant pitch so a whole number of cycles fills `duration`.
    int sampleRate = kDefaultSampleRate; ///< Hz.
};

/// White noise, optionally darkened by a low-pass filter.
struct NoiseDesc
{
    float duration = 0.25f;              ///< Seconds (>= 0).
    float amplitude = 0.5f;              ///< Peak level before filtering, 0..1.
    uint32_t seed = 1;                   ///< Same seed, same noise.
    float lowPassHz = 0.0f;              ///< Cut-off of a one-pole low-pass; 0 leaves the noise white.
    int sampleRate = kDefaultSampleRate; ///< Hz.
};

/// Attack, decay, sustain, release. The level rises 0 → 1 over `attack`, falls to `sustain` over `decay`, holds, and
/// falls to 0 over the last `release` seconds of the sound.
struct Envelope
{
    float attack = 0.005f; ///< Seconds.
    float decay = 0.05f;   ///< Seconds.
    float sustain = 0.7f;  ///< Level held after the decay, 0..1.
    float release = 0.05f; ///< Seconds at the end of the sound.
};

/// One note of a music part.
struct Note
{
    int key = -1;          ///< Key number: 60 is middle C, 69 is A 440 Hz, one step per semitone; negative is a rest.
    float beats = 1.0f;    ///< Length in beats (> 0).
    float velocity = 1.0f; ///< Loudness of this note relative to the part, 0..1.
};

/// One instrument line of a music loop: notes played one after another.
struct MusicPart
{
    std::vector<Note> notes;
    Waveform waveform = Waveform::Triangle;
    Envelope envelope{.attack = 0.01f, .decay = 0.08f, .sustain = 0.6f, .release = 0.12f};
    float amplitude = 0.3f; ///< Peak level of a note at velocity 1.
};

/// A looping track: parts played together at one tempo. The loop is as long as the longest part; shorter parts
/// repeat to fill it.
struct MusicDesc
{
    float tempo = 120.0f; ///< Beats per minute (> 0).
    std::vector<MusicPart> parts;
    int sampleRate = kDefaultSampleRate; ///< Hz.
};

/// The frequency of a key number in Hz (equal temperament, key 69 = 440 Hz).
float KeyFrequency(int key);

/// Samples one oscillator run. Returns an empty buffer for a zero duration or a non-positive frequency.
SampleBuffer Tone(const ToneDesc& desc);

/// White noise of the given length; the same seed gives the same samples.
SampleBuffer Noise(const NoiseDesc& desc);

/// Silence of the given length.
SampleBuffer Silence(float duration, int sampleRate = kDefaultSampleRate);

/// The envelope's level at `time` seconds into a sound `duration` seconds long, 0..1. When attack, decay and release
/// do not fit into the duration they are shortened in proportion.
float EnvelopeLevel(const Envelope& envelope, float time, float duration);

/// Multiplies the buffer by the envelope laid over its whole length.
void ApplyEnvelope(SampleBuffer& buffer, const Envelope& envelope);

/// Multiplies every sample by `gain`.
void ApplyGain(SampleBuffer& buffer, float gain);

/// One-pole low-pass filter with the given cut-off in Hz; removes hiss and softens edges.
void ApplyLowPass(SampleBuffer& buffer, float cutoffHz);

/// One-pole high-pass filter with the given cut-off in Hz; thins a sound down to its edge.
void ApplyHighPass(SampleBuffer& buffer, float cutoffHz);

/// Swells the level up and down `rateHz` times a second by `depth` (0 none .. 1 down to silence), starting at the
/// top of a swell: a rotor's chop, a siren's throb.
void ApplyTremolo(SampleBuffer& buffer, float rateHz, float depth);

/// Makes a loop of the buffer's first `duration - fadeSeconds` seconds: the remaining tail is cross-faded (equal
/// power) into the start, so the last sample flows into the first even for noise.
void MakeSeamless(SampleBuffer& buffer, float fadeSeconds);

/// Scales the buffer so its largest absolute sample is `peak`; a silent buffer stays silent.
void Normalize(SampleBuffer& buffer, float peak);

/// The largest absolute sample, 0 for an empty buffer.
float Peak(const SampleBuffer& buffer);

/// Adds `source * gain` into `target` starting `offset` seconds in, growing `target` when the source runs past its
/// end. Both must be mono at the same sample rate.
void MixInto(SampleBuffer& target, const SampleBuffer& source, float offset = 0.0f, float gain = 1.0f);

/// The buffers one after another. All must be mono at the same sample rate; an empty list gives an empty buffer.
SampleBuffer Concatenate(std::span<const SampleBuffer> pieces);

/// Renders a music loop. Each note holds for its beats and then releases; release tails that run past the end of
/// the loop wrap round to its start, so the buffer repeats without a click.
SampleBuffer MusicLoop(const MusicDesc& desc);

} // namespace sf::audio
