#pragma once
// A navigation mesh built in the background: a worker thread builds the tiles of a TileBuilder one after another,
// nearest the middle first, and queues them; the main thread takes finished tiles and adds them to its mesh. The
// worker touches nothing but the builder (which owns its copy of the geometry) and the queue, under one mutex. The job
// is made and destroyed on the main thread; destroying it stops the worker after the tile it is on.

#include "engine/core/result.h"
#include "engine/nav/internal/tile_builder.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace sf::nav::detail
{

class TileBuildJob
{
  public:
    /// Starts the worker.
    explicit TileBuildJob(TileBuilder builder);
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

  private:
    void Run(const std::stop_token& stop);

    TileBuilder m_builder;
    const int m_tileCount;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_built;
    std::vector<Result<TileData>> m_finished; // guarded by m_mutex
    int m_taken = 0;                          // main thread only
    bool m_allBuilt = false;                  // guarded by m_mutex
    // Last, so that the worker is joined before the members it uses go.
    std::jthread m_worker;
};

} // namespace sf::nav::detail
