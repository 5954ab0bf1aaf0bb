#pragma once
// A navigation mesh built in the background: a worker thread builds the tiles of a TileBuilder one after another,
// nearest where the agents start first, and queues them; the main thread takes finished tiles and adds them to its
// mesh. The worker touches nothing but the builder (which owns its copy of the geometry), the tile cache's file and the
// queue, under one mutex. With a cache folder the worker first reads the tiles kept for the same geometry and settings,
// and keeps them there once it has built them all. The job is made and destroyed on the main thread; destroying it
// stops the worker after the tile it is on.

#include "engine/core/result.h"
#include "engine/nav/internal/tile_builder.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace sf::nav::detail
{

class TileBuildJob
{
  public:
    /// Starts the worker, which builds the tiles nearest `firstNear` first (see TileBuilder::TileOrder); an empty
    /// `cacheFolder` keeps no tiles on disk.
    explicit TileBuildJob(TileBuilder builder, std::filesystem::path cacheFolder = {},
                          std::vector<core::Vec3> firstNear = {});
    /// Stops the worker after its current tile and waits for it.
    ~TileBuildJob();
    TileBuildJob(const TileBuildJob&) = delete;
    TileBuildJob& operator=(const TileBuildJob&) = delete;

    /// Up to `maxTiles` of the tiles finished so far, in build order (a failed tile as its error). Main thread.
    std::vector<Result<TileData>> TakeFinished(int maxTiles);
    /// True once every tile has been built and taken.
    bool IsDone() const;
    /// Blocks until the worker has built every tile (they may still wait to be taken).
    void WaitUntilBuilt() const;
    /// Number of tiles of the mesh.
    int GetTileCount() const { return m_tileCount; }
    /// True when the tiles came from the cache rather than from Recast (known once every tile is built).
    bool IsFromCache() const;
    /// What went wrong with the cache (a damaged file, an unwritable folder), once the tiles are built; the build
    /// itself is not harmed by it.
    std::vector<std::string> TakeCacheNotes();

  private:
    void Run(const std::stop_token& stop);
    // Queues the cached tiles and returns true when the cache holds this mesh.
    bool ReadCache(const std::filesystem::path& file, std::uint64_t key);
    void Note(std::string note);

    TileBuilder m_builder;
    const int m_tileCount;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_built;
    std::vector<Result<TileData>> m_finished; // guarded by m_mutex
    int m_taken = 0;                          // main thread only
    bool m_allBuilt = false;                  // guarded by m_mutex
    bool m_fromCache = false;                 // guarded by m_mutex
    std::vector<std::string> m_cacheNotes;    // guarded by m_mutex
    const std::filesystem::path m_cacheFolder;
    const std::vector<core::Vec3> m_firstNear;
    // Last, so that the worker is joined before the members it uses go.
    std::jthread m_worker;
};

} // namespace sf::nav::detail
