/*
 * Generators here size a mono buffer, fill it from numbers alone and return it; the other
 * functions rewrite a buffer in place, measure it or combine several. Lengths and offsets given in
 * seconds become sample counts through FramesFor, so they round the same way everywhere. MusicLoop
 * sits on top: it renders each sounding note with Tone, shapes it with ApplyEnvelope and adds it
 * into a buffer of fixed length. No state outlives a call, so a filter starts from rest each time
 * and filtering a sound in pieces differs from filtering it whole. Sums are not clipped and may
 * pass full scale; Normalize or ApplyGain can bring them back.
 */
#include "engine/audio/synth.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sf::audio
{
namespace
{

constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest frame, so 0.25 s at 48000 Hz gives 12000. Zero or negative input gives 0,
// which keeps a negative length from becoming a huge unsigned count.
std::size_t FramesFor(float seconds, int sampleRate)
{
    if (seconds <= 0.0f || sampleRate <= 0)
    {
        return 0;
    }
    // The product is taken in double because a float cannot hold every whole number above
    // 16777216, about six minutes at 48000 Hz.
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

// Every waveform starts at 0 at phase 0, so a tone that is not enveloped still begins without a click.
float Oscillator(Waveform waveform, double phase, float dutyCycle)
{
    // The phase counts cycles, not radians, and callers keep it in [0, 1).
    switch (waveform)
    {
    case Waveform::Sine:
        return static_cast<float>(std::sin(kTwoPi * phase));
    case Waveform::Square:
        return phase < static_cast<double>(dutyCycle) ? 1.0f : -1.0f;
    case Waveform::Triangle:
    {
        // The quarter-cycle shift sets the starting point: phase 0 becomes 0.25 and gives 0, phase
        // 0.25 gives the peak 1, and phase 0.75 wraps to 0 and gives -1.
        const double shifted = std::fmod(phase + 0.25, 1.0);
        return static_cast<float>(1.0 - 4.0 * std::abs(shifted - 0.5));
    }
    case Waveform::Sawtooth:
        // The half-cycle shift moves the jump from 1 to -1 to the middle of the cycle, so phase 0
        // gives 0.
        return static_cast<float>(2.0 * std::fmod(phase + 0.5, 1.0) - 1.0);
    }
    return 0.0f;
}

// The level before any release: rise, fall to the sustain level, hold.
float AttackDecayLevel(float attack, float decay, float sustain, float time)
{
    // The strict comparison skips this branch for a zero attack at any time from 0 on, so nothing
    // is divided by zero; the decay test below works the same way.
    if (time < attack)
    {
        return time / attack;
    }
    if (time < attack + decay)
    {
        // With attack 0.01, decay 0.08 and sustain 0.6, time 0.05 is halfway down the decay: 1 -
        // 0.4 * 0.04 / 0.08 = 0.8.
        return 1.0f - (1.0f - sustain) * (time - attack) / decay;
    }
    return sustain;
}

SampleBuffer EmptyLike(int sampleRate)
{
    SampleBuffer buffer;
    buffer.sampleRate = sampleRate;
    return buffer;
}

} // namespace

float KeyFrequency(int key)
{
    // Twelve keys double the frequency: key 60 lies nine below 69, so 440 * 2^(-0.75) is about
    // 261.6 Hz.
    return 440.0f * std::exp2(static_cast<float>(key - 69) / 12.0f);
}

SampleBuffer Tone(const ToneDesc& desc)
{
    SampleBuffer buffer = EmptyLike(desc.sampleRate);
    const std::size_t frames = FramesFor(desc.duration, desc.sampleRate);
    if (frames == 0 || desc.frequency <= 0.0f)
    {
        return buffer;
    }
    const double rate = desc.sampleRate;
    const double start = desc.frequency;
    // An end frequency of zero or below means no sweep, which also keeps the ratio passed to
    // std::pow positive.
    const double end = desc.endFrequency > 0.0f ? desc.endFrequency : desc.frequency;
    const bool sweeps = end != start;
    double constant = start;
    if (desc.seamlessLoop && !sweeps)
    {
        // A whole number of cycles over exactly `frames` samples puts sample `frames` at phase 0 again, so the
        // buffer's end meets its start.
        const double cycles = std::max(1.0, std::round(start * static_cast<double>(frames) / rate));
        // For example 441 Hz over 12000 frames at 48000 Hz is 110.25 cycles, rounded to 110, so
        // the tone plays at 440 Hz. The shorter the buffer, the further the pitch can move.
        constant = cycles * rate / static_cast<double>(frames);
    }
    buffer.samples.resize(frames);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        buffer.samples[i] = desc.amplitude * Oscillator(desc.waveform, phase, desc.dutyCycle);
        // Integrating the frequency (rather than evaluating sin(2 pi f(t) t)) keeps the sweep free of phase jumps.
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        // Equal times cover equal pitch ratios: a sweep from 200 to 800 Hz passes 400 Hz halfway,
        // not 500.
        const double frequency = sweeps ? start * std::pow(end / start, t) : constant;
        // Wrapping to one cycle keeps the phase in the range Oscillator expects and stops it
        // losing precision in long tones.
        phase = std::fmod(phase + frequency / rate, 1.0);
    }
    return buffer;
}

SampleBuffer Noise(const NoiseDesc& desc)
{
    SampleBuffer buffer = EmptyLike(desc.sampleRate);
    buffer.samples.resize(FramesFor(desc.duration, desc.sampleRate));
    // Scaled by hand rather than through std::uniform_real_distribution, whose output differs between libraries.
    std::mt19937 engine(desc.seed);
    for (float& sample : buffer.samples)
    {
        // The divisor is the engine's largest value, so unit runs from 0 to 1 with both ends
        // included and the samples span -amplitude to amplitude.
        const double unit = static_cast<double>(engine()) / 4294967295.0;
        sample = desc.amplitude * static_cast<float>(2.0 * unit - 1.0);
    }
    if (desc.lowPassHz > 0.0f)
    {
        ApplyLowPass(buffer, desc.lowPassHz);
    }
    return buffer;
}

SampleBuffer Silence(float duration, int sampleRate)
{
    SampleBuffer buffer = EmptyLike(sampleRate);
    buffer.samples.assign(FramesFor(duration, sampleRate), 0.0f);
    return buffer;
}

float EnvelopeLevel(const Envelope& envelope, float time, float duration)
{
    if (time < 0.0f || time >= duration)
    {
        return 0.0f;
    }
    float attack = std::max(envelope.attack, 0.0f);
    float decay = std::max(envelope.decay, 0.0f);
    float release = std::max(envelope.release, 0.0f);
    const float stages = attack + decay + release;
    if (stages > duration)
    {
        // Attack 0.1, decay 0.1 and release 0.2 in a 0.2 s sound shrink by half to 0.05, 0.05 and
        // 0.1. The duration is above 0 here, so stages is too.
        const float shrink = duration / stages;
        attack *= shrink;
        decay *= shrink;
        release *= shrink;
    }
    const float sustain = std::clamp(envelope.sustain, 0.0f, 1.0f);
    const float releaseStart = duration - release;
    // With no release, releaseStart equals the duration, which time never reaches here, so the
    // division by release is skipped.
    if (time >= releaseStart)
    {
        // Fade out from the level reached when the release began.
        return AttackDecayLevel(attack, decay, sustain, releaseStart) * (duration - time) / release;
    }
    return AttackDecayLevel(attack, decay, sustain, time);
}

void ApplyEnvelope(SampleBuffer& buffer, const Envelope& envelope)
{
    SF_ASSERT(buffer.channels == 1, "synthesis works on mono buffers");
    const float duration = buffer.Duration();
    const float rate = static_cast<float>(buffer.sampleRate);
    for (std::size_t i = 0; i < buffer.samples.size(); ++i)
    {
        // The index serves as a frame number, which holds only for one channel.
        buffer.samples[i] *= EnvelopeLevel(envelope, static_cast<float>(i) / rate, duration);
    }
}

void ApplyGain(SampleBuffer& buffer, float gain)
{
    for (float& sample : buffer.samples)
    {
        sample *= gain;
    }
}

void ApplyLowPass(SampleBuffer& buffer, float cutoffHz)
{
    SF_ASSERT(buffer.channels == 1, "synthesis works on mono buffers");
    if (cutoffHz <= 0.0f || buffer.sampleRate <= 0)
    {
        return;
    }
    // The exponential keeps alpha between 0 and 1 however high the cut-off, so the filter cannot
    // overshoot. 1000 Hz at 48000 Hz gives about 0.123.
    const float alpha = 1.0f - std::exp(-static_cast<float>(kTwoPi) * cutoffHz / static_cast<float>(buffer.sampleRate));
    float state = 0.0f;
    for (float& sample : buffer.samples)
    {
        state += alpha * (sample - state);
        sample = state;
    }
}

void ApplyHighPass(SampleBuffer& buffer, float cutoffHz)
{
    SF_ASSERT(buffer.channels == 1, "synthesis works on mono buffers");
    if (cutoffHz <= 0.0f || buffer.sampleRate <= 0)
    {
        return;
    }
    const float alpha = 1.0f - std::exp(-static_cast<float>(kTwoPi) * cutoffHz / static_cast<float>(buffer.sampleRate));
    float low = 0.0f;
    for (float& sample : buffer.samples)
    {
        // This is the same running average as in ApplyLowPass, and what it follows is taken away.
        // It must be updated first, because the next line overwrites the input sample.
        low += alpha * (sample - low);
        sample -= low;
    }
}

void ApplyTremolo(SampleBuffer& buffer, float rateHz, float depth)
{
    SF_ASSERT(buffer.channels == 1, "synthesis works on mono buffers");
    const float amount = std::clamp(depth, 0.0f, 1.0f);
    const double step = kTwoPi * rateHz / buffer.sampleRate;
    for (std::size_t i = 0; i < buffer.samples.size(); ++i)
    {
        const auto swell = static_cast<float>(0.5 + 0.5 * std::cos(step * static_cast<double>(i)));
        // Depth 0.5 moves the factor between 0.5 and 1. The cosine starts at 1, so the first
        // sample keeps its level.
        buffer.samples[i] *= 1.0f - amount + amount * swell;
    }
}

void MakeSeamless(SampleBuffer& buffer, float fadeSeconds)
{
    SF_ASSERT(buffer.channels == 1, "synthesis works on mono buffers");
    // Capping the fade at half the buffer keeps the head being written clear of the tail being
    // read.
    const std::size_t fade = std::min(FramesFor(fadeSeconds, buffer.sampleRate), buffer.samples.size() / 2);
    if (fade == 0)
    {
        return;
    }
    const std::size_t loop = buffer.samples.size() - fade;
    for (std::size_t i = 0; i < fade; ++i)
    {
        const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        // The squares of the two weights add up to 1, which holds the loudness of unrelated
        // signals steady; at the midpoint both are about 0.707.
        const auto in = static_cast<float>(std::sin(0.5 * std::numbers::pi * t));
        const auto out = static_cast<float>(std::cos(0.5 * std::numbers::pi * t));
        // Sample 0 becomes almost purely the sample at `loop`, which originally followed the
        // sample that will now end the buffer. That is what hides the seam.
        buffer.samples[i] = buffer.samples[i] * in + buffer.samples[loop + i] * out;
    }
    buffer.samples.resize(loop);
}

float Peak(const SampleBuffer& buffer)
{
    float peak = 0.0f;
    for (const float sample : buffer.samples)
    {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

void Normalize(SampleBuffer& buffer, float peak)
{
    const float current = Peak(buffer);
    if (current > 0.0f)
    {
        // A peak of 0.25 raised to 0.9 needs a gain of 3.6; the test above keeps silence from
        // dividing by zero.
        ApplyGain(buffer, peak / current);
    }
}

void MixInto(SampleBuffer& target, const SampleBuffer& source, float offset, float gain)
{
    SF_ASSERT(target.channels == 1 && source.channels == 1, "synthesis works on mono buffers");
    SF_ASSERT(target.sampleRate == source.sampleRate, "mixed buffers must share a sample rate");
    const std::size_t start = FramesFor(offset, target.sampleRate);
    // The buffer never shrinks, and a gap before the source is filled with silence: 100 samples
    // plus a 50-sample source starting at 150 give 200.
    target.samples.resize(std::max(target.samples.size(), start + source.samples.size()), 0.0f);
    for (std::size_t i = 0; i < source.samples.size(); ++i)
    {
        target.samples[start + i] += gain * source.samples[i];
    }
}

SampleBuffer Concatenate(std::span<const SampleBuffer> pieces)
{
    SampleBuffer result = EmptyLike(pieces.empty() ? kDefaultSampleRate : pieces.front().sampleRate);
    for (const SampleBuffer& piece : pieces)
    {
        SF_ASSERT(piece.channels == 1, "synthesis works on mono buffers");
        SF_ASSERT(piece.sampleRate == result.sampleRate, "concatenated buffers must share a sample rate");
        result.samples.insert(result.samples.end(), piece.samples.begin(), piece.samples.end());
    }
    return result;
}

SampleBuffer MusicLoop(const MusicDesc& desc)
{
    SampleBuffer loop = EmptyLike(desc.sampleRate);
    SF_ASSERT(desc.tempo > 0.0f, "a music loop needs a positive tempo");
    const float secondsPerBeat = 60.0f / desc.tempo;
    float loopBeats = 0.0f;
    for (const MusicPart& part : desc.parts)
    {
        float partBeats = 0.0f;
        for (const Note& note : part.notes)
        {
            partBeats += note.beats;
        }
        // Rests count towards the length, so a part can end in silence and still set the size of
        // the loop.
        loopBeats = std::max(loopBeats, partBeats);
    }
    const std::size_t frames = FramesFor(loopBeats * secondsPerBeat, desc.sampleRate);
    loop.samples.assign(frames, 0.0f);
    if (frames == 0)
    {
        return loop;
    }
    for (const MusicPart& part : desc.parts)
    {
        float beat = 0.0f;
        bool progressed = true;
        // Repeat the part until the loop is full; a part of rests only still advances, an empty one stops at once.
        while (beat < loopBeats && progressed)
        {
            progressed = false;
            for (const Note& note : part.notes)
            {
                // A note without length would leave `beat` where it is; breaking off before
                // `progressed` is set lets the outer loop end rather than spin.
                if (beat >= loopBeats || note.beats <= 0.0f)
                {
                    break;
                }
                if (note.key >= 0)
                {
                    const float hold = note.beats * secondsPerBeat;
                    // The release is added to the held time so the fade starts when the beats are
                    // over: one beat at tempo 120 with release 0.12 lasts 0.62 s and fades from
                    // 0.5 s.
                    SampleBuffer sound = Tone({.waveform = part.waveform,
                                               .frequency = KeyFrequency(note.key),
                                               .duration = hold + part.envelope.release,
                                               .amplitude = part.amplitude * note.velocity,
                                               .sampleRate = desc.sampleRate});
                    ApplyEnvelope(sound, part.envelope);
                    // The start is worked out from the beat total, not by adding up rounded note
                    // lengths, so rounding errors do not pile up along the loop.
                    const std::size_t start = FramesFor(beat * secondsPerBeat, desc.sampleRate);
                    for (std::size_t i = 0; i < sound.samples.size(); ++i)
                    {
                        // In a loop of 96000 frames, sample 1000 of a note starting at 95500 lands
                        // on frame 500. Adding rather than assigning lets notes and parts overlap.
                        loop.samples[(start + i) % frames] += sound.samples[i];
                    }
                }
                beat += note.beats;
                progressed = true;
            }
        }
    }
    return loop;
}

} // namespace sf::audio
