/*
 * Builds a scene from plain boxes, spheres and capsules in which a camera flies over a course and
 * a creature then runs it, past checkpoints, obstacles and dummies. DemonstrationBuilder lives
 * only for one Build call, which lays out the stage, course, creature, door, dummies and camera
 * path in turn; afterwards the attached scripts and animators carry the action. Clips and
 * controllers are kept by name in the animation system and shared by later loads, while materials
 * are handed to a SceneMaterials component of the scene. Clips reach the parts they turn by object
 * name, so the names in the two must agree.
 */
#include "scenes/demonstration_scene.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "props/door_script.h"
#include "props/dummy_controller.h"
#include "props/props_classes.h"
#include "props/scene_controller_script.h"
#include "props/spline_interpolator.h"
#include "props/spline_node.h"
#include "props/takingvalues.h"
#include "props/tyrannosaurus_controller.h"
#include "scenes/dev/scenarios/dev_stage.h"
#include "scenes/scene_materials.h"

#include <fmt/format.h>

#include <string>

namespace sf::scenes
{
namespace
{

using anim::AnimationClip;
using anim::ParameterType;
using core::Vec3;
using core::Vec4;
using dev::DevLooks;

// The course runs along +z from the door; its centre line is x = 0.
constexpr float kCourseLength = 360.0f;
// The free space between the side walls runs from x = -9 to 9. The checkpoints and the door leaves
// take their widths from this value too.
constexpr float kCourseHalfWidth = 9.0f;
// The course starts at the door, so with a length of 360 it ends at z = 370. The checkpoints,
// obstacles and dummies have z values of their own and don't follow a change made here.
constexpr float kDoorZ = 10.0f;
constexpr float kCameraFlightSeconds = 9.0f;
// A dummy's stride at full "Forward", metres per second: a running dummy (1) stays well below the slowing
// creature (2 at the least), so it is caught.
constexpr float kDummyStride = 1.0f;

// What the animator's root motion would do for a dummy: carry it along its forward axis by its gait.
class DummyStride final : public core::Script
{
    SF_CLASS(DummyStride, core::Script)

