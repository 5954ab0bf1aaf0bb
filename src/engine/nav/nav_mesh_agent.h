#pragma once
// NavMeshAgent: the component that walks its object over the scene's navigation mesh. It joins the engine's
// NavigationSystem (and its crowd, where agents steer round each other) while active and enabled; the system moves it
// after LateUpdate each frame by the game delta (so a time scale of 0 freezes it) and writes the object's world
// position and facing. The object owns the component;
// main thread only. Units: metres, seconds, degrees.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"

#include <optional>

namespace sf::nav
{

class NavigationSystem;
class NavCrowd;
class NavMesh;

/// Moves its object along paths over the navigation mesh.
class NavMeshAgent : public core::Component
{
    SF_CLASS(NavMeshAgent, core::Component)

  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Asks for a path to the mesh point nearest to `target`; it is searched during this frame's navigation
    /// update, and IsPathPending() is true until then. While the mesh is still being built the request waits, pending,
    /// until the tiles of a complete path are in (or the build ends, when it is searched as it stands). Returns false,
    /// changing nothing, when there is no mesh (no NavigationSystem, or nothing built or building) or, once built, the
    /// agent is far from it or no mesh point lies near `target`.
    bool SetDestination(const core::Vec3& target);
    /// Drops the current path; the agent brakes to a halt.
    void ResetPath();
    /// Moves the object at once by `offset` over the mesh, sliding along its edges; the path is kept. Does nothing
    /// when the agent is not on a mesh.
    void Move(const core::Vec3& offset);
    /// Moves the object at once to the mesh point nearest to `position`, dropping the path. Returns false, leaving
    /// the object where it was, when there is no mesh or no point of it near.
    bool Warp(const core::Vec3& position);

    /// The last destination asked for, on the mesh.
    core::Vec3 GetDestination() const;
    /// Distance along the path to its end, m: 0 without a path, infinity while a path is pending.
    float GetRemainingDistance() const;
    /// True from SetDestination until the path has been searched (which waits for the tiles it needs).
    bool IsPathPending() const;
    /// True while the agent follows a path it has not finished.
    bool HasPath() const;
    /// Whether the current (or last) path reaches the destination.
    NavPathStatus GetPathStatus() const;
    /// True while the agent stands on the navigation mesh.
    bool IsOnNavMesh() const;
    /// Velocity of the last navigation update, m/s.
    core::Vec3 GetVelocity() const;
    /// The path corner the agent is heading for.
    core::Vec3 GetSteeringTarget() const;

    /// A stopped agent keeps its path but brakes to a halt until released.
    void SetStopped(bool stopped) { m_isStopped = stopped; }
    bool IsStopped() const { return m_isStopped; }

    /// Top speed, m/s.
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float metresPerSecond) { m_speed = metresPerSecond; }
    /// Largest change of velocity, m/s²; also the braking rate.
    float GetAcceleration() const { return m_acceleration; }
    void SetAcceleration(float metresPerSecondSquared) { m_acceleration = metresPerSecondSquared; }
    /// Largest turning rate, degrees/s.
    float GetAngularSpeed() const { return m_angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { m_angularSpeed = degreesPerSecond; }
    /// The agent halts this close (along the path) to its destination, m.
    float GetStoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float metres) { m_stoppingDistance = metres; }
    /// Slow down in time to halt at the stopping distance.
    bool GetAutoBraking() const { return m_autoBraking; }
    void SetAutoBraking(bool enabled) { m_autoBraking = enabled; }
    /// Room kept from other agents, m (0: this agent steers round nobody and others barely notice it).
    float GetRadius() const { return m_radius; }
    void SetRadius(float metres) { m_radius = metres; }
    /// Height of the object's origin above the mesh surface, m.
    float GetBaseOffset() const { return m_baseOffset; }
    void SetBaseOffset(float metres) { m_baseOffset = metres; }
    /// Whether the agent turns its object towards the direction of travel.
    bool GetUpdateRotation() const { return m_updateRotation; }
    void SetUpdateRotation(bool enabled) { m_updateRotation = enabled; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavigationSystem;

    NavigationSystem* FindSystem() const;
    /// The crowd of the current mesh, or nullptr when there is none.
    NavCrowd* FindCrowd() const;
    /// Puts the agent into a (new) crowd where its object stands, keeping the destination it was heading for.
    void Place(NavCrowd& crowd);
    /// Before a navigation update: follows a script's move of the object, hands a waiting destination to the agent
    /// once its path can be searched, and copies the settings in. False when the agent is off the mesh and sits this
    /// update out.
    bool PrepareStep(NavCrowd& crowd, bool meshBuilding);
    /// Hands the waiting destination over when the mesh is complete or already holds a complete path to it.
    void ReleaseWaitingDestination(const NavMesh& mesh, bool meshBuilding);
    /// Writes the agent's position and facing into the object (after the crowd's step).
    void WritePose();

    NavAgent m_agent;
    // A destination asked for while the mesh is being built, held until the tiles of its path are in.
    std::optional<core::Vec3> m_waitingDestination;
    int m_waitingTileCount = -1; // mesh tiles when it was last tried
    // Designer fields; copied into the agent before each step so that the class table can write them.
    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_angularSpeed = 120.0f;
    float m_stoppingDistance = 0.0f;
    bool m_autoBraking = true;
    float m_radius = 0.5f;
    bool m_isStopped = false;
    float m_baseOffset = 0.0f;
    bool m_updateRotation = true;
    // Where the agent last put its object; a different position means a script moved the object.
    core::Vec3 m_writtenPosition{};
    bool m_hasWritten = false;
};

} // namespace sf::nav
