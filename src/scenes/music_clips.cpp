#include "scenes/music_clips.h"

#include "engine/audio/mixer.h"
#include "engine/audio/sequence_renderer.h"
#include "engine/core/log.h"

#include <map>
#include <string>

namespace sf::scenes
{
namespace
{

struct Rendered
{
    std::string name;
    audio::SampleBuffer buffer; // empty when rendering failed
};

const Rendered& RenderedTrack(Track track)
{
    static std::map<Track, Rendered> s_rendered;
    if (const auto found = s_rendered.find(track); found != s_rendered.end())
    {
        return found->second;
    }
    const audio::Sequence sequence = Compose(track);
    Result<audio::SampleBuffer> buffer = audio::RenderSequence(sequence);
    Rendered rendered{.name = std::string(sequence.name), .buffer = {}};
    if (buffer)
    {
        rendered.buffer = std::move(buffer.Value());
    }
    else
    {
        Log(LogLevel::Warning, "audio.music-unavailable", "no music '{}': {}", sequence.name,
            buffer.GetError().message);
    }
    return s_rendered.emplace(track, std::move(rendered)).first->second;
}

} // namespace

audio::ClipHandle MusicClip(audio::Mixer& mixer, Track track)
{
    const Rendered& rendered = RenderedTrack(track);
    if (rendered.buffer.samples.empty())
    {
        return {};
    }
    if (audio::ClipHandle cached = mixer.FindClip(rendered.name))
    {
        return cached;
    }
    return mixer.AddClip(rendered.name, rendered.buffer);
}

} // namespace sf::scenes