  protected:
    void Update() override
    {
        // A caught dummy hangs from the creature's head and goes where it goes.
        auto* animator = GetGameObject().GetComponent<anim::Animator>();
        // Dummies are built without a parent, so having one is what marks a dummy as caught.
        // Grouping them under a common object would therefore stop them all. At "Forward" 0.5 and
        // a frame of 0.02 s the step is 0.01 m.
        if (animator != nullptr && GetTransform().GetParent() == nullptr)
        {
            GetTransform().Translate(
                core::Vec3(0.0f, 0.0f, animator->GetFloat("Forward") * kDummyStride * Time().deltaTime));
        }
    }
};

SF_DEFINE_CLASS(DummyStride)

void DummyStride::Describe(Builder& /*c*/) {}

// The clip of that name, filled by `fill` the first time (the animation assets outlive scene loads).
template <typename Fill>
const AnimationClip& SharedClip(anim::AnimationSystem& system, std::string_view name, anim::WrapMode wrap,
                                const Fill& fill)
{
    // A clip found by name is returned as it is, with `wrap` and `fill` ignored. Each name must
    // therefore stand for one set of keys, and the reference stays good beyond the scene because
    // the animation system owns the clip.
    if (const AnimationClip* found = system.FindClip(name))
    {
        return *found;
    }
    AnimationClip& clip = system.CreateClip(name, wrap);
    fill(clip);
    return clip;
}

// Serves bools and triggers alike: the controllers below use it with "isMotion" as well as with
// "Attack".
anim::Condition If(std::string_view parameter)
{
    return {.mode = anim::ConditionMode::If, .parameter = std::string(parameter)};
}

// The creature: standing until "isMotion", then a stride whose legs swing, a snap of the jaws on "Attack", and a
// collapse on "isDie".
const anim::AnimatorController& CreatureController(anim::AnimationSystem& system)
{
    // A second load of the scene takes the controller made by the first. Building it again would
    // add a second one under the same name.
    if (const anim::AnimatorController* found = system.FindController("Demo Creature"))
    {
        return *found;
    }
    const AnimationClip& stride = SharedClip(system, "Demo Creature Stride", anim::WrapMode::Loop,
                                             [](AnimationClip& c)
                                             {
                                                 // The first and last keys are equal, so the 0.8 s
                                                 // loop closes without a jerk. "LegL" and "LegR" are
                                                 // the hip joints made in Creature(), and their keys
                                                 // have opposite signs so that one leg swings forward
                                                 // as the other swings back.
                                                 c.AddRotationKeys("LegL", {{0.0f, core::Euler(-25.0f, 0.0f, 0.0f)},
                                                                            {0.4f, core::Euler(25.0f, 0.0f, 0.0f)},
                                                                            {0.8f, core::Euler(-25.0f, 0.0f, 0.0f)}});
                                                 c.AddRotationKeys("LegR", {{0.0f, core::Euler(25.0f, 0.0f, 0.0f)},
                                                                            {0.4f, core::Euler(-25.0f, 0.0f, 0.0f)},
                                                                            {0.8f, core::Euler(25.0f, 0.0f, 0.0f)}});
                                             });
    const AnimationClip& bite = SharedClip(system, "Demo Creature Bite", anim::WrapMode::Once,
                                           [](AnimationClip& c)
                                           {
                                               // The head dips 25 degrees by 0.25 s and is level
                                               // again at 0.6 s, so the blend back to the stride
                                               // starts from the rest pose. Skull and jaw are
                                               // children of "head" and turn with it.
                                               c.AddRotationKeys("head", {{0.0f, core::QuatIdentity()},
                                                                          {0.25f, core::Euler(25.0f, 0.0f, 0.0f)},
                                                                          {0.6f, core::QuatIdentity()}});
                                           });
    const AnimationClip& fall = SharedClip(
        system, "Demo Creature Fall", anim::WrapMode::ClampForever,
        [](AnimationClip& c) {
            // Tips the body about its long axis. ClampForever holds the last key, so the creature
            // stays down once the 1.2 s are over.
            c.AddRotationKeys("Body", {{0.0f, core::QuatIdentity()}, {1.2f, core::Euler(0.0f, 0.0f, 80.0f)}});
        });
    anim::AnimatorController& controller = system.CreateController("Demo Creature");
    for (const char* name : {"Horz", "Vert"})
    {
        controller.AddParameter(name, ParameterType::Float);
    }
    for (const char* name : {"isMotion", "isJump", "isSteal", "isDie"})
    {
        controller.AddParameter(name, ParameterType::Bool);
    }
    controller.AddParameter("Attack", ParameterType::Trigger);
    const anim::StateId idle = controller.AddState("Idle");
    const anim::StateId run = controller.AddState("Run", {.clip = &stride});
    const anim::StateId attack = controller.AddState("Attack", {.clip = &bite});
    const anim::StateId die = controller.AddState("Die", {.clip = &fall});
    // "Attack" leads out of Run only, so a snap of the jaws needs the creature to be in motion
    // first.
    controller.AddTransition(idle, run, {.conditions = {If("isMotion")}, .duration = 0.2f});
    controller.AddTransition(run, attack, {.conditions = {If("Attack")}, .duration = 0.1f});
    // Has no condition: the exit time alone ends the bite and returns to the stride, so no script
    // has to report that it is over.
    controller.AddTransition(attack, run, {.conditions = {}, .hasExitTime = true, .exitTime = 1.0f, .duration = 0.1f});
    // Taken from any state, so that death also cuts into a bite or a stand. No transition leads
    // out of Die.
    controller.AddAnyStateTransition(die, {.conditions = {If("isDie")}, .duration = 0.2f});
    return controller;
}

// The door: shut until "openDoor", then it swings open and, once open, starts the demonstration.
const anim::AnimatorController& DoorController(anim::AnimationSystem& system)
{
    if (const anim::AnimatorController* found = system.FindController("Demo Door"))
    {
        return *found;
    }
    const AnimationClip& opening = SharedClip(
        system, "Demo Door Opening", anim::WrapMode::ClampForever,
        [](AnimationClip& c)
        {
            // The leaves mirror each other about the centre line, so their angles need opposite
            // signs for both to swing the same way along the course. "Left" and "Right" are the
            // hinge objects made in Door().
            c.AddRotationKeys("Left", {{0.0f, core::QuatIdentity()}, {1.6f, core::Euler(0.0f, -105.0f, 0.0f)}});
            c.AddRotationKeys("Right", {{0.0f, core::QuatIdentity()}, {1.6f, core::Euler(0.0f, 105.0f, 0.0f)}});
            // Fires 1.0 s into the 1.6 s swing, while the leaves are still turning. It belongs to
            // the clip, so it comes only when the door is really opened through "openDoor".
            c.AddEvent(1.0f, "StartDemonstration");
        });
    anim::AnimatorController& controller = system.CreateController("Demo Door");
    controller.AddParameter("openDoor", ParameterType::Trigger);
    const anim::StateId shut = controller.AddState("Shut");
    const anim::StateId open = controller.AddState("Open", {.clip = &opening});
    // There is no way back to Shut, and the clip holds its last key: an opened door stays open for
    // the rest of the scene.
    controller.AddTransition(shut, open, {.conditions = {If("openDoor")}});
    return controller;
}

// A dummy's gait: the stride script reads "Forward"; a walking figure sways.
const anim::AnimatorController& DummyGait(anim::AnimationSystem& system)
{
    if (const anim::AnimatorController* found = system.FindController("Demo Dummy"))
    {
        return *found;
    }
    anim::AnimatorController& controller = system.CreateController("Demo Dummy");
    // The state has no clip, so the animator serves here as the place where "Forward" is kept.
    // DummyStride reads it back every frame under the same name, and while it is 0 the dummy
    // stands still.
    controller.AddParameter("Forward", ParameterType::Float);
    (void)controller.AddState("Move");
    return controller;
}

class DemonstrationBuilder
{
  public:
    // The animation system is dereferenced without a test, so the engine must have it before the
    // scene is built. The SceneMaterials component is made here, ahead of all the building steps,
    // because each of them passes materials to Keep.
    explicit DemonstrationBuilder(core::Scene& scene)
        : m_scene(scene), m_looks(scene), m_animation(*scene.GetEngine().GetSubsystem<anim::AnimationSystem>()),
          m_materials(scene.CreateObject("Materials").AddComponent<SceneMaterials>())
    {
    }

