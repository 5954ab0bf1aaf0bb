// "dev/physics-stack": a pyramid of boxes on the ground, spheres dropped around it, a trigger gate between the
// camera and the pyramid, and a thrower that lobs a ball through the gate at the pyramid on Space.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/scenarios/box_pyramid.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <fmt/format.h>

#include <string>

namespace sf::scenes::dev
{
namespace
{

using core::Vec3;
using core::Vec4;

// An even number puts three spheres on each side, as DropSpheres alternates by index.
constexpr int kSpheres = 6;
constexpr Vec3 kGateCenter{0.0f, 2.5f, -5.0f};
// Around the centre above, the opening spans x from -2 to 2 and y from 0.7 to 4.3, and the gate is
// 0.4 deep.
constexpr Vec3 kGateSize{4.0f, 3.6f, 0.4f};

// Places the spheres in the air with random position and size, taken from the engine's generator;
// they share one material.
void DropSpheres(core::Scene& scene, const DevLooks& looks)
{
    core::Random& random = scene.GetEngine().GetRandom();
    const render::MaterialHandle look = looks.Surface("Dropped Sphere", Vec4(0.25f, 0.55f, 0.95f, 1.0f), 0.6f);
    for (int i = 0; i < kSpheres; ++i)
    {
        // Alternate sides, clear of the pyramid's 4 m footprint, so the spheres land beside it.
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // The nearest x is 3.8 and the largest radius 0.55, so a sphere starts at least 3.25 from
        // the centre line, beyond the pyramid's half width of 2. The lowest z of -2.5 keeps it
        // behind the gate at -5.
        const Vec3 position(side * random.Range(3.8f, 7.0f), random.Range(3.0f, 8.0f), random.Range(-2.5f, 4.0f));
        const float radius = random.Range(0.3f, 0.55f);
        core::GameObject& sphere = scene.CreateObject("Sphere " + std::to_string(i));
        sphere.GetTransform().SetPosition(position);
        // The scale is the diameter, so a radius of 0.3 gives 0.6.
        sphere.GetTransform().SetLocalScale(Vec3(2.0f * radius));
        sphere.AddComponent<physics::SphereCollider>()->SetMaterial({.friction = 0.6f, .bounciness = 0.45f});
        // Mass grows linearly with radius, from 1.2 at 0.3 to 2.2 at 0.55.
        sphere.AddComponent<physics::Rigidbody>()->SetMass(radius * 4.0f);
        looks.Attach(sphere, looks.UnitSphere(), look);
    }
}

// Builds the glass panel and its frame, and returns the zone script whose counters the overlay
// shows.
TriggerZoneLight& BuildGate(core::Scene& scene, const DevLooks& looks)
{
    core::GameObject& gate = scene.CreateObject("Trigger Gate");
    gate.GetTransform().SetPosition(kGateCenter);
    gate.GetTransform().SetLocalScale(kGateSize);
    // As a trigger the box reports overlaps without blocking, so balls fly through to the pyramid.
    gate.AddComponent<physics::BoxCollider>()->SetTrigger(true);
    if (render::MeshRenderer* panel =
            looks.Attach(gate, looks.UnitBox(), looks.Surface("Gate", Vec4(0.3f, 0.6f, 1.0f, 0.18f))))
    {
        panel->SetCastShadows(false);
    }
    // A frame so the gate's edges read clearly through its glass.
    core::GameObject& frameObject = scene.CreateObject("Gate Frame");
    auto& frame = *frameObject.AddComponent<render::LineRenderer>();
    const Vec3 h = 0.5f * kGateSize;
    // Four corners of the face towards the camera, at z -5.2; the loop setting below draws the
    // fourth edge back to the first corner.
    frame.SetPositions({kGateCenter + Vec3(-h.x, -h.y, -h.z), kGateCenter + Vec3(-h.x, h.y, -h.z),
                        kGateCenter + Vec3(h.x, h.y, -h.z), kGateCenter + Vec3(h.x, -h.y, -h.z)});
    frame.SetLoop(true);
    frame.SetWidth(0.06f);
    frame.SetStartColor(Vec4(0.7f, 0.9f, 1.0f, 1.0f));
    frame.SetEndColor(Vec4(0.7f, 0.9f, 1.0f, 1.0f));
    return *gate.AddComponent<TriggerZoneLight>();
}

} // namespace

void BuildPhysicsStackScene(core::Scene& scene)
{
    const Stage stage =
        BuildStage(scene, {.cameraPosition = Vec3(-3.0f, 5.5f, -13.0f), .cameraTarget = Vec3(0.0f, 1.6f, 0.0f)});
    const DevLooks looks(scene);
    (void)BuildBoxPyramid(scene, {}, looks);
    DropSpheres(scene, looks);
    TriggerZoneLight& zone = BuildGate(scene, looks);

    auto& thrower = *stage.camera->AddComponent<BallThrower>();
    // Launch point and target both have x 0, and the straight line between them crosses the gate
    // at about y 2.98, inside its opening.
    thrower.launchPoint = Vec3(0.0f, 4.0f, -11.5f);
    thrower.target = Vec3(0.0f, 2.2f, 0.0f);

    const Overlay overlay = CreateOverlay(scene, "Physics: stack",
                                          "Space throws a ball through the trigger gate at the pyramid. The gate "
                                          "glows green while something is inside it.");
    // Holds Ref handles rather than the local references, so the callback can tell when either
    // object has gone.
    FollowStatus(overlay,
                 [zone = core::Ref<TriggerZoneLight>(&zone), thr = core::Ref<BallThrower>(&thrower)]
                 {
                     if (!zone || !thr)
                     {
                         // An explicit std::string, because both returns of the lambda must have
                         // the same type as fmt::format's result.
                         return std::string();
                     }
                     return fmt::format("Balls thrown: {}   Gate: {} inside, {} entered, {} left", thr->thrown,
                                        zone->inside, zone->entered, zone->exited);
                 });
}

} // namespace sf::scenes::dev
