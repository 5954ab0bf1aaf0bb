// "dev/animation": on the left an animator whose "Active" parameter (button or Space) cross-fades a piston head
// between a slow idle bob and a raised spin with an orange glow; then clip players: a ball looping round a circle,
// a block breathing in ping-pong, and a beacon whose material colour cycles.

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sf::scenes::dev
{
namespace
{

using anim::AnimationClip;
using anim::WrapMode;
using core::Vec3;
using core::Vec4;

// Sizes both the shuttle's circle of keys and the torus drawn as its track, so the ball stays over
// the ring when this changes.
constexpr float kShuttleRadius = 1.1f;
// Counts steps, not keys: the fill loop runs from 0 through 8 and writes nine keys 0.25 s apart,
// which makes a lap of 2 s.
constexpr int kShuttleKeys = 8;

/// The clip of that name, filled by `fill` the first time (the animation assets outlive scene loads).
const AnimationClip& SharedClip(anim::AnimationSystem& system, std::string_view name, WrapMode wrap,
                                const std::function<void(AnimationClip&)>& fill)
{
    // A clip found by name is returned as it stands, with `wrap` and `fill` ignored. Two clips
    // must therefore never share a name, or the second caller would get the first one's keys.
    if (const AnimationClip* found = system.FindClip(name))
    {
        return *found;
    }
    AnimationClip& clip = system.CreateClip(name, wrap);
    fill(clip);
    return clip;
}

// Builds the two-state controller on the first call and finds it by name on later ones, so
// reloading the scene adds no second set of states or transitions. The states take the addresses
// of the clips, so the clips must exist first and stay alive as long as the controller.
const anim::AnimatorController& PistonController(anim::AnimationSystem& system)
{
    if (const anim::AnimatorController* found = system.FindController("Dev Piston"))
    {
        return *found;
    }
    const AnimationClip& idle = SharedClip(
        system, "Dev Piston Idle", WrapMode::Loop,
        [](AnimationClip& c)
        {
            // "Head" is a path from the object that carries the animator, so it must match the
            // child's name in BuildPiston.
            c.AddPositionKeys(
                "Head",
                {{0.0f, Vec3(0.0f, 1.0f, 0.0f)}, {1.0f, Vec3(0.0f, 1.25f, 0.0f)}, {2.0f, Vec3(0.0f, 1.0f, 0.0f)}});
            // Rotation and colour are held constant here because the active clip changes them.
            // With the same three properties keyed in both clips, the spin and the glow have an
            // idle value to fade back to.
            c.AddRotationKeys("Head", {{0.0f, core::QuatIdentity()}, {2.0f, core::QuatIdentity()}});
            c.AddColorKeys("Head", "_Color",
                           {{0.0f, Vec4(0.45f, 0.55f, 0.70f, 1.0f)}, {2.0f, Vec4(0.45f, 0.55f, 0.70f, 1.0f)}});
        });
    const AnimationClip& active =
        SharedClip(system, "Dev Piston Active", WrapMode::Loop,
                   [](AnimationClip& c)
                   {
                       // Two equal keys hold the raised height for the full 1.5 s of the turn.
                       c.AddPositionKeys("Head", {{0.0f, Vec3(0.0f, 2.2f, 0.0f)}, {1.5f, Vec3(0.0f, 2.2f, 0.0f)}});
                       // The turn is cut into steps of 120 degrees because 0 and 360 degrees are
                       // the same orientation: two keys alone would give no spin, and a step above
                       // 180 would be blended the short way round.
                       c.AddRotationKeys("Head", {{0.0f, core::Euler(0.0f, 0.0f, 0.0f)},
                                                  {0.5f, core::Euler(0.0f, 120.0f, 0.0f)},
                                                  {1.0f, core::Euler(0.0f, 240.0f, 0.0f)},
                                                  {1.5f, core::Euler(0.0f, 360.0f, 0.0f)}});
                       c.AddColorKeys("Head", "_Color",
                                      {{0.0f, Vec4(1.0f, 0.55f, 0.1f, 1.0f)},
                                       {0.75f, Vec4(1.0f, 0.8f, 0.3f, 1.0f)},
                                       {1.5f, Vec4(1.0f, 0.55f, 0.1f, 1.0f)}});
                   });
    anim::AnimatorController& controller = system.CreateController("Dev Piston");
    controller.AddParameter("Active", anim::ParameterType::Bool);
    const anim::StateId idleState = controller.AddState("Idle", {.clip = &idle});
    const anim::StateId activeState = controller.AddState("Active", {.clip = &active});
    // The two transitions test opposite values of one Bool, so for either value only one of them
    // can hold and the machine cannot bounce between the states.
    controller.AddTransition(
        idleState, activeState,
        {.conditions = {{.mode = anim::ConditionMode::If, .parameter = "Active"}}, .duration = 0.3f});
    controller.AddTransition(
        activeState, idleState,
        {.conditions = {{.mode = anim::ConditionMode::IfNot, .parameter = "Active"}}, .duration = 0.3f});
    return controller;
}

// Puts the animator on the root and the moving mesh on a child, so the clips drive the head while
// the base stays still. The returned animator is what the scene hooks its switch and status line
// to.
anim::Animator& BuildPiston(core::Scene& scene, const DevLooks& looks, anim::AnimationSystem& system)
{
    core::GameObject& piston = scene.CreateObject("Piston");
    piston.GetTransform().SetPosition(Vec3(-4.0f, 0.0f, 0.0f));
    core::GameObject& base = scene.CreateObject("Base", &piston.GetTransform());
    // Half of the 0.5 height, which rests the base on the ground.
    base.GetTransform().SetLocalPosition(Vec3(0.0f, 0.25f, 0.0f));
    base.GetTransform().SetLocalScale(Vec3(1.6f, 0.5f, 1.6f));
    looks.Attach(base, looks.UnitBox(), looks.Surface("Piston Base", Vec4(0.25f, 0.27f, 0.3f, 1.0f)));
    core::GameObject& head = scene.CreateObject("Head", &piston.GetTransform());
    // Same height as the first idle key, and the surface below has the idle colour, so the head
    // does not jump when the animator takes over.
    head.GetTransform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    // The colour keys write the material of the renderer on the keyed object itself.
    looks.Attach(head, looks.Mesh("dev-piston-head", [] { return render::MakeRoundedBox(Vec3(1.0f), 0.15f, 3); }),
                 looks.Surface("Piston Head", Vec4(0.45f, 0.55f, 0.70f, 1.0f), 0.6f));
    return *piston.AddComponent<anim::Animator>(&PistonController(system));
}

/// An object under a holder at `position`, played by a clip player (the clip keys positions relative to the holder).
core::GameObject& BuildPlayed(core::Scene& scene, std::string_view name, const Vec3& position,
                              const AnimationClip& clip)
{
    // The holder carries the place on the stage because position keys overwrite the local position
    // of the played object. Without it, the shuttle and the breather would both move about the
    // scene's origin.
    core::GameObject& holder = scene.CreateObject(std::string(name) + " Holder");
    holder.GetTransform().SetPosition(position);
    core::GameObject& played = scene.CreateObject(name, &holder.GetTransform());
    auto& player = *played.AddComponent<anim::Animation>();
    player.AddClip(&clip);
    return played;
}

// Makes the three clips, then one object for each. The clips use an empty path, which addresses
// the object with the player itself. Whatever a clip does not key, such as the shuttle's scale or
// the beacon's position, is set by hand below.
void BuildClipPlayers(core::Scene& scene, const DevLooks& looks, anim::AnimationSystem& system)
{
    const AnimationClip& loop =
        SharedClip(system, "Dev Shuttle Loop", WrapMode::Loop,
                   [](AnimationClip& c)
                   {
                       // Keys round a circle; the last equals the first so the loop has no seam.
                       std::vector<anim::ClipKey> keys;
                       // The bound is inclusive: i = 8 gives a full turn and lands on the point of
                       // i = 0.
                       for (int i = 0; i <= kShuttleKeys; ++i)
                       {
                           const float a = 2.0f * core::kPi * static_cast<float>(i) / static_cast<float>(kShuttleKeys);
                           // The height swings twice per lap between 0.2 and 1.0. For i = 1 the
                           // angle is 45 degrees, so the key at 0.25 s is about (0.78, 1.0, 0.78);
                           // i = 3 gives the low point, 0.2.
                           keys.push_back({0.25f * static_cast<float>(i),
                                           Vec4(std::cos(a) * kShuttleRadius, 0.6f + 0.4f * std::sin(2.0f * a),
                                                std::sin(a) * kShuttleRadius, 0.0f)});
                       }
                       c.AddChannel({.path = "", .property = anim::ClipProperty::LocalPosition, .propertyName = ""},
                                    std::move(keys));
                   });
    const AnimationClip& breathe =
        SharedClip(system, "Dev Breathe PingPong", WrapMode::PingPong,
                   [](AnimationClip& c)
                   {
                       // The position keys below are half of the height keyed here (0.3 for 0.6,
                       // 0.8 for 1.6), so the block grows from the ground instead of sinking into
                       // it. Change both together. Ping-pong plays the 1.2 s back again, so no
                       // closing key is needed.
                       c.AddScaleKeys("", {{0.0f, Vec3(0.6f, 0.6f, 0.6f)}, {1.2f, Vec3(1.3f, 1.6f, 1.3f)}});
                       c.AddPositionKeys("", {{0.0f, Vec3(0.0f, 0.3f, 0.0f)}, {1.2f, Vec3(0.0f, 0.8f, 0.0f)}});
                   });
    const AnimationClip& colours = SharedClip(system, "Dev Beacon Colour", WrapMode::Loop,
                                              [](AnimationClip& c)
                                              {
                                                  // Red comes back at 3 s so that the loop restarts
                                                  // without a jump from blue.
                                                  c.AddColorKeys("", "_Color",
                                                                 {{0.0f, Vec4(0.95f, 0.2f, 0.2f, 1.0f)},
                                                                  {1.0f, Vec4(0.2f, 0.9f, 0.3f, 1.0f)},
                                                                  {2.0f, Vec4(0.25f, 0.4f, 1.0f, 1.0f)},
                                                                  {3.0f, Vec4(0.95f, 0.2f, 0.2f, 1.0f)}});
                                              });

    core::GameObject& shuttle = BuildPlayed(scene, "Shuttle", Vec3(-0.6f, 0.0f, 0.0f), loop);
    shuttle.GetTransform().SetLocalScale(Vec3(0.7f));
    looks.Attach(shuttle, looks.UnitSphere(), looks.Surface("Shuttle", Vec4(0.3f, 0.75f, 0.95f, 1.0f), 0.7f));
    core::GameObject& track = scene.CreateObject("Shuttle Track");
    // Must keep the x and z of the shuttle's holder, since the track is a separate object.
    track.GetTransform().SetPosition(Vec3(-0.6f, 0.02f, 0.0f));
    looks.Attach(track, looks.Mesh("dev-track", [] { return render::MakeTorus(kShuttleRadius, 0.04f, 48, 8); }),
                 looks.Surface("Track", Vec4(0.2f, 0.22f, 0.25f, 1.0f)));

    core::GameObject& breather = BuildPlayed(scene, "Breather", Vec3(2.4f, 0.0f, 0.0f), breathe);
    looks.Attach(breather, looks.UnitBox(), looks.Surface("Breather", Vec4(0.55f, 0.35f, 0.85f, 1.0f), 0.4f));

    core::GameObject& beacon = BuildPlayed(scene, "Beacon", Vec3(5.0f, 0.0f, 0.0f), colours);
    // This offset lasts because the beacon's clip keys colour only. It is half of the cylinder's
    // 1.8 height, so the beacon stands on the ground.
    beacon.GetTransform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));
    looks.Attach(beacon, looks.Mesh("dev-beacon", [] { return render::MakeCylinder(0.45f, 1.8f, 32); }),
                 looks.Surface("Beacon", Vec4(0.95f, 0.2f, 0.2f, 1.0f), 0.8f));
}

} // namespace

