#pragma once
// NavigationSystem: the engine module that owns the navigation mesh of the running scene and moves every active
// NavMeshAgent once per frame, after LateUpdate, by the game delta. When a scene becomes active the mesh is built from
// its static colliders; when it unloads the mesh goes. Add the system to the engine before loading scenes. The engine
// owns the system; the system owns the mesh and holds handles (never pointers) to its agents. Main thread only.
// Units: metres, seconds.

#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "engine/core/subsystem.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sf::nav
{

class NavMeshAgent;

/// Settings of the navigation module.
struct NavigationDesc
{
    NavMeshDesc mesh;                      ///< How meshes are built.
    /// Build from the static colliders of each scene that becomes active. The build waits until the mesh is first
    /// needed (an agent joins, or GetNavMesh is asked), so scenes without agents never pay for it.
    bool buildOnSceneActivated = true;
    std::uint32_t layerMask = 0xFFFFFFFFu; ///< Layers whose colliders shape the mesh (bit n = layer n).
};

/// Owns the navigation mesh and steps the agents.
class NavigationSystem : public core::Subsystem
{
  public:
    explicit NavigationSystem(const NavigationDesc& desc = {});
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    /// Replaces the mesh with one built from `geometry` and puts every agent onto it where its object stands.
    /// On failure it logs "nav.build-failed" once with the reason, keeps the current mesh and returns the error.
    [[nodiscard]] Status Build(const NavGeometry& geometry);
    /// Builds the mesh from the static colliders of `scene` on the layers of the mask (see GatherStaticGeometry). A
    /// scene without any static collider has no mesh: the current one is dropped, nothing is logged, and the result is
    /// success.
    [[nodiscard]] Status BuildFromScene(const core::Scene& scene);
    /// Drops the mesh; agents stay where they are, off the mesh, until the next build.
    void Clear();

    /// The current mesh (built now if the active scene's build is still waiting), or nullptr when there is none.
    const NavMesh* GetNavMesh() const;
    /// Agents taking part (active and enabled).
    int GetAgentCount() const;

    void FrameUpdate(float deltaTime) override;
    void OnSceneActivated(core::Scene& scene) override;
    void OnSceneUnloading(core::Scene& scene) override;

  private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& agent);
    void Unregister(const NavMeshAgent& agent);
    /// Runs the build the activated scene is waiting for, if any.
    void BuildIfWaiting() const;

    NavigationDesc m_desc;
    // The mesh is a cache of the active scene's static colliders: built on first need, hence mutable.
    mutable std::optional<NavMesh> m_mesh;
    mutable const core::Scene* m_waitingScene = nullptr;
    std::vector<core::Ref<NavMeshAgent>> m_agents;
};

} // namespace sf::nav
