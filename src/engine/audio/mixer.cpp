/*
 * Keeps decoded clips and playing voices in two pools and turns the voices into stereo output, or
 * moves them on without producing any. Clips enter by name, and Play starts a voice that refers to
 * its clip by handle. Render and Advance then both walk the voices and move them through Step,
 * which decides whether a voice wraps or ends. One mutex guards both pools, the name map, the
 * volumes and the duck. Private helpers take no lock themselves and must be called with it held,
 * because std::mutex cannot be locked twice by one thread.
 */
#include "engine/audio/mixer.h"

#include "engine/audio/sound_file.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sf::audio
{
namespace
{

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.0f;

// Brings caller values into the ranges the mixing code relies on. The lower pitch bound keeps the
// step through a clip above zero, so a one-shot still reaches its end, and a negative cut-off
// becomes 0, which means an open filter. Looping and priority pass through unchanged.
VoiceParams Clamped(const VoiceParams& params)
{
    return {.volume = std::clamp(params.volume, 0.0f, 1.0f),
            .pitch = std::clamp(params.pitch, kMinPitch, kMaxPitch),
            .pan = std::clamp(params.pan, -1.0f, 1.0f),
            .loop = params.loop,
            .lowPassHz = std::max(params.lowPassHz, 0.0f),
            .priority = params.priority};
}

// The enumerator's value is the slot in m_busVolumes, so a new bus needs that array to grow with
// it.
std::size_t BusIndex(Bus bus)
{
    return static_cast<std::size_t>(bus);
}

// The share of the way a one-pole low-pass moves towards its input each frame; 1 for an open filter.
float LowPassCoefficient(float cutoffHz, int sampleRate)
{
    // A cut-off at or above half the sample rate has nothing left to remove, so the filter counts
    // as open: at 48000 Hz that starts at 24000 Hz.
    if (cutoffHz <= 0.0f || cutoffHz * 2.0f >= static_cast<float>(sampleRate))
    {
        return 1.0f;
    }
    // At 1000 Hz and 48000 frames per second this is 1 - exp(-0.131), about 0.123, so the filter
    // covers roughly an eighth of the remaining distance per frame.
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoffHz / static_cast<float>(sampleRate));
}

// One channel of a clip at a fractional frame, interpolated linearly. Past the end a looping clip reads its start
// again and a one-shot reads silence, so neither clicks at its last frame.
float SampleAt(const ClipSamples& samples, double frame, int channel, bool loop)
{
    // Needs a clip with at least one frame, since the wrap below divides by this count;
    // AddClipLocked refuses empty clips.
    const std::size_t frames = samples.GetFrameCount();
    const auto first = static_cast<std::size_t>(frame);
    const auto fraction = static_cast<float>(frame - static_cast<double>(first));
    const auto channels = static_cast<std::size_t>(samples.GetChannels());
    // For a clip of 100 frames at position 99.25, the second read asks for index 100. A loop gets
    // frame 0 and a one-shot gets 0.0, weighted 0.25 against 0.75 of frame 99.
    const auto read = [&](std::size_t index) -> float
    {
        if (index >= frames)
        {
            if (!loop)
            {
                return 0.0f;
            }
            index %= frames;
        }
        // Samples are interleaved, so frame 10 of the right channel in a stereo clip is at 10 * 2
        // + 1 = 21.
        return samples.At(index * channels + static_cast<std::size_t>(channel));
    };
    const float a = read(first);
    return a + (read(first + 1) - a) * fraction;
}

} // namespace

Mixer::Mixer(const MixerDesc& desc)
    : m_sampleRate(desc.sampleRate), m_clips(desc.maxClips, "audio clips"), m_voices(desc.maxVoices, "audio voices"),
      m_limiter(desc.sampleRate)
{
    SF_ASSERT(desc.sampleRate > 0, "the mixer needs a positive sample rate");
}

// Clips

