// "dev/navigation": agents walk between random goals around a grid of blocks. The navigation mesh is built from
// the scene's static colliders (ground and blocks) as the scene becomes active; each agent's remaining path is
// drawn as a line and its goal as a flat marker.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/scenarios/block_grid.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace sf::scenes::dev
{
namespace
{

using core::Vec3;
using core::Vec4;

// What sets one agent apart from the others; the name is also the prefix for its body material,
// goal and path.
struct AgentLook
{
    const char* name;
    Vec3 start;
    Vec4 color;
};

// Starting places in the streets between the blocks.
constexpr AgentLook kAgents[] = {
    {"Agent Red", Vec3(-8.0f, 0.0f, -6.0f), Vec4(0.92f, 0.26f, 0.22f, 1.0f)},
    {"Agent Green", Vec3(8.0f, 0.0f, -6.0f), Vec4(0.30f, 0.80f, 0.35f, 1.0f)},
    {"Agent Blue", Vec3(-8.0f, 0.0f, 6.0f), Vec4(0.25f, 0.50f, 0.95f, 1.0f)},
    {"Agent Yellow", Vec3(8.0f, 0.0f, 6.0f), Vec4(0.95f, 0.80f, 0.20f, 1.0f)},
};

// Builds the agent with its body, goal marker and path line, and adds the Wanderer last, when the
// line and marker it points to exist. The returned reference lets the scene read the goal count
// later.
Wanderer& BuildAgent(core::Scene& scene, const DevLooks& looks, const AgentLook& look, core::Vec2 area)
{
    core::GameObject& agentObject = scene.CreateObject(look.name);
    agentObject.GetTransform().SetPosition(look.start);
    auto& agent = *agentObject.AddComponent<nav::NavMeshAgent>();
    agent.SetSpeed(3.5f);
    agent.SetAcceleration(10.0f);
    agent.SetAngularSpeed(540.0f);
    agent.SetStoppingDistance(0.1f);
    agent.SetRadius(0.4f);

    // The body stands on the agent's origin, which the agent keeps on the mesh surface.
    core::GameObject& body = scene.CreateObject("Body", &agentObject.GetTransform());
    // Half of the 1.6 scale, so a capsule one unit tall and centred on its origin reaches from 0
    // to 1.6 above the agent's origin.
    body.GetTransform().SetLocalPosition(Vec3(0.0f, 0.8f, 0.0f));
    body.GetTransform().SetLocalScale(Vec3(1.6f));
    looks.Attach(body, looks.UnitCapsule(), looks.Surface(std::string(look.name) + " Body", look.color, 0.5f));
    core::GameObject& nose = scene.CreateObject("Nose", &agentObject.GetTransform());
    // Set forward on local +Z, so turning can be seen; the capsule alone looks the same from all
    // sides.
    nose.GetTransform().SetLocalPosition(Vec3(0.0f, 1.25f, 0.35f));
    nose.GetTransform().SetLocalScale(Vec3(0.18f, 0.12f, 0.2f));
    looks.Attach(nose, looks.UnitBox(), looks.Surface("Nose", Vec4(0.1f, 0.1f, 0.12f, 1.0f)));

    // Created without a parent, so the goal does not travel with the agent. The disc is a child,
    // which keeps its small lift as a local offset wherever the marker is put.
    core::GameObject& marker = scene.CreateObject(std::string(look.name) + " Goal");
    core::GameObject& disc = scene.CreateObject("Disc", &marker.GetTransform());
    // The disc is 0.04 tall and centred, so this leaves its underside 0.01 above the marker's
    // origin, clear of a surface at that height.
    disc.GetTransform().SetLocalPosition(Vec3(0.0f, 0.03f, 0.0f));
    if (render::MeshRenderer* r =
            looks.Attach(disc, looks.Mesh("dev-goal-disc", [] { return render::MakeCylinder(0.45f, 0.04f, 24); }),
                         looks.Glow(std::string(look.name) + " Goal", look.color)))
    {
        r->SetCastShadows(false);
    }

    core::GameObject& pathObject = scene.CreateObject(std::string(look.name) + " Path");
    auto& line = *pathObject.AddComponent<render::LineRenderer>();
    line.SetWidth(0.12f);
    line.SetStartColor(look.color);
    // Same colour with alpha down to 0.35, so the line fades from its start to its end.
    line.SetEndColor(Vec4(look.color.x, look.color.y, look.color.z, 0.35f));

    auto& wanderer = *agentObject.AddComponent<Wanderer>();
    wanderer.areaHalfExtent = area;
    wanderer.pathLine = &line;
    wanderer.goalMarker = &marker;
    return wanderer;
}

} // namespace

// Sets up the stage and the blocks, then the agents, then the overlay, whose status text reads the
// agents.
void BuildNavigationScene(core::Scene& scene)
{
    (void)BuildStage(
        scene,
        {.cameraPosition = Vec3(0.0f, 17.0f, -15.0f), .cameraTarget = Vec3(0.0f, 0.0f, 0.5f), .groundSize = 26.0f});
    const DevLooks looks(scene);
    // One description feeds both the blocks and the extent below, so the walking area follows the
    // grid if its defaults change.
    const BlockGridDesc grid;
    (void)BuildBlockGrid(scene, grid, looks);
    const core::Vec2 half = BlockGridHalfExtent(grid);
    std::vector<core::Ref<Wanderer>> walkers;
    for (const AgentLook& look : kAgents)
    {
        // The walking area reaches 2 units past the grid on both axes; a half extent of 6 would
        // give 8.
        walkers.emplace_back(&BuildAgent(scene, looks, look, half + core::Vec2(2.0f)));
    }

    const Overlay overlay = CreateOverlay(scene, "Navigation: agents",
                                          "Four agents walk to random goals round the blocks; lines show the paths "
                                          "still to walk, discs the goals.");
    // The callback outlives this function, so it holds its own copy of the walkers vector.
    FollowStatus(overlay,
                 [walkers]
                 {
                     int64_t total = 0; // four counters near the int range must not overflow the sum
                     for (const core::Ref<Wanderer>& w : walkers)
                     {
                         // A reference that no longer resolves adds 0: counts of 4, 2 and 1 with
                         // one walker gone give 7.
                         total += w ? w->reached : 0;
                     }
                     return fmt::format("Goals reached: {}", total);
                 });
}

} // namespace sf::scenes::dev
