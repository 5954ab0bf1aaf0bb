/*
 * Turns a Sequence into a stereo clip with FluidSynth. RenderSequence checks the input, opens a
 * synthesizer, sets one channel up per part, then walks the time-sorted note events, rendering the
 * audio up to each event before sending it. Loops get their tail folded back over the start, and
 * the result is clamped. Each call owns its settings and synthesizer, so concurrent calls share
 * only the one-time log setup.
 */
#include "engine/audio/sequence_renderer.h"

#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fluidsynth.h>
#include <memory>
#include <mutex>
#include <optional>

namespace sf::audio
{
namespace
{

// Counted from zero, so this is MIDI channel 10, the one General MIDI reserves for drums.
constexpr int kPercussionChannel = 9;
constexpr int kChannels = 16;
// Upper limit for one write call; RenderFrames makes shorter ones to stop exactly at an event.
constexpr int kBlockFrames = 256;
// How long a loop's release tails and reverb are followed past its end (strings and reverb ring for seconds).
constexpr float kLoopTailSeconds = 4.0f;
// Standard MIDI controller numbers for channel volume, pan and reverb send.
constexpr int kControlVolume = 7;
constexpr int kControlPan = 10;
constexpr int kControlReverb = 91;

// The large set first: when it is installed it is the better sounding one.
constexpr std::array kSoundFonts{
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// A note-on or note-off at an absolute frame from the start of the sequence; velocity matters only
// for note-ons.
struct Event
{
    int64_t frame = 0;
    bool on = false;
    int channel = 0;
    int key = 0;
    int velocity = 0;
};

// FluidSynth's own messages would go to stderr; errors come back through return codes, so only those are kept.
void RouteFluidLog(int level, const char* message, void*)
{
    LogLine(LogLevel::Warning, "audio.fluidsynth", message != nullptr ? message : "");
    (void)level;
}

void QuietFluidLog()
{
    // FluidSynth's log functions are global to the process, so they are set once even when several
    // threads render at the same time.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
                       {
                           fluid_set_log_function(level, nullptr, nullptr);
                       }
                       for (int level : {FLUID_PANIC, FLUID_ERR})
                       {
                           fluid_set_log_function(level, &RouteFluidLog, nullptr);
                       }
                   });
}

struct SettingsDeleter
{
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter
{
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Returns the first problem found, or nothing when the sequence can be rendered. The float tests
// are written as negated comparisons so that NaN, which fails every comparison, is rejected too.
std::optional<Error> CheckSequence(const Sequence& sequence)
{
    const auto invalid = [&](std::string_view what) {
        return Error{ErrorCode::InvalidInput, fmt::format("sequence '{}': {}", sequence.name, what)};
    };
    if (!(sequence.tempo > 0.0f && sequence.tempo < 1000.0f) || !(sequence.lengthBeats > 0.0f) ||
        sequence.lengthBeats > 4096.0f)
    {
        return invalid("tempo or length out of range");
    }
    // Melodic parts skip the drum channel, which leaves 15 of the 16 channels for them.
    if (sequence.parts.empty() || sequence.parts.size() > kChannels - 1)
    {
        return invalid("needs 1 to 15 parts");
    }
    for (const SequencePart& part : sequence.parts)
    {
        if (!InRange(part.program, 0, 127) || !InRange(part.volume, 0, 127) || !InRange(part.pan, 0, 127) ||
            !InRange(part.reverb, 0, 127))
        {
            return invalid("a part's program, volume, pan or reverb is outside 0..127");
        }
        for (const SequenceNote& note : part.notes)
        {
            if (!InRange(note.key, 0, 127) || !InRange(note.velocity, 1, 127) || !(note.beat >= 0.0f) ||
                !(note.beats > 0.0f))
            {
                return invalid(fmt::format("note at beat {} is out of range", note.beat));
            }
        }
    }
    return std::nullopt;
}

// Part 8 gets channel 8, part 9 gets 10 and part 14 gets 15. Percussion parts all share channel 9
// but still use up their index: with drums at index 2, the next part is on channel 3.
int ChannelOf(const Sequence& sequence, std::size_t partIndex)
{
    if (sequence.parts[partIndex].percussion)
    {
        return kPercussionChannel;
    }
    // Melodic parts fill the channels in order, stepping over the drum channel.
    const int channel = static_cast<int>(partIndex);
    return channel >= kPercussionChannel ? channel + 1 : channel;
}

// Note events of one run of the sequence, in time order (offs before ons at one frame, so a repeated key restarts
// cleanly).
std::vector<Event> EventsOf(const Sequence& sequence, int sampleRate)
{
    // At 120 beats per minute and 44100 Hz a beat is 22050 frames, so a note at beat 1.5 starts at
    // frame 33075.
    const double framesPerBeat = static_cast<double>(sequence.BeatSeconds()) * sampleRate;
    std::vector<Event> events;
    for (std::size_t i = 0; i < sequence.parts.size(); ++i)
    {
        const int channel = ChannelOf(sequence, i);
        for (const SequenceNote& note : sequence.parts[i].notes)
        {
            const double start = note.beat * framesPerBeat;
            // Measured from the unrounded start, so the two roundings do not add up.
            const double end = start + note.beats * framesPerBeat;
            events.push_back({std::llround(start), true, channel, note.key, note.velocity});
            events.push_back({std::llround(end), false, channel, note.key, 0});
        }
    }
    // The sort is stable, so events of the same kind at one frame keep the order of their parts
    // and notes.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b)
                     { return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on); });
    return events;
}

// Folds everything rendered past the loop's end back over its start, as the previous time round would have rung
// over it: the synthesizer's voices and effects add up, so the folded loop is what repeating it sounds like.
void FoldTail(std::vector<float>& stereo, std::size_t loopSamples)
{
    // The modulo lets a tail longer than the loop wrap several times: four seconds of tail over a
    // one-second loop land on it four times. loopSamples must be even, or left and right would
    // swap on the way. Reads stay at or past loopSamples and writes below it, so no folded value
    // is read again.
    for (std::size_t i = loopSamples; i < stereo.size(); ++i)
    {
        stereo[i % loopSamples] += stereo[i];
    }
    stereo.resize(loopSamples);
}

Result<SynthPtr> OpenSynth(fluid_settings_t& settings, const SequenceRenderDesc& desc)
{
    const std::string soundFont = desc.soundFont.empty() ? FindSoundFont() : desc.soundFont;
    if (soundFont.empty())
    {
        return Error{ErrorCode::NotFound, "no General MIDI soundfont installed (package timgm6mb-soundfont)"};
    }
    // The synthesizer takes these settings when it is created, so they have to be in place before
    // new_fluid_synth.
    fluid_settings_setnum(&settings, "synth.sample-rate", desc.sampleRate);
    fluid_settings_setnum(&settings, "synth.gain", desc.gain);
    fluid_settings_setint(&settings, "synth.reverb.active", 1);
    fluid_settings_setint(&settings, "synth.chorus.active", 1);
    SynthPtr synth(new_fluid_synth(&settings));
    if (!synth)
    {
        return Error{ErrorCode::Unsupported, "FluidSynth could not start"};
    }
    // The last argument makes the channels pick their presets again from the newly loaded font.
    if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
    {
        return Error{ErrorCode::Unsupported, fmt::format("FluidSynth could not load the soundfont '{}'", soundFont)};
    }
    return synth;
}

void SetUpChannels(fluid_synth_t& synth, const Sequence& sequence)
{
    for (std::size_t i = 0; i < sequence.parts.size(); ++i)
    {
        const SequencePart& part = sequence.parts[i];
        const int channel = ChannelOf(sequence, i);
        // Bank 128 is where FluidSynth keeps drum kits. It is selected before the program change,
        // which looks the program up in the channel's current bank.
        if (part.percussion)
        {
            fluid_synth_bank_select(&synth, channel, 128);
        }
        fluid_synth_program_change(&synth, channel, part.program);
        fluid_synth_cc(&synth, channel, kControlVolume, part.volume);
        fluid_synth_cc(&synth, channel, kControlPan, part.pan);
        fluid_synth_cc(&synth, channel, kControlReverb, part.reverb);
    }
}

// Renders frames [from, to) of the synth's output into the interleaved buffer.
void RenderFrames(fluid_synth_t& synth, std::vector<float>& stereo, int64_t from, int64_t to)
{
    // Does nothing when from has reached to; 600 frames go out as 256, 256 and 88. The buffer must
    // hold at least 2 * to floats.
    while (from < to)
    {
        const int count = static_cast<int>(std::min<int64_t>(kBlockFrames, to - from));
        float* out = stereo.data() + 2 * from;
        // Both channels write to the same block, left from offset 0 and right from offset 1, each
        // with a step of 2, which gives interleaved stereo.
        fluid_synth_write_float(&synth, count, out, 0, 2, out, 1, 2);
        from += count;
    }
}

} // namespace