ClipHandle Mixer::AddClipLocked(std::string_view name, std::shared_ptr<const ClipSamples> samples)
{
    // Expects the lock to be held. The name is looked up before the samples are checked, so a
    // cached name gives its existing handle whatever samples come with it.
    const std::string key(name);
    if (const auto existing = m_clipsByName.find(key); existing != m_clipsByName.end())
    {
        return existing->second;
    }
    // Later code depends on these limits: the frame count is a divisor and an upper clamp bound,
    // the rate is a divisor, and rendering reads at most two channels.
    SF_FAIL_IF(samples == nullptr || samples->GetFrameCount() == 0 || samples->GetSampleRate() <= 0 ||
                   samples->GetChannels() < 1 || samples->GetChannels() > 2,
               "audio.empty-clip", ClipHandle{});
    const ClipHandle handle = m_clips.Create(Clip{.name = key, .samples = std::move(samples)});
    // The name is recorded only for a clip that got a slot, so the map never gains a null handle
    // when the pool is full.
    if (handle)
    {
        m_clipsByName.emplace(key, handle);
    }
    return handle;
}

ClipHandle Mixer::AddClip(std::string_view name, SampleBuffer buffer)
{
    // Takes no lock here, as the overload it calls does.
    return AddClip(name, std::make_shared<const ClipSamples>(std::move(buffer)));
}

ClipHandle Mixer::AddClip(std::string_view name, std::shared_ptr<const ClipSamples> samples)
{
    const std::lock_guard lock(m_mutex);
    return AddClipLocked(name, std::move(samples));
}

Result<ClipHandle> Mixer::LoadClip(std::string_view path)
{
    {
        // The lock covers only this lookup and is released at the end of the block, before
        // decoding starts.
        const std::lock_guard lock(m_mutex);
        if (const auto cached = m_clipsByName.find(std::string(path)); cached != m_clipsByName.end())
        {
            return cached->second;
        }
    }
    // Decoding happens outside the lock so that a device thread is never held up by file reading.
    Result<SampleBuffer> loaded = LoadSoundFile(path);
    if (!loaded)
    {
        return loaded.GetError();
    }
    const std::lock_guard lock(m_mutex);
    // Another thread may have added the same path during decoding. AddClipLocked looks the name up
    // again, so both callers get the same handle and the later samples are dropped.
    const ClipHandle handle = AddClipLocked(path, std::make_shared<const ClipSamples>(std::move(loaded.Value())));
    if (!handle)
    {
        return Error{ErrorCode::Unsupported, fmt::format("cannot keep sound file '{}': the clip cache is full", path)};
    }
    return handle;
}

ClipHandle Mixer::FindClip(std::string_view name) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_clipsByName.find(std::string(name));
    return found != m_clipsByName.end() ? found->second : ClipHandle{};
}

bool Mixer::RemoveClip(ClipHandle clip)
{
    const std::lock_guard lock(m_mutex);
    const Clip* found = m_clips.Get(clip);
    if (found == nullptr)
    {
        return false;
    }
    // The name is read through the pool entry, so this has to come before the clip is destroyed.
    m_clipsByName.erase(found->name);
    // Voices go before their clip. StateOf, SetTime, Advance and RenderVoice look up a voice's
    // clip without a null check, so no voice may outlive it.
    m_voices.ForEach(
        [&](VoiceHandle handle, const Voice& voice)
        {
            if (voice.clip == clip)
            {
                m_voices.Destroy(handle);
            }
        });
    return m_clips.Destroy(clip);
}

std::optional<ClipInfo> Mixer::GetClipInfo(ClipHandle clip) const
{
    const std::lock_guard lock(m_mutex);
    const Clip* found = m_clips.Get(clip);
    if (found == nullptr)
    {
        return std::nullopt;
    }
    return ClipInfo{.name = found->name,
                    .length = found->samples->GetDuration(),
                    .channels = found->samples->GetChannels(),
                    .sampleRate = found->samples->GetSampleRate(),
                    .playCount = found->playCount};
}

float Mixer::GetClipLength(ClipHandle clip) const
{
    const std::lock_guard lock(m_mutex);
    const Clip* found = m_clips.Get(clip);
    return found != nullptr ? found->samples->GetDuration() : 0.0f;
}

