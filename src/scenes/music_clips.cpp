#include "scenes/music_clips.h"

#include "engine/audio/mixer.h"
#include "engine/audio/track_cache.h"
#include "engine/core/cache_folder.h"
#include "engine/core/data_paths.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sf::scenes
{
namespace
{

struct Rendered
{
    std::string name;
    audio::SampleBuffer buffer; // empty when rendering failed
    std::vector<audio::TrackCacheNote> notes;
    bool reported = false; // the notes are logged by the main thread, the first time the track is asked for
};

// The tracks requested so far and the worker rendering them in order.
class MusicLibrary
{
  public:
    static MusicLibrary& Get()
    {
        static MusicLibrary s_library;
        return s_library;
    }

    void Request(std::span<const Track> tracks)
    {
        {
            const std::scoped_lock lock(m_mutex);
            for (const Track track : tracks)
            {
                if (!m_done.contains(track) && std::find(m_queue.begin(), m_queue.end(), track) == m_queue.end() &&
                    m_rendering != track)
                {
                    m_queue.push_back(track);
                }
            }
            if (!m_worker.joinable() && !m_queue.empty())
            {
                m_worker = std::jthread([this](const std::stop_token& stop) { Work(stop); });
            }
        }
        m_changed.notify_all();
    }

    // The finished track, or null while it is queued or rendering.
    Rendered* Find(Track track)
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_done.find(track);
        return found != m_done.end() ? &found->second : nullptr;
    }

    // Waits for the worker to be idle first, so that no track in hand lands after the clear.
    void Forget()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_queue.empty() && !m_rendering; });
        m_done.clear();
    }

    void Wait(std::span<const Track> tracks)
    {
        Request(tracks);
        std::unique_lock lock(m_mutex);
        m_changed.wait(
            lock,
            [&] { return std::all_of(tracks.begin(), tracks.end(), [&](Track t) { return m_done.contains(t); }); });
    }

  private:
    MusicLibrary() = default;
    ~MusicLibrary()
    {
        // Stop before the members the worker uses go: it finishes the track in hand and takes no other.
        m_worker.request_stop();
        m_changed.notify_all();
        if (m_worker.joinable())
        {
            m_worker.join();
        }
    }

    void Work(const std::stop_token& stop)
    {
        core::PosixFileSystem fs;
        audio::TrackCache cache(core::CacheFolder(core::DataPaths::ReadProcessEnvironment), fs);
        std::unique_lock lock(m_mutex);
        while (true)
        {
            m_changed.wait(lock, [&] { return stop.stop_requested() || !m_queue.empty(); });
            if (stop.stop_requested())
            {
                return;
            }
            const Track track = m_queue.front();
            m_queue.pop_front();
            m_rendering = track;
            lock.unlock();
            Rendered rendered = Render(cache, track);
            lock.lock();
            m_rendering.reset();
            m_done.emplace(track, std::move(rendered));
            m_changed.notify_all();
        }
    }

    static Rendered Render(audio::TrackCache& cache, Track track)
    {
        const audio::Sequence sequence = Compose(track);
        Rendered rendered{.name = std::string(sequence.name), .buffer = {}, .notes = {}};
        Result<audio::SampleBuffer> buffer = cache.Render(sequence, rendered.notes);
        if (buffer)
        {
            rendered.buffer = std::move(buffer.Value());
        }
        else
        {
            rendered.notes.push_back({"audio.music-unavailable",
                                      fmt::format("no music '{}': {}", sequence.name, buffer.GetError().message)});
        }
        return rendered;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Track> m_queue;
    std::optional<Track> m_rendering;
    // Finished tracks are never changed, and removed only by Forget, so their addresses hold until then.
    std::map<Track, Rendered> m_done;
    std::jthread m_worker;
};

} // namespace

void RequestMusic(std::span<const Track> tracks)
{
    MusicLibrary::Get().Request(tracks);
}

void PrepareSoundtrack()
{
    RequestMusic(kSoundtrack);
}

audio::ClipHandle MusicClip(audio::Mixer& mixer, Track track)
{
    Rendered* rendered = MusicLibrary::Get().Find(track);
    if (rendered == nullptr)
    {
        RequestMusic(std::array{track});
        return {};
    }
    if (!rendered->reported)
    {
        rendered->reported = true;
        for (const audio::TrackCacheNote& note : rendered->notes)
        {
            LogLine(LogLevel::Warning, note.id, note.message);
        }
    }
    if (rendered->buffer.samples.empty())
    {
        return {};
    }
    if (audio::ClipHandle cached = mixer.FindClip(rendered->name))
    {
        return cached;
    }
    return mixer.AddClip(rendered->name, rendered->buffer);
}

void ForgetRenderedMusic()
{
    MusicLibrary::Get().Forget();
}

void WaitForMusic(std::span<const Track> tracks)
{
    MusicLibrary::Get().Wait(tracks);
}

} // namespace sf::scenes
