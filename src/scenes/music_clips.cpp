#include "scenes/music_clips.h"

#include "engine/audio/clip_samples.h"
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
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sf::scenes
{
namespace
{

constexpr std::array kTakenAtBuild{Track::SuccessSting, Track::FailureSting, Track::TimeWarning};

// Where a finished track's samples are. A track rendered ahead for a later screen waits on disk; a scene that asks for
// it has it read back (milliseconds) and kept.
enum class Kept
{
    InMemory,
    OnDisk,
    Nowhere, // rendering failed
};

struct Rendered
{
    std::string name;
    Kept kept = Kept::Nowhere;
    std::shared_ptr<const audio::ClipSamples> samples; // set when kept in memory
    std::vector<audio::TrackCacheNote> notes; // logged by the main thread, the next time the track is asked for
};

// What the main thread learns of a track.
struct Lookup
{
    bool finished = false;
    std::string name;
    std::shared_ptr<const audio::ClipSamples> samples;
    std::vector<audio::TrackCacheNote> notes;
};

struct Job
{
    Track track;
    bool keep = true; // in memory; else only on disk when the disk cache can keep it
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

    // Tracks to keep go ahead of the ones rendered for later, so a screen's own music never waits behind them.
    void Request(std::span<const Track> tracks, bool keep)
    {
        {
            const std::scoped_lock lock(m_mutex);
            for (const Track track : tracks)
            {
                Enqueue(track, keep);
            }
            if (!m_worker.joinable() && !m_queue.empty())
            {
                m_worker = std::jthread([this](const std::stop_token& stop) { Work(stop); });
            }
        }
        m_changed.notify_all();
    }

    // Not finished while queued, rendering or waiting on disk. Hands over the notes not logged yet.
    Lookup Find(Track track)
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_done.find(track);
        if (found == m_done.end() || found->second.kept == Kept::OnDisk)
        {
            return {};
        }
        return {.finished = true,
                .name = found->second.name,
                .samples = found->second.samples,
                .notes = std::exchange(found->second.notes, {})};
    }

    // Waits for the worker to be idle first, so that no track in hand lands after the clear.
    void Forget()
    {
        std::unique_lock lock(m_mutex);
        WaitIdle(lock);
        m_done.clear();
    }

    void WaitIdle()
    {
        std::unique_lock lock(m_mutex);
        WaitIdle(lock);
    }

    void Wait(std::span<const Track> tracks)
    {
        Request(tracks, true);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock,
                       [&]
                       {
                           return std::all_of(tracks.begin(), tracks.end(),
                                              [&](Track t)
                                              {
                                                  const auto found = m_done.find(t);
                                                  return found != m_done.end() && found->second.kept != Kept::OnDisk;
                                              });
                       });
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

    void WaitIdle(std::unique_lock<std::mutex>& lock)
    {
        m_changed.wait(lock, [&] { return m_queue.empty() && !m_rendering; });
    }

    // True when the track's samples are where the job wants them, or cannot be had.
    bool Satisfied(const Job& job) const
    {
        const auto done = m_done.find(job.track);
        return done != m_done.end() && (done->second.kept != Kept::OnDisk || !job.keep);
    }

    void Enqueue(Track track, bool keep)
    {
        const Job job{track, keep};
        const bool inHand = m_rendering && m_rendering->track == track && (m_rendering->keep || !keep);
        const auto queued =
            std::find_if(m_queue.begin(), m_queue.end(), [&](const Job& j) { return j.track == track; });
        if (Satisfied(job) || inHand || (queued != m_queue.end() && (queued->keep || !keep)))
        {
            return;
        }
        if (queued != m_queue.end())
        {
            m_queue.erase(queued);
        }
        if (keep)
        {
            m_queue.push_front(job);
        }
        else
        {
            m_queue.push_back(job);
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
            const Job job = m_queue.front();
            m_queue.pop_front();
            // A track asked for while it was rendered for later comes back here; it may not have gone to disk.
            if (Satisfied(job))
            {
                m_changed.notify_all();
                continue;
            }
            m_rendering = job;
            lock.unlock();
            Rendered rendered = Render(cache, job);
            lock.lock();
            m_rendering.reset();
            Rendered& slot = m_done[job.track];
            rendered.notes.insert(rendered.notes.begin(), slot.notes.begin(), slot.notes.end());
            slot = std::move(rendered);
            m_changed.notify_all();
        }
    }

    static Rendered Render(audio::TrackCache& cache, const Job& job)
    {
        const audio::Sequence sequence = Compose(job.track);
        Rendered rendered{.name = std::string(sequence.name), .kept = Kept::Nowhere, .samples = {}, .notes = {}};
        Result<audio::SampleBuffer> buffer = cache.Render(sequence, rendered.notes);
        if (!buffer)
        {
            rendered.notes.push_back({"audio.music-unavailable",
                                      fmt::format("no music '{}': {}", sequence.name, buffer.GetError().message)});
        }
        else if (!job.keep && cache.KeepsTracks())
        {
            rendered.kept = Kept::OnDisk;
        }
        else
        {
            rendered.kept = Kept::InMemory;
            rendered.samples = std::make_shared<const audio::ClipSamples>(audio::ClipSamples::Compact(buffer.Value()));
        }
        return rendered;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::optional<Job> m_rendering;
    std::map<Track, Rendered> m_done;
    std::jthread m_worker;
};

} // namespace

void RequestMusic(std::span<const Track> tracks)
{
    MusicLibrary::Get().Request(tracks, true);
}

void PrepareSoundtrack()
{
    // A level takes its stings as it builds (there is no later hand-over for them), so they stay in memory; the rest
    // waits on disk for the screen that plays it.
    RequestMusic(kTakenAtBuild);
    MusicLibrary::Get().Request(kSoundtrack, false);
}

audio::ClipHandle MusicClip(audio::Mixer& mixer, Track track)
{
    Lookup found = MusicLibrary::Get().Find(track);
    if (!found.finished)
    {
        RequestMusic(std::array{track});
        return {};
    }
    for (const audio::TrackCacheNote& note : found.notes)
    {
        LogLine(LogLevel::Warning, note.id, note.message);
    }
    if (found.samples == nullptr)
    {
        return {};
    }
    if (audio::ClipHandle cached = mixer.FindClip(found.name))
    {
        return cached;
    }
    return mixer.AddClip(found.name, std::move(found.samples));
}

void ForgetRenderedMusic()
{
    MusicLibrary::Get().Forget();
}

void WaitForMusic(std::span<const Track> tracks)
{
    MusicLibrary::Get().Wait(tracks);
}

void WaitUntilMusicIdle()
{
    MusicLibrary::Get().WaitIdle();
}

} // namespace sf::scenes