uint32_t Mixer::GetClipCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_clips.Size();
}

// Voices

VoiceHandle Mixer::Play(ClipHandle clip, const VoiceParams& params, Bus bus, float startTime)
{
    const std::lock_guard lock(m_mutex);
    Clip* found = m_clips.Get(clip);
    SF_FAIL_IF(found == nullptr, "audio.play-missing-clip", VoiceHandle{});
    const double frames = static_cast<double>(found->samples->GetFrameCount());
    // Converts seconds to clip frames and keeps them on a real frame: in a clip of 1000 frames, a
    // start past the end becomes 999 and a negative one 0. The bounds stay in order because a
    // cached clip has at least one frame.
    const double start =
        std::clamp(static_cast<double>(startTime) * found->samples->GetSampleRate(), 0.0, frames - 1.0);
    // The result is not needed: if no voice could be freed the pool is still full, and Create
    // gives the null handle that is returned.
    MakeRoomFor(params.priority);
    const VoiceHandle handle = m_voices.Create(
        Voice{.clip = clip, .bus = bus, .params = Clamped(params), .frame = start, .serial = m_nextSerial++});
    if (handle)
    {
        ++found->playCount;
    }
    return handle;
}

// Ranks voices by priority, then by serial, and ends the lowest. For a new sound of priority 50
// against voices (0, 7), (0, 3) and (80, 1), the voice (0, 3) goes.
bool Mixer::MakeRoomFor(int priority)
{
    if (m_voices.Size() < m_voices.Capacity())
    {
        return true;
    }
    VoiceHandle victim;
    // Starting just above the new sound's priority lets equal priorities qualify and rules higher
    // ones out, since (50, any serial) sorts before (51, 0). If nothing qualifies, the victim
    // stays null.
    std::pair<int, uint64_t> lowest{priority + 1, 0};
    m_voices.ForEach(
        [&](VoiceHandle handle, const Voice& voice)
        {
            const std::pair<int, uint64_t> rank{voice.params.priority, voice.serial};
            if (rank < lowest)
            {
                lowest = rank;
                victim = handle;
            }
        });
    return m_voices.Destroy(victim);
}

bool Mixer::Stop(VoiceHandle voice)
{
    const std::lock_guard lock(m_mutex);
    return m_voices.Destroy(voice);
}

void Mixer::StopAll()
{
    const std::lock_guard lock(m_mutex);
    m_voices.ForEach([&](VoiceHandle handle, const Voice&) { m_voices.Destroy(handle); });
}

bool Mixer::SetPaused(VoiceHandle voice, bool paused)
{
    const std::lock_guard lock(m_mutex);
    Voice* found = m_voices.Get(voice);
    if (found == nullptr)
    {
        return false;
    }
    found->paused = paused;
    return true;
}

bool Mixer::SetParams(VoiceHandle voice, const VoiceParams& params)
{
    const std::lock_guard lock(m_mutex);
    Voice* found = m_voices.Get(voice);
    if (found == nullptr)
    {
        return false;
    }
    // Replaces the whole set, priority included, but leaves position, serial and filter state
    // alone, so the sound carries on without restarting or counting as newer.
    found->params = Clamped(params);
    return true;
}

bool Mixer::SetTime(VoiceHandle voice, float seconds)
{
    const std::lock_guard lock(m_mutex);
    Voice* found = m_voices.Get(voice);
    if (found == nullptr)
    {
        return false;
    }
    const ClipSamples& samples = *m_clips.Get(found->clip)->samples;
    const double frames = static_cast<double>(samples.GetFrameCount());
    // The clip's own rate is used, not the output rate: 2 seconds into a 44100 Hz clip is frame
    // 88200 at every pitch.
    found->frame = std::clamp(static_cast<double>(seconds) * samples.GetSampleRate(), 0.0, frames - 1.0);
    return true;
}

