#pragma once
// NavigationSystem: the engine module that owns the navigation mesh of the running scene and the crowd on it, and
// moves every active NavMeshAgent once per frame, after LateUpdate, by the game delta. When a scene becomes active its
// static colliders are gathered (main thread) and the mesh is built tile by tile on a worker thread; each frame adds
// the tiles finished so far, so no frame waits for the build. When the scene unloads the mesh goes. Add the system to
// the engine before loading scenes. The engine owns the system; the system owns the mesh, the crowd and the build, and
// holds Refs (never pointers) to its agents. Call it from the main thread only. Units: metres, seconds.

#include "engine/core/component_list.h"
#include "engine/core/result.h"
#include "engine/core/subsystem.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sf::nav
{

class NavMeshAgent;

namespace detail
{
class TileBuildJob;
}

/// Settings of the navigation module.
struct NavigationDesc
{
    NavMeshDesc mesh;   ///< How meshes are built.
    NavCrowdDesc crowd; ///< How many agents walk at once.
    /// Start a background build from the static colliders of each scene that becomes active.
    bool buildOnSceneActivated = true;
    std::uint32_t layerMask = 0xFFFFFFFFu; ///< Layers whose colliders shape the mesh (bit n = layer n).
    /// Built tiles added to the mesh per frame, at most: each costs the main thread a few tens of microseconds.
    int maxTilesPerFrame = 16;
    /// Folder that keeps built tiles between runs, keyed by the geometry and settings (empty: none). A cached mesh
    /// is read in milliseconds instead of built again.
    std::filesystem::path cacheFolder;
};

/// Owns the navigation mesh and steps the agents.
class NavigationSystem : public core::Subsystem
{
  public:
    explicit NavigationSystem(const NavigationDesc& desc = {});
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    /// Replaces the mesh with one built now, on this thread, from `geometry` (stopping a background build) and puts
    /// every agent onto it where its object stands. On failure it logs "nav.build-failed" once with the reason, keeps
    /// the current mesh and returns the error.
    [[nodiscard]] Status Build(const NavGeometry& geometry);
    /// Replaces the mesh with an empty one that a worker thread fills from `geometry`: the following frames add the
    /// finished tiles, and agents join the mesh as the tiles under them arrive. Bad settings or geometry fail at once
    /// (logged "nav.build-failed", the current mesh kept); a tile that fails later is logged once when the build ends.
    [[nodiscard]] Status StartBuild(NavGeometry geometry);
    /// Starts a background build from the static colliders of `scene` on the layers of the mask (see
    /// GatherStaticGeometry; gathered now, on the main thread), with the scene's NavMeshSettings when it has one (its
    /// settings, and where to build first). A
    /// scene without any static collider has no mesh: the current one is dropped, nothing is logged, and the result is
    /// success.
    [[nodiscard]] Status StartBuildFromScene(const core::Scene& scene);
    /// True while a background build has tiles that are not in the mesh yet.
    bool IsBuilding() const;
    /// True when the last background build read its tiles from the cache folder (known once its tiles are built).
    bool WasLastBuildCached() const { return m_lastBuildCached; }
    /// Blocks until the background build has built every tile; the following frames add them to the mesh. For
    /// tests, tools and benchmarks, never for a frame of the game. Returns at once when nothing is building.
    void WaitUntilTilesBuilt() const;
    /// Stops a background build and drops the mesh; agents stay where they are, off the mesh, until the next build.
    void Clear();

    /// The current mesh with the tiles added so far, or nullptr when there is none.
    const NavMesh* GetNavMesh() const;
    /// Agents taking part (active and enabled).
    int GetAgentCount() const;

    void FrameUpdate(float deltaTime) override;
    void EndFrame() override;
    void OnSceneActivated(core::Scene& scene) override;
    void OnSceneUnloading(core::Scene& scene) override;

  private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent& agent);
    void Unregister(const NavMeshAgent& agent);
    /// The crowd on the current mesh, or nullptr when there is none.
    NavCrowd* GetCrowd() { return m_crowd ? &*m_crowd : nullptr; }
    /// Makes `mesh` current, with a new crowd, and puts every agent into it.
    void Adopt(NavMesh mesh);
    /// StartBuild with the mesh settings `desc`, the tiles nearest `firstNear` first.
    [[nodiscard]] Status StartBuild(NavGeometry geometry, const NavMeshDesc& desc,
                                    std::vector<core::Vec3> firstNear = {});
    /// Adds the tiles the worker has finished, up to the frame's share; ends the build when all are in.
    void AddFinishedTiles();
    void FinishBuild();

    NavigationDesc m_desc;
    std::optional<NavMesh> m_mesh;
    std::optional<NavCrowd> m_crowd; // on m_mesh: goes before it
    std::unique_ptr<detail::TileBuildJob> m_build;
    // Of the running background build: tiles that failed, and the first failure's message.
    int m_failedTiles = 0;
    bool m_lastBuildCached = false;
    std::string m_firstFailure;
    core::ComponentList<NavMeshAgent> m_agents;
};

} // namespace sf::nav
