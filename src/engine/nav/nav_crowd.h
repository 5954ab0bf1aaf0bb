#pragma once
// NavCrowd: the agents of one navigation mesh, moved together on DetourCrowd. Each follows its path corridor, steers
// round its neighbours (velocity-obstacle avoidance) and keeps apart from them (separation, then overlaps pushed
// out); paths are searched within the Steps, long ones over several. A crowd borrows its mesh, which must outlive it;
// agents join with NavAgent::Warp and leave when detached, destroyed, warped into another crowd, or when the crowd
// goes. Move-only; main thread only. Units: metres, seconds.

#include "engine/core/result.h"

#include <memory>

namespace sf::nav
{

class NavMesh;

/// Size of a crowd; both have defaults.
struct NavCrowdDesc
{
    int maxAgents = 256;         ///< Members at most; more are refused (logged "nav.crowd-full").
    float maxAgentRadius = 2.0f; ///< Largest radius expected; sets the cell of the neighbour grid, m.
};

/// Moves a set of NavAgents over one mesh.
class NavCrowd
{
  public:
    /// A crowd on `mesh`. Fails with InvalidInput for a size out of range (maxAgents 1..4096, radius above 0), or with
    /// IoError when out of memory.
    [[nodiscard]] static Result<NavCrowd> Create(const NavMesh& mesh, const NavCrowdDesc& desc = {});

    NavCrowd(NavCrowd&& other) noexcept;
    NavCrowd& operator=(NavCrowd&& other) noexcept;
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;
    /// Every member is left off the mesh, keeping its position, destination and settings.
    ~NavCrowd();

    /// Moves every member by one step of `dt` seconds: pending paths are searched, each agent accelerates towards its
    /// next corner, brakes for its stopping distance, steers round the others and turns at its angular speed. A path
    /// whose end is reached is dropped. dt <= 0 moves nothing.
    void Step(float dt);

    /// Members on the mesh.
    int GetAgentCount() const;
    /// The mesh the crowd walks on.
    const NavMesh& GetMesh() const;

    struct Impl;

  private:
    explicit NavCrowd(std::unique_ptr<Impl> impl);
    friend class NavAgent;
    // Behind a pointer, so that the members' link to it survives moves of the crowd.
    std::unique_ptr<Impl> m_impl;
};

} // namespace sf::nav
