#pragma once
// NavMeshSettings: how a scene wants its navigation mesh built. When the navigation module builds the mesh of a scene
// from its static colliders it uses the settings of the first active NavMeshSettings in the scene, or its own when
// there is none; a large open level can so ask for coarser cells than a small arena. Main thread only; metres.

#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

#include <vector>

namespace sf::nav
{

/// The navigation mesh settings of the scene it sits in.
class NavMeshSettings final : public core::Component
{
  public:
    NavMeshDesc desc; ///< Used for the scene's next background build.
    /// Where the scene's agents start, world space: the build makes the tiles nearest these first, so the agents
    /// there walk before the rest of the mesh is in. Empty: from the middle of the scene outwards.
    std::vector<core::Vec3> buildFirstNear;
};

} // namespace sf::nav
