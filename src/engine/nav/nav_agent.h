#pragma once
// A navigation agent: a point that follows paths over a NavMesh with a top speed, an acceleration, a turning rate and
// a stopping distance. It owns its path state; the caller passes the mesh to each call and steps it at a fixed game
// delta, so runs repeat exactly. Main thread only. Units: metres, seconds, degrees.

#include "engine/core/math.h"

#include <memory>
#include <span>
#include <vector>

namespace sf::nav
{

class NavMesh;
enum class NavPathStatus;

/// Movement settings of an agent; all have defaults.
struct NavAgentDesc
{
    float speed = 3.5f;            ///< Top speed along the path, m/s.
    float acceleration = 8.0f;     ///< Largest change of velocity, m/s²; also the braking rate.
    float angularSpeed = 120.0f;   ///< Largest turning rate towards the direction of travel, degrees/s.
    float stoppingDistance = 0.0f; ///< The agent halts when this close (along the path) to its destination, m.
    bool autoBraking = true;       ///< Slow down in time to halt at the stopping distance instead of overshooting.
    float radius = 0.5f;           ///< Room kept from other agents by AvoidanceVelocities, m (0: none).
};

/// Path following over a navigation mesh.
class NavAgent
{
  public:
    explicit NavAgent(const NavAgentDesc& desc = {});
    NavAgent(NavAgent&& other) noexcept;
    NavAgent& operator=(NavAgent&& other) noexcept;
    NavAgent(const NavAgent&) = delete;
    NavAgent& operator=(const NavAgent&) = delete;
    ~NavAgent();

    /// Places the agent at the mesh point nearest to `position` (within about one agent size), dropping its path and
    /// velocity. Returns false, leaving the agent off the mesh, when no mesh point is near.
    bool Warp(const NavMesh& mesh, const core::Vec3& position);

    /// Asks for a path to the mesh point nearest to `target`; the path is searched at the next Step, and until then
    /// IsPathPending() is true. Returns false, changing nothing, when the agent is off the mesh or no mesh point
    /// lies near `target`.
    bool SetDestination(const NavMesh& mesh, const core::Vec3& target);

    /// Drops the current path (and a pending one); the agent brakes to a halt.
    void ResetPath();

    /// Moves the agent at once by `offset` over the mesh surface, sliding along the edges of the walkable area; the
    /// path (if any) is kept and follows the new position. Velocity and facing are unchanged. Nothing happens while
    /// the agent is off the mesh.
    void Move(const NavMesh& mesh, const core::Vec3& offset);

    /// Searches a pending path, then moves the agent by one step of `dt` seconds: it accelerates towards the next
    /// corner, brakes for the stopping distance, turns at the angular speed and slides along mesh edges. A path
    /// whose end is reached is dropped. dt <= 0 moves nothing.
    /// `avoidance` is a horizontal velocity (m/s) added to the path steering, such as AvoidanceVelocities gives;
    /// the sum is limited to the speed.
    void Step(const NavMesh& mesh, float dt, const core::Vec3& avoidance = core::Vec3(0.0f));

    /// True after a successful Warp or Relocate, until DetachFromNavMesh.
    bool IsOnNavMesh() const;
    /// Forgets the mesh before it is destroyed or rebuilt: the agent keeps its position, destination and settings.
    void DetachFromNavMesh();
    /// Puts the agent onto `mesh` (a rebuilt one, say) at the point nearest to `position`, keeping its velocity
    /// and asking again for the destination it was heading for. Returns false, leaving the agent off the mesh,
    /// when no mesh point is near.
    bool Relocate(const NavMesh& mesh, const core::Vec3& position);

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
    /// True between SetDestination and the Step that searches the path.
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

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// For each agent, the velocity (m/s) that pushes it away from the agents it overlaps (closer than the sum of their
/// radii), stronger the deeper the overlap, up to the agent's speed. The push is turned 45 degrees to the same side for
/// every pair, so two agents meeting head-on step round each other instead of pushing back and forth. Agents off
/// the mesh are ignored. Pass the result to Step in the same order.
std::vector<core::Vec3> AvoidanceVelocities(std::span<const NavAgent* const> agents);

} // namespace sf::nav
