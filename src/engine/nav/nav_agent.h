#pragma once
// A navigation agent: one member of a NavCrowd that follows paths over the crowd's mesh with a top speed, an
// acceleration, a turning rate and a stopping distance, steering round the other members. The crowd moves all of its
// agents together (NavCrowd::Step); the agent owns its settings and facing and adds the stopping rules. Main thread
// only. Units: metres, seconds, degrees.

#include "engine/core/math.h"

#include <memory>

namespace sf::nav
{

class NavCrowd;
enum class NavPathStatus;

/// Movement settings of an agent; all have defaults.
struct NavAgentDesc
{
    float speed = 3.5f;            ///< Top speed along the path, m/s.
    float acceleration = 8.0f;     ///< Largest change of velocity, m/s²; also the braking rate.
    float angularSpeed = 120.0f;   ///< Largest turning rate towards the direction of travel, degrees/s.
    float stoppingDistance = 0.0f; ///< The agent halts when this close (along the path) to its destination, m.
    bool autoBraking = true;       ///< Slow down in time to halt at the stopping distance instead of overshooting.
    float radius = 0.5f;           ///< Room kept from the other agents of the crowd, m (0: none).
};

/// Path following over a navigation mesh, as a member of a crowd.
class NavAgent
{
  public:
    explicit NavAgent(const NavAgentDesc& desc = {});
    NavAgent(NavAgent&& other) noexcept;
    NavAgent& operator=(NavAgent&& other) noexcept;
    NavAgent(const NavAgent&) = delete;
    NavAgent& operator=(const NavAgent&) = delete;
    ~NavAgent();

    /// Joins `crowd` (leaving any other) at the point of its mesh nearest to `position` (within about one agent
    /// size), dropping its path and velocity. Returns false, leaving the agent off the mesh and out of every crowd,
    /// when no mesh point is near or the crowd is full (logged "nav.crowd-full").
    bool Warp(NavCrowd& crowd, const core::Vec3& position);

    /// Asks for a path to the mesh point nearest to `target`; the crowd searches it in its next Steps (a long one
    /// over several), and until then IsPathPending() is true. Returns false, changing nothing, when the agent is off
    /// the mesh or no mesh point lies near `target`.
    bool SetDestination(const core::Vec3& target);

    /// Drops the current path (and a pending one); the agent brakes to a halt.
    void ResetPath();

    /// Moves the agent at once by `offset` over the mesh surface, sliding along the edges of the walkable area; the
    /// path (if any) is kept and follows the new position. Velocity and facing are unchanged. Nothing happens while
    /// the agent is off the mesh.
    void Move(const core::Vec3& offset);

    /// True after a successful Warp or Relocate, until DetachFromNavMesh or the crowd's end.
    bool IsOnNavMesh() const;
    /// Leaves the crowd (before its mesh is destroyed or rebuilt, say): the agent keeps its position, destination
    /// and settings.
    void DetachFromNavMesh();
    /// Joins `crowd` (on a rebuilt mesh, say) at the point nearest to `position`, keeping its velocity and asking
    /// again for the destination it was heading for. Returns false, leaving the agent off the mesh, as Warp does.
    bool Relocate(NavCrowd& crowd, const core::Vec3& position);

    /// The agent's position on the mesh surface.
    core::Vec3 GetPosition() const;
    /// The velocity of the last step, m/s.
    core::Vec3 GetVelocity() const;
    /// Facing: a rotation about Y that turns towards the direction of travel.
    core::Quat GetRotation() const;
    /// Sets the facing; only the rotation about Y is kept.
    void SetRotation(const core::Quat& rotation);

    /// The last destination asked for, moved onto the mesh.
    core::Vec3 GetDestination() const;
    /// The corner the agent is heading for; its position when it has no path.
    core::Vec3 GetSteeringTarget() const;
    /// Distance along the path to its end, m: 0 without a path, infinity while a path is pending.
    float GetRemainingDistance() const;
    /// True from SetDestination until the crowd has searched the whole path.
    bool IsPathPending() const;
    /// True while the agent has a path it has not finished.
    bool HasPath() const;
    /// Whether the current (or last) path reaches the destination.
    NavPathStatus GetPathStatus() const;

    /// A stopped agent keeps its path but brakes to a halt and does not follow it until released.
    void SetStopped(bool stopped);
    bool IsStopped() const;

    /// Movement settings; changes apply from the next Step.
    const NavAgentDesc& GetDesc() const;
    void SetSpeed(float metresPerSecond);
    void SetAcceleration(float metresPerSecondSquared);
    void SetAngularSpeed(float degreesPerSecond);
    void SetStoppingDistance(float metres);
    void SetAutoBraking(bool enabled);
    void SetRadius(float metres);

    /// What the agent is doing; defined for the crowd in the folder's internal header.
    struct State;

  private:
    // Behind a pointer, so that the crowd's link to it survives moves of the agent.
    std::unique_ptr<State> m_state;
};

} // namespace sf::nav
