#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation_system.h"

#include <glm/geometric.hpp>

#include <limits>
#include <utility>

namespace sf::nav
{
namespace
{

// A script moved the object when it stands farther than this from where the agent left it; a millimetre is well
// above the float noise of writing and reading back a world position through a parent chain.
constexpr float kMovedTolerance = 1e-3f;

} // namespace

SF_DEFINE_CLASS(NavMeshAgent)
void NavMeshAgent::Describe(Builder& c)
{
    c.Field("speed", &NavMeshAgent::m_speed);
    c.Field("acceleration", &NavMeshAgent::m_acceleration);
    c.Field("angularSpeed", &NavMeshAgent::m_angularSpeed);
    c.Field("stoppingDistance", &NavMeshAgent::m_stoppingDistance);
    c.Field("autoBraking", &NavMeshAgent::m_autoBraking);
    c.Field("radius", &NavMeshAgent::m_radius);
    c.Field("isStopped", &NavMeshAgent::m_isStopped);
    c.Field("baseOffset", &NavMeshAgent::m_baseOffset);
    c.Field("updateRotation", &NavMeshAgent::m_updateRotation);
    c.Operation("ResetPath", &NavMeshAgent::ResetPath);
    c.Operation("Move", &NavMeshAgent::Move);
}

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::SetDestination(const core::Vec3& target)
{
    // Without the module no agent ever moves: add a NavigationSystem to the engine before building scenes.
    NavigationSystem* system = FindSystem();
    SF_FAIL_IF(system == nullptr, "nav.no-system", false);
    NavCrowd* crowd = system->GetCrowd();
    if (crowd == nullptr)
    {
        return false;
    }
    if (!m_agent.IsOnNavMesh())
    {
        Place(*crowd);
    }
    if (system->IsBuilding())
    {
        m_agent.ResetPath();
        m_waitingDestination = target;
        m_waitingTileCount = -1;
        ReleaseWaitingDestination(crowd->GetMesh(), true);
        return true;
    }
    m_waitingDestination.reset();
    return m_agent.SetDestination(target);
}

void NavMeshAgent::ReleaseWaitingDestination(const NavMesh& mesh, bool meshBuilding)
{
    if (!m_waitingDestination || !m_agent.IsOnNavMesh())
    {
        return;
    }
    // While tiles are missing a search could only end short of them: wait for a complete path. New tiles are the
    // only thing that can change the answer, so each tile count is tried once.
    if (meshBuilding)
    {
        if (mesh.GetTileCount() == m_waitingTileCount ||
            mesh.FindPath(m_agent.GetPosition(), *m_waitingDestination).status != NavPathStatus::Complete)
        {
            m_waitingTileCount = mesh.GetTileCount();
            return;
        }
    }
    const core::Vec3 target = *std::exchange(m_waitingDestination, std::nullopt);
    (void)m_agent.SetDestination(target);
}

void NavMeshAgent::ResetPath()
{
    m_waitingDestination.reset();
    m_agent.ResetPath();
}

void NavMeshAgent::Move(const core::Vec3& offset)
{
    NavCrowd* crowd = FindCrowd();
    if (crowd == nullptr)
    {
        return;
    }
    if (!m_agent.IsOnNavMesh())
    {
        Place(*crowd);
    }
    if (m_agent.IsOnNavMesh())
    {
        m_agent.Move(offset);
        WritePose();
    }
}

bool NavMeshAgent::Warp(const core::Vec3& position)
{
    NavCrowd* crowd = FindCrowd();
    if (crowd == nullptr || !m_agent.Warp(*crowd, position - core::Vec3(0.0f, m_baseOffset, 0.0f)))
    {
        return false;
    }
    m_waitingDestination.reset();
    WritePose();
    return true;
}

core::Vec3 NavMeshAgent::GetDestination() const
{
    return m_waitingDestination.value_or(m_agent.GetDestination());
}

float NavMeshAgent::GetRemainingDistance() const
{
    return m_waitingDestination ? std::numeric_limits<float>::infinity() : m_agent.GetRemainingDistance();
}

bool NavMeshAgent::IsPathPending() const
{
    return m_waitingDestination.has_value() || m_agent.IsPathPending();
}

bool NavMeshAgent::HasPath() const
{
    return m_agent.HasPath();
}

NavPathStatus NavMeshAgent::GetPathStatus() const
{
    return m_agent.GetPathStatus();
}

bool NavMeshAgent::IsOnNavMesh() const
{
    return m_agent.IsOnNavMesh();
}

core::Vec3 NavMeshAgent::GetVelocity() const
{
    return m_agent.GetVelocity();
}

core::Vec3 NavMeshAgent::GetSteeringTarget() const
{
    return m_agent.GetSteeringTarget();
}

void NavMeshAgent::OnEnable()
{
    if (NavigationSystem* system = FindSystem())
    {
        system->Register(*this);
        if (NavCrowd* crowd = system->GetCrowd())
        {
            Place(*crowd);
        }
    }
}

void NavMeshAgent::OnDisable()
{
    if (NavigationSystem* system = FindSystem())
    {
        system->Unregister(*this);
    }
    m_agent.DetachFromNavMesh();
    m_hasWritten = false;
}

NavigationSystem* NavMeshAgent::FindSystem() const
{
    return GetEngine().GetSubsystem<NavigationSystem>();
}

NavCrowd* NavMeshAgent::FindCrowd() const
{
    NavigationSystem* system = FindSystem();
    return system != nullptr ? system->GetCrowd() : nullptr;
}

void NavMeshAgent::Place(NavCrowd& crowd)
{
    const core::Transform& transform = GetTransform();
    m_agent.SetRotation(transform.GetRotation());
    if (m_agent.Relocate(crowd, transform.GetPosition() - core::Vec3(0.0f, m_baseOffset, 0.0f)))
    {
        WritePose();
    }
}

bool NavMeshAgent::PrepareStep(NavCrowd& crowd, bool meshBuilding)
{
    const core::Transform& transform = GetTransform();
    const bool moved = m_hasWritten && glm::distance(transform.GetPosition(), m_writtenPosition) > kMovedTolerance;
    if (!m_agent.IsOnNavMesh() || moved)
    {
        Place(crowd);
    }
    if (!m_agent.IsOnNavMesh())
    {
        // Off a finished mesh the waiting destination can never be reached.
        if (!meshBuilding)
        {
            m_waitingDestination.reset();
        }
        return false;
    }
    ReleaseWaitingDestination(crowd.GetMesh(), meshBuilding);
    // The object's own facing is the start of this step's turn, so a script that turns the object is respected.
    if (m_updateRotation)
    {
        m_agent.SetRotation(transform.GetRotation());
    }
    m_agent.SetSpeed(m_speed);
    m_agent.SetAcceleration(m_acceleration);
    m_agent.SetAngularSpeed(m_angularSpeed);
    m_agent.SetStoppingDistance(m_stoppingDistance);
    m_agent.SetAutoBraking(m_autoBraking);
    m_agent.SetStopped(m_isStopped);
    m_agent.SetRadius(m_radius);
    return true;
}

void NavMeshAgent::WritePose()
{
    core::Transform& transform = GetTransform();
    transform.SetPosition(m_agent.GetPosition() + core::Vec3(0.0f, m_baseOffset, 0.0f));
    if (m_updateRotation)
    {
        transform.SetRotation(m_agent.GetRotation());
    }
    m_writtenPosition = transform.GetPosition();
    m_hasWritten = true;
}

} // namespace sf::nav