// Time is the position within the clip, so a voice at pitch 2 gains two seconds of it per second
// of output. Expects the lock to be held.
VoiceState Mixer::StateOf(const Voice& voice) const
{
    const int clipRate = m_clips.Get(voice.clip)->samples->GetSampleRate();
    return VoiceState{.clip = voice.clip,
                      .bus = voice.bus,
                      .params = voice.params,
                      .time = static_cast<float>(voice.frame / clipRate),
                      .paused = voice.paused};
}

std::optional<VoiceState> Mixer::GetVoice(VoiceHandle voice) const
{
    const std::lock_guard lock(m_mutex);
    const Voice* found = m_voices.Get(voice);
    if (found == nullptr)
    {
        return std::nullopt;
    }
    return StateOf(*found);
}

std::vector<VoiceState> Mixer::GetVoices() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<VoiceState> voices;
    // Calls StateOf rather than GetVoice, which would try to take the lock again.
    m_voices.ForEach([&](VoiceHandle, const Voice& voice) { voices.push_back(StateOf(voice)); });
    return voices;
}

bool Mixer::IsPlaying(VoiceHandle voice) const
{
    const std::lock_guard lock(m_mutex);
    const Voice* found = m_voices.Get(voice);
    // The mixer-wide pause is not considered, so a voice held only by SetPausedAll still counts as
    // playing.
    return found != nullptr && !found->paused;
}

uint32_t Mixer::GetVoiceCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_voices.Size();
}

// Volumes and pause