    void Build()
    {
        const dev::Stage stage = dev::BuildStage(m_scene, {.cameraPosition = Vec3(60.0f, 40.0f, 160.0f),
                                                           .cameraTarget = Vec3(0.0f, 0.0f, 120.0f),
                                                           .fieldOfViewDeg = 60.0f,
                                                           .groundSize = kCourseLength + 140.0f});
        // Under the course rather than round the origin: the navigation mesh covers the ground, and a ground twice
        // the course's length would need more tiles than it may have.
        core::Transform& ground = stage.ground->GetTransform();
        // The centre moves to z = 10 + 180 = 190. With a size of 360 + 140 = 500 the ground then
        // reaches from z = -60 to 440, past the creature's start at 0 and the course's end at 370.
        ground.SetPosition(ground.GetPosition() + Vec3(0.0f, 0.0f, kDoorZ + kCourseLength * 0.5f));
        core::GameObject& controller = m_scene.CreateObject("GameController");
        controller.SetTag("GameController");
        controller.AddComponent<props::SceneControllerScript>();
        controller.AddComponent<props::Takingvalues>();
        Course();
        Creature();
        Door();
        Dummies();
        CameraPath(*stage.camera);
        m_overlay = dev::CreateOverlay(m_scene, "Demonstration",
                                       "The camera flies the course, then rides the creature through it.");
        // The callback outlives this builder, so it captures the controller object, which belongs
        // to the scene, and nothing through `this`. It uses the component without a test because
        // Build has just added it to that object.
        dev::FollowStatus(m_overlay,
                          [&controller = controller]
                          {
                              const auto* scene = controller.GetComponent<props::SceneControllerScript>();
                              return scene->currentSceneState == props::SceneState::Motion
                                         ? std::string("Motion")
                                         : std::string("Camera flight");
                          });
    }

