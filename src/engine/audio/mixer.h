#pragma once
// The Mixer holds the clip cache and the playing voices, and renders them into one stereo stream. A backend drives
// it: the null backend moves play positions on by each frame's real time (so tests see what sounds and for how
// long); a device backend pulls rendered samples from its audio thread. Every public call takes the mixer's lock,
// so the main thread and a device thread may use it together. Units: seconds, linear gain, pan -1 (left) .. 1.
// The mix: each voice goes through its own low-pass, then its bus (the music bed ducks under explosions and
// dialogs; the interface bus sits under the effects volume), then the master volume and the master limiter.

#include "engine/audio/audio_handle.h"
#include "engine/audio/clip_samples.h"
#include "engine/audio/ducker.h"
#include "engine/audio/limiter.h"
#include "engine/audio/sample_buffer.h"
#include "engine/core/pool.h"
#include "engine/core/result.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sf::audio
{

/// The volume group a voice belongs to; each has its own volume under the master volume.
enum class Bus
{
    Music,     ///< Tracks and stings; the looping tracks duck under explosions and dialogs.
    Effects,   ///< The world's sounds.
    Interface, ///< Clicks and panel sounds; also scaled by the effects volume, which the player sets for both.
};

/// How much a voice matters when every voice is busy: a new sound takes the place of the oldest voice of the lowest
/// priority that is not above its own, so twenty droids firing replace each other, never the music or the player.
namespace priority
{
inline constexpr int kBackground = 0;  ///< Distant, repeated sounds (droid fire, debris).
inline constexpr int kNormal = 50;     ///< Most effects.
inline constexpr int kPlayer = 80;     ///< The player's own machine and weapons.
inline constexpr int kEssential = 100; ///< Music, stings, the interface.
} // namespace priority

/// Sizes of the mixer's pools and its output rate. Designated initialisers; omitted fields keep these defaults.
struct MixerDesc
{
    int sampleRate = kDefaultSampleRate; ///< Output frames per second.
    uint32_t maxClips = 256;             ///< Clips the cache can hold.
    uint32_t maxVoices = 64;             ///< Sounds that can play at once.
};

/// How one voice plays; can be changed while it plays.
struct VoiceParams
{
    float volume = 1.0f;              ///< Linear gain, clamped to 0..1.
    float pitch = 1.0f;               ///< Playback speed (2 = an octave up, and twice as fast), clamped to 0.01..8.
    float pan = 0.0f;                 ///< -1 only left, 0 centre, 1 only right.
    bool loop = false;                ///< Wraps to the start at the end instead of ending.
    float lowPassHz = 0.0f;           ///< Cut-off of the voice's own low-pass; 0 leaves it open.
    int priority = priority::kNormal; ///< See the priority levels; read when the voice starts and when it is full.
};

/// What a clip in the cache is.
struct ClipInfo
{
    std::string name;       ///< Name given to AddClip, or the file path for loaded clips.
    float length = 0.0f;    ///< Seconds at pitch 1.
    int channels = 1;       ///< 1 or 2.
    int sampleRate = 0;     ///< Hz.
    uint64_t playCount = 0; ///< Voices started on it so far, so tests can see sounds too short to catch playing.
};

/// A snapshot of one voice.
struct VoiceState
{
    ClipHandle clip;
    Bus bus = Bus::Effects;
    VoiceParams params;
    float time = 0.0f;   ///< Seconds into the clip.
    bool paused = false; ///< Paused by SetPaused (the mixer-wide pause is separate).
};

/// Clip cache, voice pool and software mixer. Owned by the AudioSystem (or a test); non-copyable.
class Mixer
{
  public:
    explicit Mixer(const MixerDesc& desc = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Clips

    /// Adds a clip under a name. When that name is already cached the existing handle is returned and `buffer` is
    /// dropped, so a scene that builds its sounds on every load adds each only once. Returns a null handle for an
    /// empty buffer or when the cache is full (logged once as "pool.full").
    [[nodiscard]] ClipHandle AddClip(std::string_view name, SampleBuffer buffer);
    /// The same for samples that others hold too (a music track): the mixer keeps a reference, not a copy.
    [[nodiscard]] ClipHandle AddClip(std::string_view name, std::shared_ptr<const ClipSamples> samples);
    /// Loads a sound file into the cache under its path, or returns the cached clip of that path. Fails as
    /// LoadSoundFile does, or with Unsupported when the cache is full.
    [[nodiscard]] Result<ClipHandle> LoadClip(std::string_view path);
    /// The clip cached under `name`, or a null handle.
    [[nodiscard]] ClipHandle FindClip(std::string_view name) const;
    /// Removes a clip, stopping every voice that plays it; false for a null or stale handle.
    bool RemoveClip(ClipHandle clip);
    /// The clip's description, or nothing for a null or stale handle.
    std::optional<ClipInfo> GetClipInfo(ClipHandle clip) const;
    /// The clip's length in seconds; 0 for a null or stale handle.
    float GetClipLength(ClipHandle clip) const;
    /// Clips in the cache.
    uint32_t GetClipCount() const;

    // Voices

    /// Starts the clip `startTime` seconds in. When every voice is busy it takes the place of the oldest voice of the
    /// lowest priority not above its own. Returns a null handle for a null or stale clip, or when every voice is busy
    /// with more important sounds (logged once as "pool.full").
    [[nodiscard]] VoiceHandle Play(ClipHandle clip, const VoiceParams& params = {}, Bus bus = Bus::Effects,
                                   float startTime = 0.0f);
    /// Ends the voice; false when it had already ended.
    bool Stop(VoiceHandle voice);
    /// Ends every voice.
    void StopAll();
    /// Holds the voice where it is, or lets it go on; false when it has ended.
    bool SetPaused(VoiceHandle voice, bool paused);
    /// Changes volume, pitch, pan and looping; false when it has ended.
    bool SetParams(VoiceHandle voice, const VoiceParams& params);
    /// Moves the voice to `seconds` into its clip (clamped to the clip); false when it has ended.
    bool SetTime(VoiceHandle voice, float seconds);
    /// The voice's state, or nothing once it has ended (a one-shot at its end, or stopped).
    std::optional<VoiceState> GetVoice(VoiceHandle voice) const;
    /// Every voice that exists, paused ones included, in no particular order.
    std::vector<VoiceState> GetVoices() const;
    /// True while the voice exists and is not paused by SetPaused.
    bool IsPlaying(VoiceHandle voice) const;
    /// Voices that exist, paused ones included.
    uint32_t GetVoiceCount() const;

    // Volumes and pause

    /// The gain over everything, clamped to 0..1.
    void SetMasterVolume(float volume);
    float GetMasterVolume() const;
    /// The gain of one bus, clamped to 0..1.
    void SetBusVolume(Bus bus, float volume);
    float GetBusVolume(Bus bus) const;
    /// Dips the music bed (the looping voices of the music bus; stings ride over) to `level` for `seconds` (an
    /// explosion); it falls within tens of milliseconds and comes back over about half a second.
    void DuckMusic(float level, float seconds);
    /// Holds the music bus at `level` until called again with 1 (a dialog).
    void HoldMusicDuck(float level);
    /// The gain the music bus is ducked to now, 0..1.
    float GetMusicDuck() const;
    /// Holds every voice (new ones start held too) until released; voices keep their own paused flags.
    void SetPausedAll(bool paused);
    bool IsPausedAll() const;

    // Output

    /// Output frames per second.
    int GetSampleRate() const { return m_sampleRate; }
    /// Moves every running voice on by `seconds` as if that much output had been rendered, without producing any;
    /// one-shots that reach their end are freed.
    void Advance(float seconds);
    /// Overwrites `stereo` (interleaved left, right at GetSampleRate()) with the mix of all running voices, through
    /// the master limiter (so no sample passes its ceiling), and moves the voices on by its length. An odd trailing
    /// sample is zeroed.
    void Render(std::span<float> stereo);

  private:
    struct Clip
    {
        std::string name;
        std::shared_ptr<const ClipSamples> samples;
        uint64_t playCount = 0;
    };
    struct Voice
    {
        ClipHandle clip;
        Bus bus = Bus::Effects;
        VoiceParams params;
        double frame = 0.0; // position in clip frames; fractional when the pitch or rates differ
        bool paused = false;
        uint64_t serial = 0;                     // start order, so the oldest is taken first
        std::array<float, 2> filter{0.0f, 0.0f}; // low-pass state per channel
    };

    ClipHandle AddClipLocked(std::string_view name, std::shared_ptr<const ClipSamples> samples);
    // Frees a voice for a new one of `priority` when all are busy; false when none may go.
    bool MakeRoomFor(int priority);
    float BusGain(Bus bus) const;
    VoiceState StateOf(const Voice& voice) const;
    void RenderVoice(VoiceHandle handle, Voice& voice, std::span<float> stereo, float duckFrom, float duckTo);
    // Moves a voice on by `frames` clip frames; returns false when a one-shot has reached its end.
    static bool Step(Voice& voice, double frames, double clipFrames);

    mutable std::mutex m_mutex;
    int m_sampleRate = kDefaultSampleRate;
    core::Pool<Clip, ClipTag> m_clips;
    core::Pool<Voice, VoiceTag> m_voices;
    std::unordered_map<std::string, ClipHandle> m_clipsByName;
    float m_masterVolume = 1.0f;
    std::array<float, 3> m_busVolumes{1.0f, 1.0f, 1.0f};
    Ducker m_musicDuck;
    Limiter m_limiter;
    uint64_t m_nextSerial = 0;
    bool m_pausedAll = false;
};

} // namespace sf::audio
