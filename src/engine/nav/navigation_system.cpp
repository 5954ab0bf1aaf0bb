/*
 * Turns collision geometry into a navigation mesh, at once or tile by tile in the background, and
 * steps the agents over it each frame. Both routes go through Adopt, which swaps in the mesh,
 * gives it a new crowd and places the registered agents. A background build adopts an empty mesh
 * first and then leaves a job in m_build; while that job exists, m_mesh must exist too.
 * FrameUpdate drains the job into the mesh, prepares the agents, steps the crowd and writes the
 * poses back, in that order.
 */
#include "engine/nav/navigation_system.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/internal/tile_build_job.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_settings.h"
#include "engine/nav/static_geometry.h"

#include <utility>

namespace sf::nav
{
namespace
{

// Hands the error back so that a caller can log and fail in one statement.
Error LogBuildFailed(std::size_t triangles, std::size_t solids, Error error)
{
    Log(LogLevel::Error, "nav.build-failed", "navigation mesh not built ({} triangles, {} solids): {}", triangles,
        solids, error.message);
    return error;
}

} // namespace

NavigationSystem::NavigationSystem(const NavigationDesc& desc) : m_desc(desc) {}
NavigationSystem::~NavigationSystem() = default;

Status NavigationSystem::Build(const NavGeometry& geometry)
{
    // Built into a local first: a failure leaves the current mesh, its crowd and a running
    // background job untouched.
    Result<NavMesh> built = NavMesh::Build(geometry, m_desc.mesh);
    if (!built.IsOk())
    {
        return LogBuildFailed(geometry.TriangleCount(), geometry.solids.size(), built.GetError());
    }
    Adopt(std::move(built.Value()));
    return Ok{};
}

Status NavigationSystem::StartBuild(NavGeometry geometry)
{
    return StartBuild(std::move(geometry), m_desc.mesh);
}

Status NavigationSystem::StartBuild(NavGeometry geometry, const NavMeshDesc& desc, std::vector<core::Vec3> firstNear)
{
    // Counted now because the geometry is moved into the builder below, and the failure messages
    // still need the numbers.
    const std::size_t triangles = geometry.TriangleCount();
    const std::size_t solids = geometry.solids.size();
    Result<detail::TileBuilder> builder = detail::TileBuilder::Create(std::move(geometry), desc);
    if (!builder.IsOk())
    {
        return LogBuildFailed(triangles, solids, builder.GetError());
    }
    // The second step that can fail also comes before Adopt, so the old mesh survives either
    // failure. The layout is read here, before the builder moves into the job.
    Result<std::unique_ptr<NavMesh::Impl>> empty = NavMesh::Impl::Create(builder.Value().GetLayout(), desc);
    if (!empty.IsOk())
    {
        return LogBuildFailed(triangles, solids, empty.GetError());
    }
    // Adopt calls Clear, which resets m_build; the new job must therefore be stored after it, or
    // it would be dropped at once.
    Adopt(NavMesh(std::move(empty.Value())));
    m_failedTiles = 0;
    m_firstFailure.clear();
    m_lastBuildCached = false;
    m_build =
        std::make_unique<detail::TileBuildJob>(std::move(builder.Value()), m_desc.cacheFolder, std::move(firstNear));
    return Ok{};
}

Status NavigationSystem::StartBuildFromScene(const core::Scene& scene)
{
    NavGeometry geometry = GatherStaticGeometry(scene, m_desc.layerMask);
    if (geometry.IsEmpty())
    {
        // This also stops a background build left from earlier geometry.
        Clear();
        return Ok{};
    }
    const auto* settings = scene.FindObjectOfType<NavMeshSettings>();
    if (settings == nullptr)
    {
        return StartBuild(std::move(geometry), m_desc.mesh);
    }
    return StartBuild(std::move(geometry), settings->desc, settings->buildFirstNear);
}

bool NavigationSystem::IsBuilding() const
{
    // Stays true after the worker has built its last tile, until FinishBuild or Clear drops the
    // job.
    return m_build != nullptr;
}

void NavigationSystem::WaitUntilTilesBuilt() const
{
    if (m_build)
    {
        m_build->WaitUntilBuilt();
    }
}

void NavigationSystem::Adopt(NavMesh mesh)
{
    // Agents hold polygon references into the old mesh: they let go (with the old crowd) before it is replaced.
    Clear();
    // The mesh moves into its member before the crowd is created, because the crowd is bound to
    // *m_mesh and not to the parameter.
    m_mesh.emplace(std::move(mesh));
    Result<NavCrowd> crowd = NavCrowd::Create(*m_mesh, m_desc.crowd);
    if (!crowd.IsOk())
    {
        // The mesh stays, so GetNavMesh still returns it and tiles can still be added; without a
        // crowd FrameUpdate leaves the agents alone.
        Log(LogLevel::Error, "nav.crowd-failed", "navigation agents cannot walk: {}", crowd.GetError().message);
        return;
    }
    m_crowd.emplace(std::move(crowd.Value()));
    for (NavMeshAgent& agent : m_agents)
    {
        agent.Place(*m_crowd);
    }
}

void NavigationSystem::Clear()
{
    // The job goes together with the mesh, since AddFinishedTiles dereferences m_mesh whenever
    // m_build is set.
    m_build.reset();
    // The crowd leaves its agents off the mesh, where they stand.
    m_crowd.reset();
    m_mesh.reset();
}

const NavMesh* NavigationSystem::GetNavMesh() const
{
    return m_mesh ? &*m_mesh : nullptr;
}

int NavigationSystem::GetAgentCount() const
{
    return static_cast<int>(m_agents.Count());
}

void NavigationSystem::AddFinishedTiles()
{
    if (!m_build)
    {
        return;
    }
    NavMesh::Impl& mesh = *m_mesh->m_impl;
    // With the default share of 16, 40 finished tiles go in over three frames: 16, 16 and 8.
    for (Result<detail::TileData>& tile : m_build->TakeFinished(m_desc.maxTilesPerFrame))
    {
        if (tile.IsOk() && mesh.AddTile(tile.Value()))
        {
            continue;
        }
        // The old count is tested, so the first failure stores its message and later ones just
        // raise the count. A tile that is OK here was built but refused by AddTile.
        if (m_failedTiles++ == 0)
        {
            m_firstFailure = tile.IsOk() ? "Detour refused a tile: out of memory" : tile.GetError().message;
        }
    }
    if (m_build->IsDone())
    {
        FinishBuild();
    }
}

void NavigationSystem::FinishBuild()
{
    // Whatever is needed from the job is read before the reset below destroys it.
    const int tiles = m_build->GetTileCount();
    m_lastBuildCached = m_build->IsFromCache();
    for (const std::string& note : m_build->TakeCacheNotes())
    {
        Log(LogLevel::Warning, "nav.cache-unusable", "{}", note);
    }
    m_build.reset();
    if (m_failedTiles > 0)
    {
        Log(LogLevel::Error, "nav.build-failed", "navigation mesh lacks {} of its {} tiles: {}", m_failedTiles, tiles,
            m_firstFailure);
    }
    if (m_mesh->GetPolygonCount() == 0)
    {
        // When tiles failed, the message above has already given the reason; this one covers a
        // build that succeeded but left no polygon.
        if (m_failedTiles == 0)
        {
            Log(LogLevel::Error, "nav.build-failed", "navigation mesh not built: {}",
                NavMesh::Impl::NoWalkableSurface().message);
        }
        Clear();
    }
}

void NavigationSystem::FrameUpdate(float deltaTime)
{
    // Comes first so that agents are prepared against the newest tiles. It can also end the build
    // and clear the mesh, so the crowd is tested afterwards.
    AddFinishedTiles();
    if (!m_crowd)
    {
        return;
    }
    // Agents that sit this update out are not written back and keep their pose. The raw pointers
    // live no longer than this call.
    std::vector<NavMeshAgent*> stepping;
    for (NavMeshAgent& agent : m_agents)
    {
        if (agent.PrepareStep(*m_crowd, IsBuilding()))
        {
            stepping.push_back(&agent);
        }
    }
    // One step moves the whole crowd, so it has to follow all the preparation and precede all the
    // writing.
    m_crowd->Step(deltaTime);
    for (NavMeshAgent* agent : stepping)
    {
        agent->WritePose();
    }
}

void NavigationSystem::EndFrame()
{
    m_agents.Compact();
}

void NavigationSystem::OnSceneActivated(core::Scene& scene)
{
    if (m_desc.buildOnSceneActivated)
    {
        // A failed build has been logged; the scene plays on with agents standing still.
        (void)StartBuildFromScene(scene);
    }
}

void NavigationSystem::OnSceneUnloading(core::Scene& /*scene*/)
{
    // Only the active scene is ever unloaded while the game runs, and the mesh was built from it.
    Clear();
}

void NavigationSystem::Register(NavMeshAgent& agent)
{
    (void)m_agents.Add(agent);
}

void NavigationSystem::Unregister(const NavMeshAgent& agent)
{
    (void)m_agents.Remove(agent);
}

} // namespace sf::nav