std::string FindSoundFont()
{
    for (const char* path : kSoundFonts)
    {
        // The error_code overload does not throw on a file system error; such a path just counts
        // as not installed.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
        {
            return path;
        }
    }
    return {};
}

Result<SampleBuffer> RenderSequence(const Sequence& sequence, const SequenceRenderDesc& desc)
{
    if (std::optional<Error> invalid = CheckSequence(sequence))
    {
        return *invalid;
    }
    if (!InRange(desc.sampleRate, 8000, 192000) || !(desc.gain > 0.0f && desc.gain <= 2.0f) ||
        !(desc.tailSeconds >= 0.0f && desc.tailSeconds <= 30.0f))
    {
        return Error{ErrorCode::InvalidInput, "sequence render settings out of range"};
    }
    QuietFluidLog();
    // Declared before the synthesizer so that it is destroyed after it: the synthesizer uses these
    // settings for its whole life.
    SettingsPtr settings(new_fluid_settings());
    if (!settings)
    {
        return Error{ErrorCode::Unsupported, "FluidSynth could not start"};
    }
    Result<SynthPtr> synth = OpenSynth(*settings, desc);
    if (!synth)
    {
        return synth.GetError();
    }
    SetUpChannels(*synth.Value(), sequence);

    // 16 beats at 120 beats per minute are 8 s, or 352800 frames at 44100 Hz. A loop adds 4 s of
    // tail, making 529200 frames rendered; desc.tailSeconds counts only for one-shots.
    const int64_t loopFrames =
        std::llround(static_cast<double>(sequence.BeatSeconds()) * sequence.lengthBeats * desc.sampleRate);
    const float tailSeconds = sequence.loop ? kLoopTailSeconds : desc.tailSeconds;
    const int64_t totalFrames = loopFrames + static_cast<int64_t>(tailSeconds * static_cast<float>(desc.sampleRate));
    std::vector<float> stereo(static_cast<std::size_t>(2 * totalFrames), 0.0f);
    int64_t rendered = 0;
    for (const Event& event : EventsOf(sequence, desc.sampleRate))
    {
        // Events past the end are pulled back to it, which keeps RenderFrames inside the buffer;
        // notes that start there are never heard.
        const int64_t at = std::min(event.frame, totalFrames);
        // Audio up to the event is rendered first, so the note change affects only what follows
        // it.
        RenderFrames(*synth.Value(), stereo, rendered, at);
        rendered = at;
        if (event.on)
        {
            fluid_synth_noteon(synth.Value().get(), event.channel, event.key, event.velocity);
        }
        else
        {
            fluid_synth_noteoff(synth.Value().get(), event.channel, event.key);
        }
    }
    // Renders what still rings after the last event, or silence when the sequence has no notes.
    RenderFrames(*synth.Value(), stereo, rendered, totalFrames);
    if (sequence.loop)
    {
        FoldTail(stereo, static_cast<std::size_t>(2 * loopFrames));
    }

    SampleBuffer clip{.sampleRate = desc.sampleRate, .channels = 2, .samples = std::move(stereo)};
    // Overlapping voices and the folded tail can add up beyond full scale, while a SampleBuffer
    // promises values in [-1, 1].
    for (float& sample : clip.samples)
    {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
    return clip;
}

} // namespace sf::audio
