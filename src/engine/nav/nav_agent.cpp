#include "engine/nav/nav_agent.h"

#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/nav_mesh.h"

#include <DetourPathCorridor.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sf::nav
{
namespace
{

constexpr int kMaxPathPolys = 512;
// Enough corners to measure the remaining distance of any path the corridor holds; beyond it the rest is estimated.
constexpr int kMaxCorners = 64;
// Closer than this to the end of its path the agent has arrived; the corridor itself prunes corners within 1 cm.
constexpr float kArriveDistance = 0.01f;
// How far past the stopping point auto-braking aims, m: scripts test "remaining < stopping distance".
constexpr float kBrakePastStop = 1e-3f;
// Below this horizontal speed the facing is left alone, so a halted agent does not spin on noise.
constexpr float kTurnMinSpeed = 0.01f;
// How far ahead, s, agents look for each other: about the time to swerve at the default speed and acceleration.
constexpr float kAvoidLookAhead = 0.5f;
// Extra search distance around the agent size when putting points onto the mesh.
constexpr float kPlaceSearch = 1.0f;

enum class Phase
{
    Idle,
    Pending,
    Following,
};

// Turns `current` towards `target` (degrees) the shorter way round by at most maxDelta.
float MoveTowardsAngle(float current, float target, float maxDelta)
{
    return core::Repeat(current + std::clamp(core::DeltaAngle(current, target), -maxDelta, maxDelta), 360.0f);
}

} // namespace

struct NavAgent::State
{
    explicit State(const NavAgentDesc& d) : desc(d) { corridor.init(kMaxPathPolys); }

    // Straight corners of the corridor from the current position: refreshes the steering target and the remaining
    // distance, and reports whether the end is reached.
    bool UpdateCorners(const NavMesh::Impl& mesh)
    {
        float verts[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef polys[kMaxCorners];
        const int count = corridor.findCorners(verts, flags, polys, kMaxCorners, mesh.query, &mesh.filter);
        remaining = 0.0f;
        steeringTarget = position;
        core::Vec3 previous = position;
        for (int i = 0; i < count; ++i)
        {
            const core::Vec3 corner(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
            remaining += glm::distance(previous, corner);
            previous = corner;
        }
        if (count > 0)
        {
            steeringTarget = core::Vec3(verts[0], verts[1], verts[2]);
            if (count == kMaxCorners && (flags[count - 1] & DT_STRAIGHTPATH_END) == 0)
            {
                const float* target = corridor.getTarget();
                remaining += glm::distance(previous, core::Vec3(target[0], target[1], target[2]));
            }
        }
        return remaining <= kArriveDistance;
    }

    void SearchPath(const NavMesh::Impl& mesh)
    {
        dtPolyRef polys[kMaxPathPolys];
        int count = 0;
        const dtStatus searched =
            mesh.query->findPath(corridor.getFirstPoly(), destinationRef, AsFloats(position), AsFloats(destination),
                                 &mesh.filter, polys, &count, kMaxPathPolys);
        if (dtStatusFailed(searched) || count == 0)
        {
            status = NavPathStatus::Invalid;
            Arrive();
            return;
        }
        core::Vec3 end = destination;
        status = NavPathStatus::Complete;
        if (polys[count - 1] != destinationRef || dtStatusDetail(searched, DT_PARTIAL_RESULT))
        {
            // Unreachable: head for the point of the last reachable polygon closest to the destination.
            status = NavPathStatus::Partial;
            mesh.query->closestPointOnPoly(polys[count - 1], AsFloats(destination), AsFloats(end), nullptr);
        }
        corridor.setCorridor(AsFloats(end), polys, count);
        phase = Phase::Following;
        if (UpdateCorners(mesh))
        {
            Arrive();
        }
    }

    // Slides the agent over the surface towards `target`; returns where it ended up.
    core::Vec3 MoveOnSurface(const NavMesh::Impl& mesh, const core::Vec3& target)
    {
        corridor.movePosition(AsFloats(target), mesh.query, &mesh.filter);
        const float* moved = corridor.getPos();
        return core::Vec3(moved[0], moved[1], moved[2]);
    }

    // Drops the path, keeping the agent where it is.
    void Arrive()
    {
        phase = Phase::Idle;
        remaining = 0.0f;
        steeringTarget = position;
        velocity = core::Vec3(0.0f);
        corridor.reset(corridor.getFirstPoly(), AsFloats(position));
    }

    core::Vec3 DesiredVelocity() const
    {
        if (phase != Phase::Following || stopped)
        {
            return core::Vec3(0.0f);
        }
        float speed = desc.speed;
        const float brakingRoom = remaining - desc.stoppingDistance;
        if (desc.autoBraking)
        {
            // The highest speed from which braking at `acceleration` still halts within the room left, aimed a little
            // past the stopping point so that a halted agent is always strictly inside its stopping distance.
            const float room = brakingRoom + kBrakePastStop;
            speed = room > 0.0f ? std::min(speed, std::sqrt(2.0f * desc.acceleration * room)) : 0.0f;
        }
        else if (brakingRoom <= 0.0f)
        {
            speed = 0.0f;
        }
        core::Vec3 toCorner = steeringTarget - position;
        toCorner.y = 0.0f;
        const float length = glm::length(toCorner);
        return length > 0.0f ? toCorner * (speed / length) : core::Vec3(0.0f);
    }

    void Move(const NavMesh::Impl& mesh, float dt, const core::Vec3& avoidance)
    {
        core::Vec3 desired = DesiredVelocity() + core::Vec3(avoidance.x, 0.0f, avoidance.z);
        const float desiredSpeed = glm::length(desired);
        if (desiredSpeed > desc.speed)
        {
            desired *= desc.speed / desiredSpeed;
        }
        velocity = core::MoveTowards(velocity, desired, desc.acceleration * dt);
        core::Vec3 step = velocity * dt;
        const float stepLength = glm::length(step);
        if (phase == Phase::Following && stepLength > remaining)
        {
            // Never overshoot the end of the path within one step.
            step *= remaining / stepLength;
        }
        if (stepLength > 0.0f)
        {
            const core::Vec3 next = MoveOnSurface(mesh, position + step);
            // Sliding along an edge shortens the step: the velocity is what the agent really did.
            velocity = (next - position) / dt;
            position = next;
        }
        if (phase == Phase::Following && UpdateCorners(mesh))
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

    NavAgentDesc desc;
    dtPathCorridor corridor;
    Phase phase = Phase::Idle;
    NavPathStatus status = NavPathStatus::Invalid;
    bool onMesh = false;
    bool stopped = false;
    core::Vec3 position{};
    core::Vec3 velocity{};
    float yawDeg = 0.0f;
    core::Vec3 destination{};
    dtPolyRef destinationRef = 0;
    core::Vec3 steeringTarget{};
    float remaining = 0.0f;
};

NavAgent::NavAgent(const NavAgentDesc& desc) : m_state(std::make_unique<State>(desc)) {}
NavAgent::NavAgent(NavAgent&& other) noexcept = default;
NavAgent& NavAgent::operator=(NavAgent&& other) noexcept = default;
NavAgent::~NavAgent() = default;

bool NavAgent::Warp(const NavMesh& mesh, const core::Vec3& position)
{
    core::Vec3 placed{};
    const dtPolyRef ref = mesh.m_impl->FindNearestPoly(position, mesh.m_impl->AgentExtents(kPlaceSearch), &placed);
    if (ref == 0)
    {
        return false;
    }
    State& s = *m_state;
    s.onMesh = true;
    s.position = placed;
    s.corridor.reset(ref, AsFloats(placed));
    s.Arrive();
    return true;
}

bool NavAgent::SetDestination(const NavMesh& mesh, const core::Vec3& target)
{
    State& s = *m_state;
    if (!s.onMesh)
    {
        return false;
    }
    core::Vec3 placed{};
    const dtPolyRef ref = mesh.m_impl->FindNearestPoly(target, mesh.m_impl->AgentExtents(kPlaceSearch), &placed);
    if (ref == 0)
    {
        return false;
    }
    s.destination = placed;
    s.destinationRef = ref;
    s.phase = Phase::Pending;
    return true;
}

void NavAgent::ResetPath()
{
    State& s = *m_state;
    s.phase = Phase::Idle;
    s.remaining = 0.0f;
    s.steeringTarget = s.position;
    s.corridor.reset(s.corridor.getFirstPoly(), AsFloats(s.position));
}

void NavAgent::Move(const NavMesh& mesh, const core::Vec3& offset)
{
    State& s = *m_state;
    if (!s.onMesh)
    {
        return;
    }
    s.position = s.MoveOnSurface(*mesh.m_impl, s.position + offset);
    if (s.phase == Phase::Following && s.UpdateCorners(*mesh.m_impl))
    {
        s.Arrive();
    }
}

void NavAgent::Step(const NavMesh& mesh, float dt, const core::Vec3& avoidance)
{
    State& s = *m_state;
    if (!s.onMesh)
    {
        return;
    }
    if (s.phase == Phase::Pending)
    {
        s.SearchPath(*mesh.m_impl);
    }
    if (dt > 0.0f)
    {
        s.Move(*mesh.m_impl, dt, avoidance);
    }
}

bool NavAgent::IsOnNavMesh() const
{
    return m_state->onMesh;
}

void NavAgent::DetachFromNavMesh()
{
    State& s = *m_state;
    // Polygon references of the old mesh could alias polygons of a new one, so none is kept.
    s.onMesh = false;
    s.destinationRef = 0;
    s.corridor.reset(0, AsFloats(s.position));
}

bool NavAgent::Relocate(const NavMesh& mesh, const core::Vec3& position)
{
    const bool hadDestination = m_state->phase != Phase::Idle;
    const core::Vec3 destination = m_state->destination;
    const core::Vec3 velocity = m_state->velocity;
    if (!Warp(mesh, position))
    {
        DetachFromNavMesh();
        m_state->position = position;
        return false;
    }
    m_state->velocity = velocity;
    if (hadDestination && !SetDestination(mesh, destination))
    {
        m_state->status = NavPathStatus::Invalid;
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
    return m_state->phase == Phase::Pending ? std::numeric_limits<float>::infinity() : m_state->remaining;
}

bool NavAgent::IsPathPending() const
{
    return m_state->phase == Phase::Pending;
}

bool NavAgent::HasPath() const
{
    return m_state->onMesh && m_state->phase == Phase::Following;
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

std::vector<core::Vec3> AvoidanceVelocities(std::span<const NavAgent* const> agents)
{
    std::vector<core::Vec3> pushes(agents.size(), core::Vec3(0.0f));
    for (std::size_t i = 0; i < agents.size(); ++i)
    {
        const NavAgent& a = *agents[i];
        if (!a.IsOnNavMesh())
        {
            continue;
        }
        for (std::size_t j = i + 1; j < agents.size(); ++j)
        {
            const NavAgent& b = *agents[j];
            const float reach = a.GetDesc().radius + b.GetDesc().radius;
            if (!b.IsOnNavMesh() || reach <= 0.0f)
            {
                continue;
            }
            // Where the pair comes closest within the look-ahead, moving on as they move now.
            core::Vec3 offset = a.GetPosition() - b.GetPosition();
            core::Vec3 closing = a.GetVelocity() - b.GetVelocity();
            offset.y = 0.0f;
            closing.y = 0.0f;
            const float closing2 = glm::dot(closing, closing);
            const float when =
                closing2 > 1e-6f ? std::clamp(-glm::dot(offset, closing) / closing2, 0.0f, kAvoidLookAhead) : 0.0f;
            const core::Vec3 apart = offset + closing * when;
            const float distance = glm::length(apart);
            if (distance >= reach)
            {
                continue;
            }
            // Exactly head-on they part across their line of approach; on the same spot and at rest, along x. Either
            // way the outcome is the same every run.
            core::Vec3 away(1.0f, 0.0f, 0.0f);
            if (distance > 1e-4f)
            {
                away = apart / distance;
            }
            else if (closing2 > 1e-6f)
            {
                away = glm::normalize(core::Vec3(-closing.z, 0.0f, closing.x));
            }
            // (away + its perpendicular) / sqrt 2: the push turned 45 degrees; the pair turns opposite ways.
            const core::Vec3 turned = (away + core::Vec3(-away.z, 0.0f, away.x)) * 0.70710678f;
            const float depth = (reach - distance) / reach;
            pushes[i] += turned * (depth * a.GetDesc().speed);
            pushes[j] -= turned * (depth * b.GetDesc().speed);
        }
    }
    return pushes;
}

} // namespace sf::nav
