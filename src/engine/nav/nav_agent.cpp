// [SECTION] Crowd membership
// [SECTION] Path progress
// [SECTION] NavAgent

#include "engine/nav/nav_agent.h"

#include "engine/core/assert.h"
#include "engine/nav/internal/crowd_impl.h"
#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sf::nav
{
namespace
{

// Enough corners to measure the remaining distance of any path the corridor holds; beyond it the rest is estimated.
constexpr int kMaxCorners = 64;
// Closer than this to the end of its path the agent has arrived; the corridor itself prunes corners within 1 cm.
constexpr float kArriveDistance = 0.01f;
// How far past the stopping point auto-braking aims, m: scripts test "remaining < stopping distance".
constexpr float kBrakePastStop = 1e-3f;
// Below this horizontal speed the facing is left alone, so a halted agent does not spin on noise.
constexpr float kTurnMinSpeed = 0.01f;
// Extra search distance around the agent size when putting points onto the mesh.
constexpr float kPlaceSearch = 1.0f;
// The crowd divides by its agents' radius: an agent that keeps no room gets this much, m, which nobody notices.
constexpr float kMinCrowdRadius = 1e-3f;
// How far, in radii, an agent looks for neighbours, and how much of its corridor it straightens by raycasts
// (the values of Recast's own crowd demo).
constexpr float kNeighbourRange = 12.0f;
constexpr float kOptimiseRange = 30.0f;
constexpr float kSeparationWeight = 2.0f;

// Turns `current` towards `target` (degrees) the shorter way round by at most maxDelta.
float MoveTowardsAngle(float current, float target, float maxDelta)
{
    return core::Repeat(current + std::clamp(core::DeltaAngle(current, target), -maxDelta, maxDelta), 360.0f);
}

core::Vec3 ToVec3(const float* v)
{
    return {v[0], v[1], v[2]};
}

} // namespace

// [SECTION] Crowd membership

bool NavAgent::State::Join(NavCrowd::Impl& target, const core::Vec3& placed)
{
    Leave();
    position = placed;
    crowd = &target;
    const dtCrowdAgentParams params = Params();
    const int slot = target.crowd->addAgent(AsFloats(placed), &params);
    if (slot < 0)
    {
        crowd = nullptr;
        return false;
    }
    index = slot;
    target.members[static_cast<std::size_t>(slot)] = this;
    Arrive();
    return true;
}

void NavAgent::State::Leave()
{
    if (crowd != nullptr)
    {
        crowd->crowd->removeAgent(index);
        crowd->members[static_cast<std::size_t>(index)] = nullptr;
    }
    crowd = nullptr;
    index = -1;
}

float NavAgent::State::SpeedLimit() const
{
    if (phase == AgentPhase::Idle || stopped)
    {
        return 0.0f;
    }
    float speed = desc.speed;
    const float brakingRoom = remaining - desc.stoppingDistance;
    if (phase == AgentPhase::Pending)
    {
        // Walking the first stretch of a long path while the crowd finishes the search.
        return speed;
    }
    if (desc.autoBraking)
    {
        // The highest speed from which braking at `acceleration` still halts within the room left, aimed a little
        // past the stopping point so that a halted agent is always strictly inside its stopping distance.
        const float room = brakingRoom + kBrakePastStop;
        return room > 0.0f ? std::min(speed, std::sqrt(2.0f * desc.acceleration * room)) : 0.0f;
    }
    return brakingRoom > 0.0f ? speed : 0.0f;
}

dtCrowdAgentParams NavAgent::State::Params() const
{
    dtCrowdAgentParams params{};
    params.radius = std::max(desc.radius, kMinCrowdRadius);
    params.height = crowd->mesh->GetDesc().agentHeight;
    params.maxAcceleration = desc.acceleration;
    params.maxSpeed = SpeedLimit();
    params.collisionQueryRange = params.radius * kNeighbourRange;
    params.pathOptimizationRange = params.radius * kOptimiseRange;
    params.separationWeight = kSeparationWeight;
    params.updateFlags = DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance samples velocities, so it would bend even a lone agent's straight line: it steers only agents that
    // keep room and had a neighbour near at the last step.
    if (desc.radius > 0.0f && index >= 0 && Agent().nneis > 0)
    {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    }
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    return params;
}

void NavAgent::State::BeforeStep()
{
    const dtCrowdAgentParams params = Params();
    crowd->crowd->updateAgentParameters(index, &params);
}

// [SECTION] Path progress

bool NavAgent::State::UpdateCorners()
{
    const NavMesh::Impl& mesh = *crowd->mesh->m_impl;
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    dtPathCorridor& corridor = Agent().corridor;
    const int count = corridor.findCorners(verts, flags, polys, kMaxCorners, mesh.query, &mesh.filter);
    remaining = 0.0f;
    steeringTarget = position;
    core::Vec3 previous = position;
    for (int i = 0; i < count; ++i)
    {
        const core::Vec3 corner = ToVec3(verts + i * 3);
        remaining += glm::distance(previous, corner);
        previous = corner;
    }
    if (count > 0)
    {
        steeringTarget = ToVec3(verts);
        if (count == kMaxCorners && (flags[count - 1] & DT_STRAIGHTPATH_END) == 0)
        {
            remaining += glm::distance(previous, ToVec3(corridor.getTarget()));
        }
    }
    return remaining <= kArriveDistance;
}

void NavAgent::State::Arrive()
{
    phase = AgentPhase::Idle;
    remaining = 0.0f;
    steeringTarget = position;
    velocity = core::Vec3(0.0f);
    if (crowd != nullptr)
    {
        crowd->crowd->resetMoveTarget(index);
        dtCrowdAgent& agent = Agent();
        dtVset(agent.vel, 0.0f, 0.0f, 0.0f);
        dtVset(agent.dvel, 0.0f, 0.0f, 0.0f);
        dtVset(agent.nvel, 0.0f, 0.0f, 0.0f);
    }
}

void NavAgent::State::AfterStep(float dt)
{
    const dtCrowdAgent& agent = Agent();
    if (agent.state != DT_CROWDAGENT_STATE_WALKING)
    {
        return;
    }
    position = ToVec3(agent.npos);
    velocity = ToVec3(agent.vel);
    if (phase == AgentPhase::Pending)
    {
        switch (agent.targetState)
        {
        case DT_CROWDAGENT_TARGET_VALID:
            phase = AgentPhase::Following;
            status = agent.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
            break;
        case DT_CROWDAGENT_TARGET_FAILED:
        case DT_CROWDAGENT_TARGET_NONE:
            status = NavPathStatus::Invalid;
            Arrive();
            break;
        default:
            break;
        }
    }
    if (phase == AgentPhase::Following && UpdateCorners())
    {
        Arrive();
    }
    const float planarSpeed = std::hypot(velocity.x, velocity.z);
    if (planarSpeed > kTurnMinSpeed)
    {
        const float heading = std::atan2(velocity.x, velocity.z) * core::kRad2Deg;
        yawDeg = MoveTowardsAngle(yawDeg, heading, desc.angularSpeed * dt);
    }
}

// [SECTION] NavAgent

NavAgent::NavAgent(const NavAgentDesc& desc) : m_state(std::make_unique<State>(desc)) {}
NavAgent::NavAgent(NavAgent&& other) noexcept = default;
NavAgent& NavAgent::operator=(NavAgent&& other) noexcept = default;
NavAgent::~NavAgent() = default;

bool NavAgent::Warp(NavCrowd& crowd, const core::Vec3& position)
{
    State& s = *m_state;
    const NavMesh::Impl& mesh = *crowd.GetMesh().m_impl;
    core::Vec3 placed{};
    if (mesh.FindNearestPoly(position, mesh.AgentExtents(kPlaceSearch), &placed) == 0)
    {
        s.Leave();
        return false;
    }
    // The crowd's size is a setting of its owner: a full one keeps the agent out, said once.
    const bool joined = s.Join(*crowd.m_impl, placed);
    SF_FAIL_IF(!joined, "nav.crowd-full", false);
    return true;
}

bool NavAgent::SetDestination(const core::Vec3& target)
{
    State& s = *m_state;
    if (s.crowd == nullptr)
    {
        return false;
    }
    const NavMesh::Impl& mesh = *s.crowd->mesh->m_impl;
    core::Vec3 placed{};
    const dtPolyRef ref = mesh.FindNearestPoly(target, mesh.AgentExtents(kPlaceSearch), &placed);
    if (ref == 0 || !s.crowd->crowd->requestMoveTarget(s.index, ref, AsFloats(placed)))
    {
        return false;
    }
    s.destination = placed;
    s.phase = AgentPhase::Pending;
    return true;
}

void NavAgent::ResetPath()
{
    m_state->Arrive();
}

void NavAgent::Move(const core::Vec3& offset)
{
    State& s = *m_state;
    if (s.crowd == nullptr)
    {
        return;
    }
    const NavMesh::Impl& mesh = *s.crowd->mesh->m_impl;
    dtCrowdAgent& agent = s.Agent();
    agent.corridor.movePosition(AsFloats(s.position + offset), mesh.query, &mesh.filter);
    dtVcopy(agent.npos, agent.corridor.getPos());
    s.position = ToVec3(agent.npos);
    if (s.phase == AgentPhase::Following && s.UpdateCorners())
    {
        s.Arrive();
    }
}

bool NavAgent::IsOnNavMesh() const
{
    return m_state->crowd != nullptr;
}

void NavAgent::DetachFromNavMesh()
{
    m_state->Leave();
}

bool NavAgent::Relocate(NavCrowd& crowd, const core::Vec3& position)
{
    State& s = *m_state;
    const bool hadDestination = s.phase != AgentPhase::Idle;
    const core::Vec3 destination = s.destination;
    const core::Vec3 velocity = s.velocity;
    if (!Warp(crowd, position))
    {
        s.position = position;
        return false;
    }
    s.velocity = velocity;
    dtVcopy(s.Agent().vel, AsFloats(velocity));
    if (hadDestination && !SetDestination(destination))
    {
        s.status = NavPathStatus::Invalid;
    }
    return true;
}

core::Vec3 NavAgent::GetPosition() const
{
    return m_state->position;
}

core::Vec3 NavAgent::GetVelocity() const
{
    return m_state->velocity;
}

core::Quat NavAgent::GetRotation() const
{
    return glm::angleAxis(m_state->yawDeg * core::kDeg2Rad, core::Vec3(0.0f, 1.0f, 0.0f));
}

void NavAgent::SetRotation(const core::Quat& rotation)
{
    const core::Vec3 forward = rotation * core::Vec3(0.0f, 0.0f, 1.0f);
    if (std::hypot(forward.x, forward.z) > 0.0f)
    {
        m_state->yawDeg = std::atan2(forward.x, forward.z) * core::kRad2Deg;
    }
}

core::Vec3 NavAgent::GetDestination() const
{
    return m_state->destination;
}

core::Vec3 NavAgent::GetSteeringTarget() const
{
    return m_state->steeringTarget;
}

float NavAgent::GetRemainingDistance() const
{
    return m_state->phase == AgentPhase::Pending ? std::numeric_limits<float>::infinity() : m_state->remaining;
}

bool NavAgent::IsPathPending() const
{
    return m_state->phase == AgentPhase::Pending;
}

bool NavAgent::HasPath() const
{
    return m_state->crowd != nullptr && m_state->phase == AgentPhase::Following;
}

NavPathStatus NavAgent::GetPathStatus() const
{
    return m_state->status;
}

void NavAgent::SetStopped(bool stopped)
{
    m_state->stopped = stopped;
}

bool NavAgent::IsStopped() const
{
    return m_state->stopped;
}

const NavAgentDesc& NavAgent::GetDesc() const
{
    return m_state->desc;
}

void NavAgent::SetSpeed(float metresPerSecond)
{
    m_state->desc.speed = std::max(0.0f, metresPerSecond);
}

void NavAgent::SetAcceleration(float metresPerSecondSquared)
{
    m_state->desc.acceleration = std::max(0.0f, metresPerSecondSquared);
}

void NavAgent::SetAngularSpeed(float degreesPerSecond)
{
    m_state->desc.angularSpeed = std::max(0.0f, degreesPerSecond);
}

void NavAgent::SetStoppingDistance(float metres)
{
    m_state->desc.stoppingDistance = std::max(0.0f, metres);
}

void NavAgent::SetAutoBraking(bool enabled)
{
    m_state->desc.autoBraking = enabled;
}

void NavAgent::SetRadius(float metres)
{
    m_state->desc.radius = std::max(0.0f, metres);
}

} // namespace sf::nav