void Mixer::SetMasterVolume(float volume)
{
    const std::lock_guard lock(m_mutex);
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::GetMasterVolume() const
{
    const std::lock_guard lock(m_mutex);
    return m_masterVolume;
}

void Mixer::SetBusVolume(Bus bus, float volume)
{
    const std::lock_guard lock(m_mutex);
    m_busVolumes[BusIndex(bus)] = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::GetBusVolume(Bus bus) const
{
    const std::lock_guard lock(m_mutex);
    return m_busVolumes[BusIndex(bus)];
}

// With the interface at 0.5 and effects at 0.8, an interface voice gets 0.4. GetBusVolume still
// reports the 0.5 that was set.
float Mixer::BusGain(Bus bus) const
{
    const float own = m_busVolumes[BusIndex(bus)];
    return bus == Bus::Interface ? own * m_busVolumes[BusIndex(Bus::Effects)] : own;
}

void Mixer::DuckMusic(float level, float seconds)
{
    const std::lock_guard lock(m_mutex);
    m_musicDuck.Dip(level, seconds);
}

void Mixer::HoldMusicDuck(float level)
{
    const std::lock_guard lock(m_mutex);
    m_musicDuck.Hold(level);
}

float Mixer::GetMusicDuck() const
{
    const std::lock_guard lock(m_mutex);
    return m_musicDuck.GetGain();
}

void Mixer::SetPausedAll(bool paused)
{
    const std::lock_guard lock(m_mutex);
    m_pausedAll = paused;
}

bool Mixer::IsPausedAll() const
{
    const std::lock_guard lock(m_mutex);
    return m_pausedAll;
}

// Output

bool Mixer::Step(Voice& voice, double frames, double clipFrames)
{
    voice.frame += frames;
    if (voice.frame < clipFrames)
    {
        return true;
    }
    if (!voice.params.loop)
    {
        return false;
    }
    // The remainder keeps the overshoot, so loops hold their timing: position 105 in a clip of 100
    // frames becomes 5. It also covers a step longer than the whole clip.
    voice.frame = std::fmod(voice.frame, clipFrames);
    return true;
}

// Moves the same positions and duck as Render, so a stretch of time should go through one of the
// two, or it counts twice.
void Mixer::Advance(float seconds)
{
    const std::lock_guard lock(m_mutex);
    if (m_pausedAll || seconds <= 0.0f)
    {
        return;
    }
    m_musicDuck.Advance(seconds);
    m_voices.ForEach(
        [&](VoiceHandle handle, Voice& voice)
        {
            if (voice.paused)
            {
                return;
            }
            const ClipSamples& samples = *m_clips.Get(voice.clip)->samples;
            // Half a second of a 44100 Hz clip at pitch 2 is 44100 clip frames.
            const double frames = static_cast<double>(seconds) * samples.GetSampleRate() * voice.params.pitch;
            if (!Step(voice, frames, static_cast<double>(samples.GetFrameCount())))
            {
                m_voices.Destroy(handle);
            }
        });
}

// Adds one voice to the buffer, which Render has already zeroed, and leaves its position and
// filter state ready for the next block.
void Mixer::RenderVoice(VoiceHandle handle, Voice& voice, std::span<float> stereo, float duckFrom, float duckTo)
{
    const ClipSamples& samples = *m_clips.Get(voice.clip)->samples;
    const double clipFrames = static_cast<double>(samples.GetFrameCount());
    // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz output at pitch 1 moves by 0.5,
    // so every second output frame falls between two clip frames.
    const double step = static_cast<double>(voice.params.pitch) * samples.GetSampleRate() / m_sampleRate;
    const float gain = m_masterVolume * BusGain(voice.bus) * voice.params.volume;
    // A balance law: the centre plays both sides at full gain, and panning turns the far side down.
    const float left = gain * std::min(1.0f, 1.0f - voice.params.pan);
    // With pan 0.5 the left side gets half the gain and the right side stays at full.
    const float right = gain * std::min(1.0f, 1.0f + voice.params.pan);
    // A mono clip feeds channel 0 to both sides.
    const int rightChannel = samples.GetChannels() > 1 ? 1 : 0;
    const float smoothing = LowPassCoefficient(voice.params.lowPassHz, m_sampleRate);
    // Only the music bed ducks: a sting rides over the dialog it comes with.
    const bool ducked = voice.bus == Bus::Music && voice.params.loop;
    const std::size_t outputFrames = stereo.size() / 2;
    // Spreads the change in duck gain over the block, so it does not jump at block borders: from 1
    // to 0.5 over 500 frames is -0.001 per frame.
    const float duckStep = outputFrames > 0 ? (duckTo - duckFrom) / static_cast<float>(outputFrames) : 0.0f;
    for (std::size_t i = 0; i < outputFrames; ++i)
    {
        const float duck = ducked ? duckFrom + duckStep * static_cast<float>(i) : 1.0f;
        voice.filter[0] += smoothing * (SampleAt(samples, voice.frame, 0, voice.params.loop) - voice.filter[0]);
        voice.filter[1] +=
            smoothing * (SampleAt(samples, voice.frame, rightChannel, voice.params.loop) - voice.filter[1]);
        stereo[2 * i] += left * duck * voice.filter[0];
        stereo[2 * i + 1] += right * duck * voice.filter[1];
        // The step comes after the sample is written, so the starting position is heard too. Once
        // the voice is destroyed its reference must not be used, hence the immediate return.
        if (!Step(voice, step, clipFrames))
        {
            m_voices.Destroy(handle);
            return;
        }
    }
}

void Mixer::Render(std::span<float> stereo)
{
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    const std::lock_guard lock(m_mutex);
    // The buffer is already silent here, and returning before the duck and voices move lets them
    // resume where they stopped.
    if (m_pausedAll)
    {
        return;
    }
    // Drops an odd last sample, so the voices and the limiter see whole left and right pairs.
    const std::span<float> frames = stereo.first(stereo.size() - stereo.size() % 2);
    // The gain is read before Advance moves it, which gives RenderVoice both ends of the ramp. The
    // duck moves once per block, not once per voice: 480 frames at 48000 Hz is 0.01 seconds.
    const float duckFrom = m_musicDuck.GetGain();
    const float duckTo = m_musicDuck.Advance(static_cast<float>(frames.size() / 2) / static_cast<float>(m_sampleRate));
    m_voices.ForEach(
        [&](VoiceHandle handle, Voice& voice)
        {
            if (!voice.paused)
            {
                RenderVoice(handle, voice, frames, duckFrom, duckTo);
            }
        });
    // Runs once on the finished sum, since voices that are each within range can add up to more
    // than full scale.
    m_limiter.Process(frames);
}

} // namespace sf::audio