  private:
    // A static box of `size` standing on the ground at `foot`, tagged, drawn in `look`.
    core::GameObject& Block(std::string_view name, std::string_view tag, const Vec3& foot, const Vec3& size,
                            render::MaterialHandle look, bool trigger = false)
    {
        core::GameObject& block = m_scene.CreateObject(std::string(name));
        block.SetTag(tag);
        // Callers give the point on the ground and the box is lifted by half its height: a
        // construction 1.2 high has its centre at y = 0.6. The block itself keeps scale 1, so the
        // collider takes its size in metres and only the drawn child is scaled.
        block.GetTransform().SetPosition(foot + Vec3(0.0f, size.y * 0.5f, 0.0f));
        auto* box = block.AddComponent<physics::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        Part(block, "Look", Vec3(0.0f), size, m_looks.UnitBox(), look);
        return block;
    }

    // A drawn child of `parent`: a unit mesh scaled to `size` at a local position.
    core::GameObject& Part(core::GameObject& parent, std::string_view name, const Vec3& at, const Vec3& size,
                           render::MeshHandle mesh, render::MaterialHandle look)
    {
        // The scale would pass on to anything hung below the part, stretching it. Parts that carry
        // others are therefore made with a size of 1, and the visible boxes are added as their
        // children.
        core::GameObject& part = m_scene.CreateObject(std::string(name), &parent.GetTransform());
        part.GetTransform().SetLocalPosition(at);
        part.GetTransform().SetLocalScale(size);
        // Null handles give a bare joint that draws nothing, as used for the body, head, legs and
        // hinges. Block passes a null look for the invisible checkpoints in the same way.
        if (!mesh.IsNull() && !look.IsNull())
        {
            m_looks.Attach(part, mesh, look);
        }
        return part;
    }

    // Side walls, the checkpoints, the walls to veer from and the constructions to jump.
    void Course()
    {
        const render::MaterialHandle stone = Keep(m_looks.Surface("Demo Stone", Vec4(0.55f, 0.52f, 0.47f, 1.0f)));
        const render::MaterialHandle brick = Keep(m_looks.Surface("Demo Brick", Vec4(0.62f, 0.30f, 0.22f, 1.0f)));
        const render::MaterialHandle crate = Keep(m_looks.Surface("Demo Crate", Vec4(0.70f, 0.55f, 0.28f, 1.0f)));
        const render::MaterialHandle marker = Keep(m_looks.Glow("Demo Checkpoint", Vec4(0.3f, 0.9f, 0.5f, 1.0f)));
        // Each wall is 1 m thick and centred at 9 + 0.5, so its inner face lies exactly at 9, and
        // it runs from z = 10 to 370.
        for (const float side : {-1.0f, 1.0f})
        {
            (void)Block(side < 0.0f ? "CourseWallLeft" : "CourseWallRight", "Untagged",
                        Vec3(side * (kCourseHalfWidth + 0.5f), 0.0f, kDoorZ + kCourseLength * 0.5f),
                        Vec3(1.0f, 4.0f, kCourseLength), stone);
        }
        struct Mark
        {
            const char* name;
            float z;
        };
        // Each gate spans the full 18 m between the walls, so a creature that has veered aside
        // still passes through it. A gate is 3 m high with its centre at y = 1.5, so the 0.04 m
        // stripe at -1.48 lies from y = 0 to 0.04. The walk gate has to stay behind the wall at
        // 135 and the steal gate before the dummy at 315.
        for (const Mark& mark :
             {Mark{"CheckPoint_Run", 30.0f}, Mark{"CheckPoint_Walk", 170.0f}, Mark{"CheckPoint_Steal", 295.0f}})
        {
            // An invisible gate, marked by a stripe on the ground.
            core::GameObject& gate = Block(mark.name, "checkPoint", Vec3(0.0f, 0.0f, mark.z),
                                           Vec3(2.0f * kCourseHalfWidth, 3.0f, 1.0f), {}, true);
            (void)Part(gate, "Stripe", Vec3(0.0f, -1.48f, 0.0f), Vec3(2.0f * kCourseHalfWidth, 0.04f, 1.0f),
                       m_looks.UnitBox(), marker);
        }
        // The wall reaches over the centre line from the left: the creature veers right, slides along the course's
        // side and is put back on the line by the walk checkpoint.
        (void)Block("Wall", "Wall", Vec3(-4.25f, 0.0f, 135.0f), Vec3(9.5f, 3.0f, 1.0f), brick);
        // Both lie across the centre line from x = -2.5 to 2.5, before the wall that covers x = -9
        // to 0.5 further on. They are solid, so a creature that doesn't jump runs into them.
        for (const float z : {60.0f, 100.0f})
        {
            (void)Block("Construction", "Construction", Vec3(0.0f, 0.0f, z), Vec3(5.0f, 1.2f, 1.2f), crate);
        }
    }

