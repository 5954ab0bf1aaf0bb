#include "engine/nav/internal/tile_build_job.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sf::nav::detail
{

TileBuildJob::TileBuildJob(TileBuilder builder)
    : m_builder(std::move(builder)), m_tileCount(m_builder.GetLayout().TileCount()),
      m_worker([this](const std::stop_token& stop) { Run(stop); })
{
}

TileBuildJob::~TileBuildJob() = default;

void TileBuildJob::Run(const std::stop_token& stop)
{
    for (const auto& [x, z] : m_builder.TileOrder())
    {
        if (stop.stop_requested())
        {
            return;
        }
        Result<TileData> tile = m_builder.Build(x, z);
        const std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(tile));
    }
    {
        const std::lock_guard lock(m_mutex);
        m_allBuilt = true;
    }
    m_built.notify_all();
}

std::vector<Result<TileData>> TileBuildJob::TakeFinished(int maxTiles)
{
    std::vector<Result<TileData>> taken;
    const std::lock_guard lock(m_mutex);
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
    return m_taken == m_tileCount;
}

void TileBuildJob::WaitUntilBuilt() const
{
    std::unique_lock lock(m_mutex);
    m_built.wait(lock, [this] { return m_allBuilt; });
}

} // namespace sf::nav::detail
