#include "engine/nav/navigation_system.h"

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/static_geometry.h"

#include <algorithm>
#include <utility>

namespace sf::nav
{

NavigationSystem::NavigationSystem(const NavigationDesc& desc) : m_desc(desc) {}
NavigationSystem::~NavigationSystem() = default;

Status NavigationSystem::Build(const NavGeometry& geometry)
{
    Result<NavMesh> built = NavMesh::Build(geometry, m_desc.mesh);
    if (!built.IsOk())
    {
        Log(LogLevel::Error, "nav.build-failed", "navigation mesh not built ({} triangles, {} solids): {}",
            geometry.TriangleCount(), geometry.solids.size(), built.GetError().message);
        return built.GetError();
    }
    // Agents hold polygon references into the old mesh: they let go before it is replaced.
    Clear();
    m_mesh.emplace(std::move(built.Value()));
    for (const core::Ref<NavMeshAgent>& ref : m_agents)
    {
        if (NavMeshAgent* agent = ref.Get())
        {
            agent->Place(*m_mesh);
        }
    }
    return Ok{};
}

Status NavigationSystem::BuildFromScene(const core::Scene& scene)
{
    const NavGeometry geometry = GatherStaticGeometry(scene, m_desc.layerMask);
    if (geometry.IsEmpty())
    {
        Clear();
        return Ok{};
    }
    return Build(geometry);
}

void NavigationSystem::Clear()
{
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
    BuildIfWaiting();
    return m_mesh ? &*m_mesh : nullptr;
}

void NavigationSystem::BuildIfWaiting() const
{
    if (m_waitingScene == nullptr)
    {
        return;
    }
    const core::Scene& scene = *std::exchange(m_waitingScene, nullptr);
    // A failed build has been logged; the scene plays on with agents standing still.
    (void)const_cast<NavigationSystem*>(this)->BuildFromScene(scene);
}

int NavigationSystem::GetAgentCount() const
{
    return static_cast<int>(std::count_if(m_agents.begin(), m_agents.end(),
                                          [](const core::Ref<NavMeshAgent>& ref) { return ref.Get() != nullptr; }));
}

void NavigationSystem::FrameUpdate(float deltaTime)
{
    if (m_agents.empty() || GetNavMesh() == nullptr)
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
        if (agent != nullptr && agent->PrepareStep(*m_mesh))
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
        m_waitingScene = &scene;
        if (!m_agents.empty())
        {
            BuildIfWaiting();
        }
    }
}

void NavigationSystem::OnSceneUnloading(core::Scene& /*scene*/)
{
    // Only the active scene is ever unloaded while the game runs, and the mesh was built from it.
    m_waitingScene = nullptr;
    Clear();
}

void NavigationSystem::Register(NavMeshAgent& agent)
{
    const core::Ref<NavMeshAgent> ref(&agent);
    if (std::find(m_agents.begin(), m_agents.end(), ref) == m_agents.end())
    {
        m_agents.push_back(ref);
    }
    BuildIfWaiting();
}

void NavigationSystem::Unregister(const NavMeshAgent& agent)
{
    // Destroyed agents read null; they go too.
    std::erase_if(m_agents,
                  [&agent](const core::Ref<NavMeshAgent>& ref) { return ref.Get() == nullptr || ref.Get() == &agent; });
}

} // namespace sf::nav