    // The creature's origin is at its feet, 10 m before the door, and all parts are placed from
    // there. Physics knows it only as one upright capsule: the drawn parts have no colliders, so
    // the head and tail pass through whatever they meet.
    void Creature()
    {
        const render::MaterialHandle hide = Keep(m_looks.Surface("Demo Hide", Vec4(0.30f, 0.42f, 0.24f, 1.0f), 0.4f));
        const render::MaterialHandle teeth = Keep(m_looks.Surface("Demo Teeth", Vec4(0.92f, 0.90f, 0.82f, 1.0f)));
        core::GameObject& creature = m_scene.CreateObject("Tyrannosaurus");
        creature.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 0.0f));
        auto* body = creature.AddComponent<physics::Rigidbody>();
        body->SetMass(600.0f);
        // A capsule this tall and narrow would topple at the first knock; with rotation frozen,
        // contacts can shift it but not turn it.
        body->SetConstraints(physics::Constraints::FreezeRotation);
        // The script rewrites the forward speed every step but never the sideways one: drag lets a veer die out.
        body->SetDrag(1.0f);
        // With a height of 3.4 and its centre at 1.7 the capsule ends at y = 0, level with the
        // origin. Its friction of 0 is combined by the minimum, so the ground's own friction can't
        // bring any back.
        auto* capsule = creature.AddComponent<physics::CapsuleCollider>();
        capsule->SetRadius(0.9f);
        capsule->SetHeight(3.4f);
        capsule->SetCenter(Vec3(0.0f, 1.7f, 0.0f));
        // The creature sets its own speed: its feet must not drag on the ground.
        capsule->SetMaterial({.friction = 0.0f, .frictionCombine = physics::CombineMode::Minimum});
        creature.AddComponent<anim::Animator>(&CreatureController(m_animation));
        creature.AddComponent<props::TyrannosaurusController>();

        // A joint without a mesh, named for the fall clip: torso and tail hang from it and tip
        // over with it.
        core::GameObject& torso = Part(creature, "Body", Vec3(0.0f, 2.4f, 0.0f), Vec3(1.0f), {}, {});
        (void)Part(torso, "Torso", Vec3(0.0f), Vec3(1.6f, 1.6f, 3.2f), m_looks.UnitBox(), hide);
        (void)Part(torso, "Tail", Vec3(0.0f, 0.2f, -2.8f), Vec3(0.7f, 0.7f, 3.0f), m_looks.UnitBox(), hide);
        // The joint for the bite clip, at the neck rather than in the middle of the skull, so that
        // the head swings from its back end. The skull reaches from z = 1.7 to 3.5, well ahead of
        // the 0.9 m capsule.
        core::GameObject& head = Part(creature, "head", Vec3(0.0f, 3.6f, 2.0f), Vec3(1.0f), {}, {});
        (void)Part(head, "Skull", Vec3(0.0f, 0.0f, 0.6f), Vec3(1.1f, 1.0f, 1.8f), m_looks.UnitBox(), hide);
        (void)Part(head, "Jaw", Vec3(0.0f, -0.55f, 0.6f), Vec3(1.0f, 0.18f, 1.6f), m_looks.UnitBox(), teeth);
        for (const float side : {-1.0f, 1.0f})
        {
            // The joint sits at hip height, y = 2, and the 2 m thigh hangs with its centre 1 m
            // below, so the foot just touches the ground and the stride clip swings the leg from
            // the hip.
            core::GameObject& leg =
                Part(creature, side < 0.0f ? "LegL" : "LegR", Vec3(side * 0.6f, 2.0f, 0.0f), Vec3(1.0f), {}, {});
            (void)Part(leg, "Thigh", Vec3(0.0f, -1.0f, 0.0f), Vec3(0.5f, 2.0f, 0.6f), m_looks.UnitBox(), hide);
        }
    }