// Builds the stage, the animated objects and then the controls, in that order because the switch
// and the status line need the animator that BuildPiston returns.
void BuildAnimationScene(core::Scene& scene)
{
    (void)BuildStage(scene, {.cameraPosition = Vec3(0.5f, 4.5f, -9.5f), .cameraTarget = Vec3(0.5f, 1.0f, 0.0f)});
    auto* system = scene.GetEngine().GetSubsystem<anim::AnimationSystem>();
    // The stage is already built at this point, so without the module the scene still opens, with
    // nothing animated on it.
    if (system == nullptr)
    {
        Log(LogLevel::Error, "anim.no-system", "scene '{}' needs the animation module: add an AnimationSystem first",
            scene.GetName());
        return;
    }
    const DevLooks looks(scene);
    anim::Animator& animator = BuildPiston(scene, looks, *system);
    BuildClipPlayers(scene, looks, *system);

    // The switch sits on the animator's own object, and that object is also the target of the
    // button's binding below.
    auto& toggler = *animator.GetGameObject().AddComponent<AnimatorSwitch>();
    toggler.animator = &animator;

    const Overlay overlay = CreateOverlay(scene, "Animation: state machine and clips",
                                          "Space or the button flips \"Active\". Left: animator. Then a looping clip, "
                                          "a ping-pong clip and an animated material colour.");
    // Without a canvas only the button is left out; the animated objects are already in place.
    if (overlay.canvas != nullptr)
    {
        ui::Button& button =
            CreateDevButton(*overlay.canvas, "Toggle Active",
                            ui::Anchored({0.5f, 0.0f}, {0.0f, 40.0f}, {260.0f, 56.0f}), "Toggle Active");
        // The operation is looked up by text, so renaming the script or its method means changing
        // this string too; the compiler will not notice.
        button.GetOnClick().AddBinding(
            {.target = &toggler.GetGameObject(), .operation = "AnimatorSwitch.Toggle", .argument = {}});
    }
    // The callback outlives this function, so it holds a Ref and tests it on each call; once the
    // animator is gone the status is empty text.
    FollowStatus(overlay,
                 [a = core::Ref<anim::Animator>(&animator)]
                 {
                     if (!a)
                     {
                         return std::string();
                     }
                     // Reads, for example, "State: Idle   Active = false".
                     return fmt::format("State: {}{}   Active = {}", a->GetCurrentStateName(),
                                        a->IsInTransition() ? " (cross-fading)" : "", a->GetBool("Active"));
                 });
}

} // namespace sf::scenes::dev
