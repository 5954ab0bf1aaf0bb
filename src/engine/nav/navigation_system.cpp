#include "engine/nav/navigation_system.h"

#include "engine/core/log.h"
#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/internal/tile_build_job.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/static_geometry.h"

#include <algorithm>
#include <utility>

namespace sf::nav
{
namespace
{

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
    const std::size_t triangles = geometry.TriangleCount();
    const std::size_t solids = geometry.solids.size();
    Result<detail::TileBuilder> builder = detail::TileBuilder::Create(std::move(geometry), m_desc.mesh);
    if (!builder.IsOk())
    {
        return LogBuildFailed(triangles, solids, builder.GetError());
    }
    Result<std::unique_ptr<NavMesh::Impl>> empty = NavMesh::Impl::Create(builder.Value().GetLayout(), m_desc.mesh);
    if (!empty.IsOk())
    {
        return LogBuildFailed(triangles, solids, empty.GetError());
    }
    Adopt(NavMesh(std::move(empty.Value())));
    m_failedTiles = 0;
    m_firstFailure.clear();
    m_build = std::make_unique<detail::TileBuildJob>(std::move(builder.Value()));
    return Ok{};
}

Status NavigationSystem::StartBuildFromScene(const core::Scene& scene)
{
    NavGeometry geometry = GatherStaticGeometry(scene, m_desc.layerMask);
    if (geometry.IsEmpty())
    {
        Clear();
        return Ok{};
    }
    return StartBuild(std::move(geometry));
}

bool NavigationSystem::IsBuilding() const
{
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
    // Agents hold polygon references into the old mesh: they let go before it is replaced.
    Clear();
    m_mesh.emplace(std::move(mesh));
    for (const core::Ref<NavMeshAgent>& ref : m_agents)
    {
        if (NavMeshAgent* agent = ref.Get())
        {
            agent->Place(*m_mesh);
        }
    }
}

void NavigationSystem::Clear()
{
    m_build.reset();
    for (const core::Ref<NavMeshAgent>& ref : m_agents)
    {
        if (NavMeshAgent* agent = ref.Get())
        {
            agent->m_agent.DetachFromNavMesh();
        }
    }
    m_mesh.reset();
}

const NavMesh* NavigationSystem::GetNavMesh() const
{
    return m_mesh ? &*m_mesh : nullptr;
}

int NavigationSystem::GetAgentCount() const
{
    return static_cast<int>(std::count_if(m_agents.begin(), m_agents.end(),
                                          [](const core::Ref<NavMeshAgent>& ref) { return ref.Get() != nullptr; }));
}

void NavigationSystem::AddFinishedTiles()
{
    if (!m_build)
    {
        return;
    }
    NavMesh::Impl& mesh = *m_mesh->m_impl;
    for (Result<detail::TileData>& tile : m_build->TakeFinished(m_desc.maxTilesPerFrame))
    {
        if (tile.IsOk() && mesh.AddTile(tile.Value()))
        {
            continue;
        }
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
    const int tiles = m_build->GetTileCount();
    m_build.reset();
    if (m_failedTiles > 0)
    {
        Log(LogLevel::Error, "nav.build-failed", "navigation mesh lacks {} of its {} tiles: {}", m_failedTiles, tiles,
            m_firstFailure);
    }
    if (m_mesh->GetPolygonCount() == 0)
    {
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
    AddFinishedTiles();
    if (m_agents.empty() || !m_mesh)
    {
        return;
    }
    // Agents move in the order they joined, all avoiding each other from where they stood at the start of the
    // update, so a run repeats exactly.
    std::vector<NavMeshAgent*> stepping;
    std::vector<const NavAgent*> agents;
    for (const core::Ref<NavMeshAgent>& ref : m_agents)
    {
        NavMeshAgent* agent = ref.Get();
        if (agent != nullptr && agent->PrepareStep(*m_mesh, IsBuilding()))
        {
            stepping.push_back(agent);
            agents.push_back(&agent->m_agent);
        }
    }
    const std::vector<core::Vec3> avoidance = AvoidanceVelocities(agents);
    for (std::size_t i = 0; i < stepping.size(); ++i)
    {
        stepping[i]->TakeStep(*m_mesh, deltaTime, avoidance[i]);
    }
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
    const core::Ref<NavMeshAgent> ref(&agent);
    if (std::find(m_agents.begin(), m_agents.end(), ref) == m_agents.end())
    {
        m_agents.push_back(ref);
    }
}

void NavigationSystem::Unregister(const NavMeshAgent& agent)
{
    // Destroyed agents read null; they go too.
    std::erase_if(m_agents,
                  [&agent](const core::Ref<NavMeshAgent>& ref) { return ref.Get() == nullptr || ref.Get() == &agent; });
}

} // namespace sf::nav