    void Door()
    {
        const render::MaterialHandle steel = Keep(m_looks.Surface("Demo Door", Vec4(0.36f, 0.38f, 0.42f, 1.0f), 0.7f));
        core::GameObject& door = m_scene.CreateObject("Door");
        door.GetTransform().SetPosition(Vec3(0.0f, 0.0f, kDoorZ));
        door.AddComponent<anim::Animator>(&DoorController(m_animation));
        door.AddComponent<props::DoorScript>();
        // Two leaves hinged at the course walls, each half the opening wide.
        for (const float side : {-1.0f, 1.0f})
        {
            // The hinge stands at the wall and the leaf's centre is moved half its width back
            // towards the middle: on the right, hinge 9 and offset -4.5 make a leaf from x = 0 to
            // 9. Turning the hinge then swings the leaf about its outer edge. The leaves are only
            // drawn and have no collider.
            core::GameObject& hinge = Part(door, side < 0.0f ? "Left" : "Right",
                                           Vec3(side * kCourseHalfWidth, 0.0f, 0.0f), Vec3(1.0f), {}, {});
            (void)Part(hinge, "Leaf", Vec3(-side * kCourseHalfWidth * 0.5f, 2.5f, 0.0f),
                       Vec3(kCourseHalfWidth, 5.0f, 0.3f), m_looks.UnitBox(), steel);
        }
    }

    void Dummies()
    {
        struct Figure
        {
            const char* tag;
            float z;
            bool canWalk;
            Vec4 colour;
        };
        // Set out in the order the creature meets them: the walking one just past the walk
        // checkpoint at 170, a standing one, then the dangerous one past the steal checkpoint at
        // 295. As they share a name, the tag is what tells the dangerous one apart.
        const Figure figures[] = {
            {"Dummy", 185.0f, true, Vec4(0.85f, 0.75f, 0.20f, 1.0f)},
            {"Dummy", 270.0f, false, Vec4(0.80f, 0.45f, 0.15f, 1.0f)},
            {"DangerousDummy", 315.0f, false, Vec4(0.80f, 0.15f, 0.15f, 1.0f)},
        };
        int index = 0;
        for (const Figure& figure : figures)
        {
            // Every figure is named "Dummy": the creature finds the one in its jaws by that name.
            core::GameObject& dummy = m_scene.CreateObject("Dummy");
            dummy.SetTag(figure.tag);
            dummy.GetTransform().SetPosition(Vec3(0.0f, 0.0f, figure.z));
            auto* capsule = dummy.AddComponent<physics::CapsuleCollider>();
            capsule->SetRadius(0.45f);
            capsule->SetHeight(1.8f);
            capsule->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
            // As a trigger the capsule reports the creature's touch without blocking it, so the
            // creature isn't stopped by a dummy it runs into.
            capsule->SetTrigger(true);
            dummy.AddComponent<anim::Animator>(&DummyGait(m_animation));
            dummy.AddComponent<DummyStride>();
            auto* script = dummy.AddComponent<props::DummyController>();
            script->canWalk = figure.canWalk;
            (void)Part(dummy, "Figure", Vec3(0.0f, 0.9f, 0.0f), Vec3(0.8f, 1.8f, 0.8f), m_looks.UnitCapsule(),
                       Keep(m_looks.Surface(fmt::format("Demo Dummy {}", index), figure.colour)));

            // A child of the dummy, so the light stays over its head when it walks or is carried
            // off. The script is given the light itself, not the object that holds it.
            core::GameObject& lamp = m_scene.CreateObject("DummyLight", &dummy.GetTransform());
            lamp.GetTransform().SetLocalPosition(Vec3(0.0f, 2.4f, 0.0f));
            auto* light = lamp.AddComponent<render::Light>(render::LightType::Point);
            light->SetColor(Vec3(figure.colour));
            light->SetRange(6.0f);
            script->m_Light = light;

            // Made without a parent, unlike the lamp, so it doesn't move with the dummy and isn't
            // switched off along with it. The figure's index goes into the material names to give
            // each figure its own.
            core::GameObject& blast = m_scene.CreateObject("Explosion");
            (void)Part(blast, "Fireball", Vec3(0.0f), Vec3(2.5f), m_looks.UnitSphere(),
                       Keep(m_looks.Glow(fmt::format("Demo Blast {}", index), Vec4(1.0f, 0.55f, 0.1f, 0.8f))));
            blast.AddComponent<render::Light>(render::LightType::Point)->SetColor(Vec3(1.0f, 0.6f, 0.2f));
            // Switched off once it is complete, so that neither fireball nor light shows at the
            // start; the dummy's script holds the reference through which it can be switched on.
            blast.SetActive(false);
            script->explosion = &blast;
            ++index;
        }
    }

