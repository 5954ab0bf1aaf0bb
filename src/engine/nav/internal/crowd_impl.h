#pragma once
// The DetourCrowd behind a NavCrowd and the state of its agents, shared by the crowd and the agents of this folder
// only. A member's state holds its crowd index; the crowd holds a pointer to each member's state (both live on the
// heap, so moving a NavAgent or a NavCrowd keeps the links), and each side clears the other's link when it goes.

#include "engine/nav/internal/nav_mesh_impl.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"

#include <DetourCrowd.h>

#include <vector>

namespace sf::nav
{

struct NavCrowd::Impl
{
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    /// Leaves every member off the mesh, then frees the crowd.
    ~Impl();

    const NavMesh* mesh = nullptr;         // borrowed: outlives the crowd
    dtCrowd* crowd = nullptr;              // owned: freed with dtFreeCrowd
    std::vector<NavAgent::State*> members; // by crowd index; null where the slot is free
};

enum class AgentPhase
{
    Idle,
    Pending,   // a path was asked for and the crowd is still searching it
    Following, // the whole path is known
};

struct NavAgent::State
{
    explicit State(const NavAgentDesc& d) : desc(d) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { Leave(); }

    /// Takes a free slot of `crowd` at `placed` (a point of its mesh); false when the crowd is full.
    bool Join(NavCrowd::Impl& crowd, const core::Vec3& placed);
    /// Gives the crowd slot back, if any, and forgets the mesh.
    void Leave();
    /// Before the crowd's update: the settings, the speed allowed by the stopping rules, and whether to steer
    /// round neighbours.
    void BeforeStep();
    /// After the crowd's update: position, velocity, path progress and facing.
    void AfterStep(float dt);
    /// Refreshes the steering target and the remaining distance from the corridor; true when the end is reached.
    bool UpdateCorners();
    /// Drops the path, keeping the agent where it is, at rest.
    void Arrive();
    float SpeedLimit() const;
    dtCrowdAgentParams Params() const;
    dtCrowdAgent& Agent() const { return *crowd->crowd->getEditableAgent(index); }

    NavAgentDesc desc;
    NavCrowd::Impl* crowd = nullptr; // the crowd it is a member of, if any
    int index = -1;
    AgentPhase phase = AgentPhase::Idle;
    NavPathStatus status = NavPathStatus::Invalid;
    bool stopped = false;
    core::Vec3 position{};
    core::Vec3 velocity{};
    float yawDeg = 0.0f;
    core::Vec3 destination{};
    core::Vec3 steeringTarget{};
    float remaining = 0.0f;
};

} // namespace sf::nav
