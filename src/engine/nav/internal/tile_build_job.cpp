/*
 * The worker thread first tries to fill the queue from the cache file in one step; failing that,
 * it builds tile after tile and queues each at once, so finished tiles can be taken while later
 * ones are still being built. The mutex guards the queue, the flags and the notes, and the
 * condition variable wakes those who wait for the whole mesh. Trouble with the cache ends as a
 * note, not as a failed build.
 */
#include "engine/nav/internal/tile_build_job.h"

#include "engine/core/file_system.h"
#include "engine/nav/internal/tile_cache.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace sf::nav::detail
{

// The worker may run before this constructor returns, so it has to be initialised after everything
// Run reads.
TileBuildJob::TileBuildJob(TileBuilder builder, std::filesystem::path cacheFolder, std::vector<core::Vec3> firstNear)
    : m_builder(std::move(builder)), m_tileCount(m_builder.GetLayout().TileCount()),
      m_cacheFolder(std::move(cacheFolder)), m_firstNear(std::move(firstNear)),
      m_worker([this](const std::stop_token& stop) { Run(stop); })
{
}

// std::jthread requests a stop and joins in its own destructor; Run looks at the request between
// tiles.
TileBuildJob::~TileBuildJob() = default;

void TileBuildJob::Run(const std::stop_token& stop)
{
    const bool caching = !m_cacheFolder.empty();
    const std::uint64_t key = caching ? TileCacheKey(m_builder.GetGeometry(), m_builder.GetDesc()) : 0;
    const std::filesystem::path file = caching ? TileCacheFile(m_cacheFolder, key) : std::filesystem::path();
    if (caching && ReadCache(file, key))
    {
        return;
    }
    TileCacheImage image;
    bool complete = true;
    for (const auto& [x, z] : m_builder.TileOrder(m_firstNear))
    {
        if (stop.stop_requested())
        {
            // Leaving here skips the cache write, so a partial mesh is not kept, and leaves
            // m_allBuilt false.
            return;
        }
        Result<TileData> tile = m_builder.Build(x, z);
        if (caching && tile.IsOk())
        {
            // Must come before the move into the queue, which takes the tile's data away.
            image.Add(tile.Value());
        }
        complete = complete && tile.IsOk();
        const std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(tile));
    }
    // A mesh with a failed tile is built again next time rather than kept with its hole.
    if (caching && complete)
    {
        core::PosixFileSystem fs;
        if (Status written = image.Write(fs, file, key); !written)
        {
            Note(fmt::format("navigation tiles not kept on disk ({}); they are built again at the next load",
                             written.GetError().message));
        }
    }
    {
        // Set after the cache write, so a thread released by WaitUntilBuilt also finds the note of
        // a failed write.
        const std::lock_guard lock(m_mutex);
        m_allBuilt = true;
    }
    m_built.notify_all();
}

bool TileBuildJob::ReadCache(const std::filesystem::path& file, std::uint64_t key)
{
    Result<std::vector<TileData>> cached = ReadCachedTiles(file, key, m_builder.GetLayout());
    if (!cached.IsOk())
    {
        // No file yet is the ordinary first run and earns no note.
        if (cached.GetError().code != ErrorCode::NotFound)
        {
            Note(fmt::format("{}; building the tiles again", cached.GetError().message));
        }
        return false;
    }
    {
        const std::lock_guard lock(m_mutex);
        for (TileData& tile : cached.Value())
        {
            m_finished.emplace_back(std::move(tile));
        }
        m_fromCache = true;
        m_allBuilt = true;
    }
    m_built.notify_all();
    return true;
}

void TileBuildJob::Note(std::string note)
{
    const std::lock_guard lock(m_mutex);
    m_cacheNotes.push_back(std::move(note));
}

bool TileBuildJob::IsFromCache() const
{
    const std::lock_guard lock(m_mutex);
    return m_fromCache;
}

std::vector<std::string> TileBuildJob::TakeCacheNotes()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_cacheNotes, {});
}

std::vector<Result<TileData>> TileBuildJob::TakeFinished(int maxTiles)
{
    std::vector<Result<TileData>> taken;
    const std::lock_guard lock(m_mutex);
    // A negative maxTiles counts as 0; with 5 tiles finished and maxTiles 3, three go and two stay
    // queued.
    const auto count =
        static_cast<std::ptrdiff_t>(std::min(m_finished.size(), static_cast<std::size_t>(std::max(0, maxTiles))));
    taken.insert(taken.end(), std::make_move_iterator(m_finished.begin()),
                 std::make_move_iterator(m_finished.begin() + count));
    m_finished.erase(m_finished.begin(), m_finished.begin() + count);
    m_taken += static_cast<int>(count);
    return taken;
}

bool TileBuildJob::IsDone() const
{
    // Failed tiles count as taken too, so a mesh with holes still gets done.
    return m_taken == m_tileCount;
}

void TileBuildJob::WaitUntilBuilt() const
{
    std::unique_lock lock(m_mutex);
    // The predicate covers a mesh finished before the wait began as well as spurious wake-ups.
    m_built.wait(lock, [this] { return m_allBuilt; });
}

} // namespace sf::nav::detail