    // The overview flight: high over the course's far end, sweeping back along it, down to behind the creature.
    void CameraPath(core::GameObject& camera)
    {
        core::GameObject& path = m_scene.CreateObject("CameraPath");
        struct Node
        {
            Vec3 at;
            Vec3 lookAt;
            float breakSeconds;
        };
        // The first node repeats the view the stage was built with, so the picture doesn't jump as
        // the flight begins. The last one looks from 9 m behind the creature's start, 7 m up,
        // towards a point ahead of it.
        const Node nodes[] = {
            {Vec3(60.0f, 40.0f, 160.0f), Vec3(0.0f, 0.0f, 120.0f), 1.0f},
            {Vec3(25.0f, 25.0f, 320.0f), Vec3(0.0f, 0.0f, 250.0f), 0.0f},
            {Vec3(-25.0f, 18.0f, 120.0f), Vec3(0.0f, 0.0f, 60.0f), 0.0f},
            {Vec3(0.0f, 7.0f, -9.0f), Vec3(0.0f, 3.0f, 6.0f), 0.5f},
        };
        int index = 0;
        for (const Node& node : nodes)
        {
            core::GameObject& mark = m_scene.CreateObject(fmt::format("Node{}", index), &path.GetTransform());
            mark.GetTransform().SetPosition(node.at);
            // The direction is worked out from where the node stands, so the position has to be
            // set first.
            mark.GetTransform().LookAt(node.lookAt);
            auto* properties = mark.AddComponent<props::SplineNodeProperties>();
            properties->BreakTime = node.breakSeconds;
            properties->Name = mark.GetName();
            ++index;
        }
        // Puts the camera on the first node before the flight is started, and only after all nodes
        // exist, since the path is collected from the children present at that moment.
        camera.GetTransform().SetPosition(nodes[0].at);
        camera.GetTransform().LookAt(nodes[0].lookAt);
        camera.AddComponent<props::SplineInterpolator>()->StartInterpolation(
            props::CollectSplineNodes(path.GetTransform(), kCameraFlightSeconds), false);
    }

    // The scene's materials go with it: the asset cache outlives scenes.
    render::MaterialHandle Keep(render::MaterialHandle material)
    {
        // Null handles are passed through without being recorded. Returning the handle lets a
        // caller wrap the creation of a material and use it in the same expression.
        if (!material.IsNull())
        {
            m_materials->Add(material);
        }
        return material;
    }

    core::Scene& m_scene;
    DevLooks m_looks;
    anim::AnimationSystem& m_animation;
    // Belongs to the "Materials" object of the scene, not to the builder, so the materials stay in
    // use after the builder is gone.
    SceneMaterials* m_materials = nullptr;
    dev::Overlay m_overlay;
};

} // namespace

void RegisterDemonstration(core::Engine& engine)
{
    // The classes are touched before the scene is registered, so they are known by the time a
    // build adds them. DummyStride needs its own line because it is local to this file and the
    // props registration can't reach it.
    props::RegisterPropsClasses();
    (void)DummyStride::StaticClass();
    // Each load runs this with a new builder and captures nothing, so no state passes from one
    // load to the next except the named assets in the engine's own systems.
    engine.RegisterScene(std::string(kDemonstrationScene),
                         [](core::SceneBuild& build) { DemonstrationBuilder(build.GetScene()).Build(); });
}

} // namespace sf::scenes
