/*
 * Builds the player's five forms (robot, car, bike, helicopter, plane) and the props shown while
 * one changes into another, all from meshes made in code. BuildPlayerForms picks the colours from
 * the saved robot choice, then calls one FormBuilder for each piece; its methods share the scene,
 * the painter, the animation system and the trim. Meshes, clips and controllers are registered
 * under names and reused by name, so a name must stand for one shape or motion. Order counts: the
 * change rig borrows meshes that the car and the animated robot make before it. Every form and
 * prop is handed back inactive.
 */
#include "scenes/player_forms.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_sound.h"
#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"
#include "engine/render/mesh_builder.h"
#include "platform/minimap.h"
#include "platform/vehicle_controller.h"
#include "player/engine_sound_driver.h"
#include "player/joy_stick_handler.h"
#include "player/robo_transform_controler_kr41.h"
#include "player/robot_material.h"
#include "player/thrust_controllers.h"
#include "player/tranformationplayer.h"
#include "scenes/footstep_sync.h"
#include "scenes/model_painter.h"
#include "scenes/robot_stride.h"
#include "state/level_index.h"

#include <functional>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;
using render::MeshData;

// The logo orange never changes; the showroom variant picks the trim and the accent.
constexpr Vec4 kOrange{0.95f, 0.52f, 0.12f, 1.0f};
constexpr Vec4 kGlass{0.10f, 0.16f, 0.22f, 1.0f};
constexpr Vec4 kLamp{1.0f, 0.95f, 0.75f, 1.0f};
// The two colours that differ between choices: trim for limbs, wheel rims and secondary panels,
// accent for small bright details.
struct Trim
{
    Vec4 trim;
    Vec4 accent;
};
// Indexed by the saved robot choice. BuildPlayerForms checks that choice against a literal 3, so a
// new entry needs that bound raised as well.
constexpr std::array<Trim, 3> kTrims = {{
    {{0.20f, 0.22f, 0.26f, 1.0f}, {0.35f, 0.85f, 1.0f, 1.0f}},
    {{0.88f, 0.90f, 0.93f, 1.0f}, {1.0f, 0.30f, 0.25f, 1.0f}},
    {{0.38f, 0.36f, 0.28f, 1.0f}, {1.0f, 0.85f, 0.20f, 1.0f}},
}};

// Each radius serves both the drawn wheel and the physics wheel, so the tyre that is seen is the
// one that rolls.
constexpr float kCarWheelRadius = 0.42f;
constexpr float kBikeWheelRadius = 0.45f;

// The limbs the walk clips swing; each variant's avatar maps them below its own model.
constexpr std::array<const char*, 4> kLimbs = {"LeftArm", "RightArm", "LeftLeg", "RightLeg"};

// Meshes of one model, each part placed and coloured.
struct Parts
{
    // Add bakes position, turn and colour into this one mesh, so a finished model is a single mesh
    // whose parts cannot move apart. Whatever has to move on its own, such as a limb, a rotor or a
    // wheel, needs its own object and its own Parts.
    MeshData mesh;
    void Add(const MeshData& shape, const Vec3& at, const Vec4& color, const core::Quat& turn = core::QuatIdentity())
    {
        mesh.Append(shape, render::PartMatrix(at, turn), color);
    }
};

MeshData Rounded(float x, float y, float z, float radius)
{
    return render::MakeRoundedBox({x, y, z}, radius, 3);
}

// Makes the forms in one scene. The animation system may be null: spinning parts and the change
// rig then get no animator and RobotController returns null, while the models and physics are
// built as usual. Models have their origin at ground level and face +z.
class FormBuilder
{
  public:
    FormBuilder(core::Scene& scene, render::RenderSystem* render, anim::AnimationSystem* animation, const Trim& trim)
        : m_scene(scene), m_painter(scene, render, "PlayerMaterials"), m_animation(animation), m_trim(trim)
    {
    }

    // Without a parent the object is a root of the scene, and the local position is then its place
    // in the world.
    core::GameObject& Object(std::string_view name, core::GameObject* parent, const Vec3& at = Vec3(0.0f))
    {
        core::GameObject& object = m_scene.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
        object.GetTransform().SetLocalPosition(at);
        return object;
    }

    // The name decides which mesh is used: objects drawn under one name share it, as the car's
    // four wheels do, and the maker matters only while that name has no mesh yet. A part that
    // looks different needs a different name.
    void Draw(core::GameObject& object, const std::string& meshName, const std::function<MeshData()>& make)
    {
        m_painter.Draw(object, meshName, make);
    }

    // A looping spin about the local `axis` (a rotor, a propeller), `turnsPerSecond` full turns.
    void Spin(core::GameObject& object, const std::string& clipName, const Vec3& axis, float turnsPerSecond)
    {
        if (m_animation == nullptr)
        {
            return;
        }
        const anim::AnimatorController& controller =
            Looping(clipName,
                    [&](anim::AnimationClip& clip)
                    {
                        // The turn is cut into thirds because a rotation blends along the shorter
                        // way: 0 and 360 degrees are the same pose, and a step of 180 could go
                        // either way round. At 5 turns per second the period is 0.2 s, with keys
                        // at 0, 0.067, 0.133 and 0.2. The speed must not be zero.
                        const float period = 1.0f / turnsPerSecond;
                        clip.AddRotationKeys("", {{0.0f, core::AngleAxis(0.0f, axis)},
                                                  {period / 3.0f, core::AngleAxis(120.0f, axis)},
                                                  {period * 2.0f / 3.0f, core::AngleAxis(240.0f, axis)},
                                                  {period, core::AngleAxis(360.0f, axis)}});
                    });
        object.AddComponent<anim::Animator>(&controller);
    }

    // Finds or makes a looping controller with a single state. When the name is already known,
    // fill is not called, so a new speed or axis under an old name would have no effect. Needs a
    // non-null animation system, which Spin checks first.
    const anim::AnimatorController& Looping(const std::string& name,
                                            const std::function<void(anim::AnimationClip&)>& fill)
    {
        if (const anim::AnimatorController* found = m_animation->FindController(name))
        {
            return *found;
        }
        anim::AnimationClip& clip = m_animation->CreateClip(name, anim::WrapMode::Loop);
        fill(clip);
        anim::AnimatorController& controller = m_animation->CreateController(name);
        (void)controller.AddState("Loop", {.clip = &clip});
        return controller;
    }

    // The rigid body of a form; a flying form (no gravity) is moved by its stick and never turned by a knock.
    static physics::Rigidbody& Body(core::GameObject& form, float mass, physics::Constraints constraints,
                                    bool gravity = true)
    {
        auto* body = form.AddComponent<physics::Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(gravity);
        body->SetConstraints(constraints);
        // A form without gravity also gets drag, so that any speed its body picks up dies away.
        body->SetDrag(gravity ? 0.0f : 4.0f);
        // Bodies moved by physics are drawn between their steps, so the 50 Hz step never shows as judder; the
        // flying forms are moved every frame by their stick and need none.
        body->SetInterpolate(gravity);
        return *body;
    }

    static void Box(core::GameObject& form, const Vec3& size, const Vec3& centre)
    {
        auto* box = form.AddComponent<physics::BoxCollider>();
        box->SetSize(size);
        box->SetCenter(centre);
    }

    // A nozzle the rockets leave from and a marker on the minimap.
    void Fittings(core::GameObject& form, const Vec3& nozzle, float markerSize)
    {
        (void)Object("rocketnozzle", &form, nozzle);
        // The marker floats 30 above the form on the minimap's own layer, and as a child it
        // follows the form's position and heading.
        core::GameObject& marker = Object(platform::kMinimapMarkerName, &form, Vec3(0.0f, 30.0f, 0.0f));
        marker.SetLayer(platform::kMinimapLayer);
        // The size in tenths is part of the mesh name: the robot and the car, both 2.5, share
        // marker25, while the bike's 2.0 makes marker20. Sizes less than a tenth apart could end
        // up sharing a mesh.
        Draw(marker, "player/marker" + std::to_string(static_cast<int>(markerSize * 10.0f)),
             [&]
             {
                 Parts p;
                 p.Add(render::MakeCone(markerSize, 0.5f, 3), Vec3(0.0f), kOrange);
                 return p.mesh;
             });
    }

    core::GameObject& Robot(const Vec3& start);
    core::GameObject& Car(const Vec3& start);
    core::GameObject& Bike(const Vec3& start);
    core::GameObject& Helicopter(const Vec3& start);
    core::GameObject& Plane(const Vec3& start);
    core::GameObject& AnimatedRobot();
    core::GameObject& TransformationRig();
    std::vector<core::GameObject*> Effects();

  private:
    void RobotVariant(core::GameObject& robot, int variant);
    const anim::AnimatorController* RobotController();
    MeshData Wheel(float radius, float width) const
    {
        return render::MakeWheel({.radius = radius, .width = width, .rimColor = m_trim.trim});
    }

    core::Scene& m_scene;
    ModelPainter m_painter;
    anim::AnimationSystem* m_animation;
    Trim m_trim;
};

// [SECTION] Robot

// Limbs hang from their shoulder or hip, so a turn of the limb object swings it.
void FormBuilder::RobotVariant(core::GameObject& robot, int variant)
{
    // The variant number goes into the mesh names because the build differs from one variant to
    // the next.
    const std::string prefix = "player/robot" + std::to_string(variant) + "/";
    // Scales widths and depths but no heights: variant 0 keeps 1.0, variant 1 is slimmer and
    // variant 2 broader, with a torso 1.3 * 1.25 = 1.625 wide. Hips and shoulders stay at the same
    // height, so one set of clips and one capsule serve all three.
    const float bulk = variant == 2 ? 1.25f : (variant == 1 ? 0.85f : 1.0f);
    core::GameObject& model = Object("Variant" + std::to_string(variant), &robot);
    Draw(model, prefix + "torso",
         [&]
         {
             Parts p;
             p.Add(Rounded(1.3f * bulk, 1.3f, 0.8f * bulk, 0.15f), Vec3(0.0f, 2.25f, 0.0f), kOrange);
             p.Add(Rounded(0.9f * bulk, 0.45f, 0.6f, 0.08f), Vec3(0.0f, 1.4f, 0.0f), m_trim.trim);
             p.Add(Rounded(0.6f, 0.55f, 0.6f, 0.12f), Vec3(0.0f, 3.2f, 0.0f), kOrange);
             p.Add(render::MakeBox({0.5f, 0.12f, 0.06f}), Vec3(0.0f, 3.25f, 0.31f), m_trim.accent);
             p.Add(Rounded(0.5f, 0.18f, 0.12f, 0.04f), Vec3(0.0f, 2.45f, 0.42f * bulk), m_trim.accent);
             return p.mesh;
         });
    for (const float side : {-1.0f, 1.0f})
    {
        const bool left = side < 0.0f;
        // The object sits at the shoulder, 2.8 up, and its parts lie below its origin. The object
        // names must be those in kLimbs, or the avatar paths built in Robot would lead nowhere.
        core::GameObject& arm = Object(left ? "LeftArm" : "RightArm", &model, Vec3(side * 0.95f * bulk, 2.8f, 0.0f));
        Draw(arm, prefix + "arm",
             [&]
             {
                 Parts p;
                 p.Add(Rounded(0.55f, 0.5f, 0.7f, 0.1f), Vec3(0.0f, -0.1f, 0.0f), kOrange);
                 p.Add(Rounded(0.3f, 1.2f, 0.32f, 0.08f), Vec3(0.0f, -0.95f, 0.0f), m_trim.trim);
                 p.Add(Rounded(0.38f, 0.3f, 0.38f, 0.08f), Vec3(0.0f, -1.65f, 0.0f), kOrange);
                 return p.mesh;
             });
        // The hip is 1.4 up; the foot is centred 1.3 below it and is 0.2 high, so its sole lies at
        // 1.4 - 1.3 - 0.1 = 0, on the ground.
        core::GameObject& leg = Object(left ? "LeftLeg" : "RightLeg", &model, Vec3(side * 0.36f * bulk, 1.4f, 0.0f));
        Draw(leg, prefix + "leg",
             [&]
             {
                 Parts p;
                 p.Add(Rounded(0.45f * bulk, 1.3f, 0.5f, 0.1f), Vec3(0.0f, -0.7f, 0.0f), m_trim.trim);
                 p.Add(Rounded(0.55f * bulk, 0.2f, 0.75f, 0.06f), Vec3(0.0f, -1.3f, 0.1f), kOrange);
                 return p.mesh;
             });
    }
    // All variants start hidden, since they stand in the same place and only one is to be seen.
    model.SetActive(false);
}

// Idle sways the arms a little; Walk swings arms and legs against each other; Fire raises the right arm.
const anim::AnimatorController* FormBuilder::RobotController()
{
    if (m_animation == nullptr)
    {
        return nullptr;
    }
    // The controller outlives this builder under its name, so a later robot takes it as it is and
    // the clips are made once.
    if (const anim::AnimatorController* found = m_animation->FindController("Player Robot"))
    {
        return found;
    }
    // Swings a limb about its x axis and back. The phase is only compared with 0: any other value
    // mirrors the swing and does not shift it. The left leg goes from 28 degrees at 0 s to -28 at
    // 0.45 and back to 28 at 0.9, while the right leg does the reverse. First and last key are
    // equal, so the loop closes without a jump.
    auto swing = [](anim::AnimationClip& clip, const char* limb, float degrees, float period, float phase)
    {
        const float sign = phase == 0.0f ? 1.0f : -1.0f;
        clip.AddRotationKeys(limb, {{0.0f, core::Euler(sign * degrees, 0.0f, 0.0f)},
                                    {period * 0.5f, core::Euler(-sign * degrees, 0.0f, 0.0f)},
                                    {period, core::Euler(sign * degrees, 0.0f, 0.0f)}});
    };
    anim::AnimationClip& idle = m_animation->CreateClip("Player Robot Idle", anim::WrapMode::Loop);
    swing(idle, "LeftArm", 4.0f, 3.0f, 0.0f);
    swing(idle, "RightArm", 4.0f, 3.0f, 1.0f);
    anim::AnimationClip& walk = m_animation->CreateClip("Player Robot Walk", anim::WrapMode::Loop);
    swing(walk, "LeftLeg", 28.0f, 0.9f, 0.0f);
    swing(walk, "RightLeg", 28.0f, 0.9f, 1.0f);
    // Each arm takes the opposite phase to the leg on its own side, as in a natural walk.
    swing(walk, "LeftArm", 24.0f, 0.9f, 1.0f);
    swing(walk, "RightArm", 24.0f, 0.9f, 0.0f);
    anim::AnimationClip& fire = m_animation->CreateClip("Player Robot Fire", anim::WrapMode::Once);
    // The arm is up within 0.15 s, nearly level and pointing forward, stays there until 0.6 and is
    // down again at 0.8. The first and last keys are the rest pose, so the state can be entered
    // and left without a kink.
    fire.AddRotationKeys("RightArm", {{0.0f, core::QuatIdentity()},
                                      {0.15f, core::Euler(-85.0f, 0.0f, 0.0f)},
                                      {0.6f, core::Euler(-85.0f, 0.0f, 0.0f)},
                                      {0.8f, core::QuatIdentity()}});

    anim::AnimatorController& controller = m_animation->CreateController("Player Robot");
    controller.AddParameter("flymode", anim::ParameterType::Bool);
    controller.AddParameter("horizontal", anim::ParameterType::Float);
    controller.AddParameter("vertical", anim::ParameterType::Float);
    controller.AddParameter("fireplay", anim::ParameterType::Trigger);
    const anim::StateId idleState = controller.AddState("Idle", {.clip = &idle});
    const anim::StateId walkState = controller.AddState("Walk", {.clip = &walk});
    const anim::StateId fireState = controller.AddState("Fire", {.clip = &fire});
    // Walking whenever the stick is pushed along either axis, either way.
    for (const char* axis : {"vertical", "horizontal"})
    {
        // Each direction needs a transition of its own, because the conditions inside one
        // transition must all hold together. A stick at horizontal -0.5 and vertical 0 sets off
        // the "less than -0.1" one of the horizontal axis alone.
        controller.AddTransition(
            idleState, walkState,
            {.conditions = {{.mode = anim::ConditionMode::Greater, .parameter = axis, .threshold = 0.1f}},
             .duration = 0.2f});
        controller.AddTransition(
            idleState, walkState,
            {.conditions = {{.mode = anim::ConditionMode::Less, .parameter = axis, .threshold = -0.1f}},
             .duration = 0.2f});
    }
    // The reverse test fits in one transition, as here all four limits must hold: both axes have
    // to be within 0.1 of the centre. With vertical at 0 but horizontal at 0.5 the robot keeps
    // walking.
    controller.AddTransition(
        walkState, idleState,
        {.conditions = {{.mode = anim::ConditionMode::Less, .parameter = "vertical", .threshold = 0.1f},
                        {.mode = anim::ConditionMode::Greater, .parameter = "vertical", .threshold = -0.1f},
                        {.mode = anim::ConditionMode::Less, .parameter = "horizontal", .threshold = 0.1f},
                        {.mode = anim::ConditionMode::Greater, .parameter = "horizontal", .threshold = -0.1f}},
         .duration = 0.25f});
    // Firing can cut in from standing or walking, with a short blend so that the arm reacts at
    // once.
    controller.AddAnyStateTransition(
        fireState, {.conditions = {{.mode = anim::ConditionMode::If, .parameter = "fireplay"}}, .duration = 0.05f});
    // No condition here: the state is left on its exit time alone. It goes back to Idle, from
    // where a stick still pushed leads on to Walk.
    controller.AddTransition(fireState, idleState,
                             {.conditions = {}, .hasExitTime = true, .exitTime = 1.0f, .duration = 0.1f});
    return &controller;
}

// Builds one body with three models below it. Movement, sound, collider and animator sit on the
// parent, so changing the variant means showing another model and using the avatar that goes with
// it.
core::GameObject& FormBuilder::Robot(const Vec3& start)
{
    core::GameObject& robot = Object("robot", nullptr, start);
    robot.SetTag("Player");
    auto* look = robot.AddComponent<player::RobotMaterial>();
    for (int variant = 0; variant < 3; ++variant)
    {
        RobotVariant(robot, variant);
        const auto index = static_cast<size_t>(variant);
        look->Robo[index] = &robot.GetTransform().Find("Variant" + std::to_string(variant))->GetGameObject();
        std::vector<anim::BoneMapping> bones;
        for (const char* limb : kLimbs)
        {
            // The clips name bare limbs; the avatar turns "LeftArm" into "Variant2/LeftArm", so
            // the same controller can drive any of the models.
            bones.push_back({limb, "Variant" + std::to_string(variant) + "/" + limb});
        }
        look->Avatar[index] = anim::Avatar("Robot Variant " + std::to_string(variant), std::move(bones));
    }
    // Until RobotMaterial dresses the robot at its start, the animator binds the first variant's limbs.
    robot.AddComponent<anim::Animator>(RobotController())->SetAvatar(look->Avatar[0]);
    // One source is shared: the stick handler and the footstep sync both refer to it.
    auto* steps = robot.AddComponent<audio::AudioSource>();
    steps->spatialBlend = 1.0f;
    robot.AddComponent<player::JoyStickHandler>()->audio = steps;
    robot.AddComponent<FootstepSync>()->steps = steps;
    robot.AddComponent<player::Roboflycontroler>();
    robot.AddComponent<RobotStride>();
    // Turning is left free about the vertical only, so the robot can face any way but cannot
    // topple.
    Body(robot, 400.0f, physics::Constraints::FreezeRotationX | physics::Constraints::FreezeRotationZ);
    // A height of 3.6 centred at 1.8 stands the capsule on the ground at y = 0 and takes in the
    // top of the head at 3.475.
    auto* capsule = robot.AddComponent<physics::CapsuleCollider>();
    capsule->SetRadius(0.8f);
    capsule->SetHeight(3.6f);
    capsule->SetCenter(Vec3(0.0f, 1.8f, 0.0f));
    // The nozzle is next to the right shoulder, on the side of the arm that the Fire clip raises.
    Fittings(robot, Vec3(0.95f, 2.9f, 0.6f), 2.5f);
    return robot;
}

// [SECTION] Road vehicle and bike

core::GameObject& FormBuilder::Car(const Vec3& start)
{
    core::GameObject& car = Object("car", nullptr, start);
    car.SetTag("Player");
    Draw(car, "player/car",
         [&]
         {
             Parts p;
             p.Add(Rounded(2.1f, 0.7f, 4.4f, 0.22f), Vec3(0.0f, 0.75f, 0.0f), kOrange);
             p.Add(Rounded(1.8f, 0.62f, 2.1f, 0.25f), Vec3(0.0f, 1.38f, -0.3f), m_trim.trim);
             p.Add(Rounded(1.84f, 0.42f, 1.9f, 0.18f), Vec3(0.0f, 1.4f, -0.3f), kGlass);
             p.Add(render::MakeBox({2.16f, 0.12f, 4.46f}), Vec3(0.0f, 0.5f, 0.0f), m_trim.trim);
             for (const float side : {-0.7f, 0.7f})
             {
                 p.Add(Rounded(0.36f, 0.16f, 0.06f, 0.03f), Vec3(side, 0.85f, 2.2f), kLamp);
                 p.Add(Rounded(0.36f, 0.14f, 0.06f, 0.03f), Vec3(side, 0.85f, -2.2f), Vec4(0.9f, 0.1f, 0.08f, 1.0f));
             }
             p.Add(Rounded(1.9f, 0.08f, 0.4f, 0.03f), Vec3(0.0f, 1.75f, -1.2f), m_trim.accent);
             return p.mesh;
         });
    // Rear-wheel drive, front steering, the handbrake on the rear axle; the wheel models follow the wheels.
    Body(car, 1200.0f, physics::Constraints::None);
    // The box spans 0.5 to 1.4 above the ground, which leaves a gap below it so that the wheels
    // carry the car and not the box.
    Box(car, Vec3(2.1f, 0.9f, 4.4f), Vec3(0.0f, 0.95f, 0.0f));
    physics::VehicleDesc desc;
    auto* driver = car.AddComponent<platform::VehicleController>();
    // Runs front left, front right, rear left, rear right. The physics wheel and its model are
    // added in the same pass, so entry i of desc.wheels and of wheelModels is the same wheel; keep
    // the two together.
    for (const float z : {1.45f, -1.4f})
    {
        for (const float x : {-0.95f, 0.95f})
        {
            const bool front = z > 0.0f;
            // The suspension hangs from a point one rest length above the wheel's centre, so at
            // rest length the centre is 0.42 up and the tyre just touches y = 0, where the model
            // is drawn too.
            desc.wheels.push_back({.connection = Vec3(x, kCarWheelRadius + desc.suspension.restLength, z),
                                   .radius = kCarWheelRadius,
                                   .steered = front,
                                   .driven = !front,
                                   .handbrake = !front});
            core::GameObject& wheel = Object("Wheel", &car, Vec3(x, kCarWheelRadius, z));
            Draw(wheel, "player/car-wheel", [&] { return Wheel(kCarWheelRadius, 0.3f); });
            driver->wheelModels.emplace_back(&wheel);
        }
    }
    desc.antiRollStiffness = 20000.0f;
    desc.frictionSlip = 2.0f;
    car.AddComponent<physics::Vehicle>()->SetDesc(desc);
    car.AddComponent<player::Carflycontroler>();
    (void)player::AttachEngineSound(car, audio::EngineKind::Car, driver->tuning.topSpeed);
    Fittings(car, Vec3(0.0f, 1.9f, 1.0f), 2.5f);
    return car;
}

core::GameObject& FormBuilder::Bike(const Vec3& start)
{
    core::GameObject& bike = Object("bike", nullptr, start);
    bike.SetTag("Player");
    // The body and the collider belong to the bike, the visible parts to this child. It can lean
    // into a turn without tilting the physics.
    core::GameObject& frame = Object("Frame", &bike);
    Draw(frame, "player/bike",
         [&]
         {
             Parts p;
             p.Add(Rounded(0.5f, 0.5f, 1.5f, 0.18f), Vec3(0.0f, 0.95f, 0.05f), kOrange);
             p.Add(Rounded(0.42f, 0.18f, 0.8f, 0.08f), Vec3(0.0f, 1.25f, -0.45f), m_trim.trim);
             p.Add(Rounded(0.55f, 0.4f, 0.35f, 0.12f), Vec3(0.0f, 1.25f, 0.85f), kOrange);
             p.Add(Rounded(0.3f, 0.14f, 0.08f, 0.04f), Vec3(0.0f, 1.25f, 1.04f), kLamp);
             // Cylinders stand upright until turned: 90 degrees about z lays this one across as
             // the handlebar. The next one is the fork, tilted by 25 degrees; its lower end comes
             // to about 0.45 up and 1.23 forward, almost at the front axle (0.45, 1.2).
             p.Add(render::MakeCylinder(0.05f, 1.0f, 8), Vec3(0.0f, 1.45f, 0.75f), m_trim.trim,
                   core::Euler(0.0f, 0.0f, 90.0f));
             p.Add(render::MakeCylinder(0.06f, 1.1f, 8), Vec3(0.0f, 0.95f, 1.0f), m_trim.trim,
                   core::Euler(-25.0f, 0.0f, 0.0f));
             p.Add(Rounded(0.1f, 0.08f, 0.5f, 0.03f), Vec3(0.0f, 1.12f, -0.1f), m_trim.accent);
             return p.mesh;
         });
    // Two wheels in line: the body only turns about the vertical (it cannot fall over), and the frame leans.
    Body(bike, 300.0f, physics::Constraints::FreezeRotationX | physics::Constraints::FreezeRotationZ);
    Box(bike, Vec3(0.7f, 0.8f, 2.2f), Vec3(0.0f, 1.05f, 0.2f));
    auto* driver = bike.AddComponent<platform::VehicleController>();
    driver->leanBody = &frame;
    driver->maxLeanDegrees = 24.0f;
    // Set before the engine sound is attached below, because the sound is given this top speed.
    driver->tuning.topSpeed = 38.0f;
    physics::VehicleDesc desc;
    for (const float z : {1.2f, -0.75f})
    {
        const bool front = z > 0.0f;
        desc.wheels.push_back({.connection = Vec3(0.0f, kBikeWheelRadius + desc.suspension.restLength, z),
                               .radius = kBikeWheelRadius,
                               .steered = front,
                               .driven = !front,
                               .handbrake = !front});
        // A child of the frame and not of the bike, so the wheel leans along with it.
        core::GameObject& wheel = Object("Wheel", &frame, Vec3(0.0f, kBikeWheelRadius, z));
        Draw(wheel, "player/bike-wheel", [&] { return Wheel(kBikeWheelRadius, 0.18f); });
        // The car lists its wheel models in the driver; here each wheel carries its own script,
        // which points back at the driver instead.
        wheel.AddComponent<player::Transformback_Tire>()->bikeScript = driver;
    }
    // These four replace the defaults that the car keeps, for a body with a quarter of the car's
    // mass.
    desc.maxEngineForce = 2600.0f;
    desc.maxBrakeForce = 3000.0f;
    desc.handbrakeForce = 2500.0f;
    desc.maxSteerAngle = 0.5f;
    bike.AddComponent<physics::Vehicle>()->SetDesc(desc);
    bike.AddComponent<player::BikeflyContrloler>();
    (void)player::AttachEngineSound(bike, audio::EngineKind::Bike, driver->tuning.topSpeed);
    Fittings(bike, Vec3(0.0f, 1.4f, 1.0f), 2.0f);
    return bike;
}

// [SECTION] Flying forms

core::GameObject& FormBuilder::Helicopter(const Vec3& start)
{
    core::GameObject& heli = Object("helicopter", nullptr, start);
    heli.SetTag("Player");
    Draw(heli, "player/helicopter",
         [&]
         {
             Parts p;
             p.Add(render::MakeSphere(1.3f, 20, 12), Vec3(0.0f, 1.6f, 0.4f), kOrange);
             p.Add(render::MakeSphere(1.0f, 16, 10), Vec3(0.0f, 1.75f, 1.1f), kGlass);
             // Turned from upright to lie along z, the boom runs from -0.3 back to -4.9, where the
             // fin and the tail rotor sit.
             p.Add(render::MakeCylinder(0.28f, 4.6f, 12), Vec3(0.0f, 1.9f, -2.6f), kOrange,
                   core::Euler(90.0f, 0.0f, 0.0f));
             p.Add(Rounded(0.12f, 1.2f, 0.8f, 0.05f), Vec3(0.0f, 2.4f, -4.8f), m_trim.trim);
             p.Add(render::MakeCylinder(0.2f, 0.5f, 10), Vec3(0.0f, 3.0f, 0.3f), m_trim.trim);
             for (const float side : {-0.9f, 0.9f})
             {
                 p.Add(render::MakeCylinder(0.07f, 2.8f, 8), Vec3(side, 0.25f, 0.4f), m_trim.trim,
                       core::Euler(90.0f, 0.0f, 0.0f));
                 p.Add(render::MakeBox({0.08f, 0.5f, 0.08f}), Vec3(side * 0.85f, 0.55f, 0.4f), m_trim.trim);
             }
             p.Add(Rounded(0.6f, 0.12f, 0.12f, 0.04f), Vec3(0.0f, 1.2f, 1.65f), m_trim.accent);
             return p.mesh;
         });
    // A separate object, since the spin turns everything in it; its origin is on the mast, so the
    // blades turn about their middle.
    core::GameObject& rotor = Object("Rotor", &heli, Vec3(0.0f, 3.3f, 0.3f));
    Draw(rotor, "player/rotor",
         [&]
         {
             Parts p;
             p.Add(render::MakeBox({10.0f, 0.06f, 0.35f}), Vec3(0.0f), m_trim.trim);
             p.Add(render::MakeBox({0.35f, 0.06f, 10.0f}), Vec3(0.0f), m_trim.trim);
             p.Add(render::MakeCylinder(0.25f, 0.2f, 10), Vec3(0.0f), kOrange);
             return p.mesh;
         });
    Spin(rotor, "Player Main Rotor", Vec3(0.0f, 1.0f, 0.0f), 5.0f);
    // Set 0.12 to the side to clear the fin, which is 0.06 thick on either side of the centre. It
    // turns about x, the axis that points sideways.
    core::GameObject& tail = Object("TailRotor", &heli, Vec3(0.12f, 2.5f, -4.8f));
    Draw(tail, "player/tail-rotor",
         [&]
         {
             Parts p;
             p.Add(render::MakeBox({0.05f, 1.6f, 0.2f}), Vec3(0.0f), m_trim.trim);
             p.Add(render::MakeBox({0.05f, 0.2f, 1.6f}), Vec3(0.0f), m_trim.trim);
             return p.mesh;
         });
    Spin(tail, "Player Tail Rotor", Vec3(1.0f, 0.0f, 0.0f), 8.0f);
    heli.AddComponent<player::Helicoptercontroler>();
    // A hovering rotor still beats hard.
    player::AttachEngineSound(heli, audio::EngineKind::Rotor, player::kHelicopterSpeedFromVehicle).engine->idleVolume =
        0.35f;
    Body(heli, 1500.0f, physics::Constraints::FreezeRotation, false);
    // Covers the cabin only. The main rotor is 10 across and the box 2.6 wide, so the blades and
    // the tail boom do not collide.
    Box(heli, Vec3(2.6f, 2.6f, 3.2f), Vec3(0.0f, 1.6f, 0.4f));
    Fittings(heli, Vec3(0.0f, 0.9f, 1.8f), 3.0f);
    return heli;
}

core::GameObject& FormBuilder::Plane(const Vec3& start)
{
    core::GameObject& plane = Object("plane", nullptr, start);
    plane.SetTag("Player");
    Draw(plane, "player/plane",
         [&]
         {
             Parts p;
             p.Add(render::MakeCapsule(0.75f, 8.0f, 16, 6), Vec3(0.0f, 1.5f, 0.0f), kOrange,
                   core::Euler(90.0f, 0.0f, 0.0f));
             p.Add(render::MakeSphere(0.55f, 14, 8), Vec3(0.0f, 2.05f, 1.6f), kGlass);
             // Multiplying offsets and angles by the side mirrors a part. A yaw of 18 degrees on
             // the right and -18 on the left takes both wing tips backwards, by about 2.3 *
             // sin(18) = 0.7.
             for (const float side : {-1.0f, 1.0f})
             {
                 // Swept wings and tailplanes.
                 p.Add(Rounded(4.6f, 0.16f, 1.5f, 0.06f), Vec3(side * 2.6f, 1.35f, -0.3f), kOrange,
                       core::Euler(0.0f, side * 18.0f, side * -4.0f));
                 p.Add(Rounded(0.9f, 0.08f, 0.5f, 0.03f), Vec3(side * 4.6f, 1.45f, -0.95f), m_trim.accent,
                       core::Euler(0.0f, side * 18.0f, 0.0f));
                 p.Add(Rounded(1.8f, 0.1f, 0.8f, 0.04f), Vec3(side * 1.1f, 1.6f, -3.5f), m_trim.trim,
                       core::Euler(0.0f, side * 20.0f, 0.0f));
             }
             p.Add(Rounded(0.12f, 1.4f, 1.1f, 0.05f), Vec3(0.0f, 2.3f, -3.5f), m_trim.trim,
                   core::Euler(-20.0f, 0.0f, 0.0f));
             p.Add(render::MakeCone(0.5f, 0.7f, 14), Vec3(0.0f, 1.5f, 4.2f), m_trim.trim,
                   core::Euler(90.0f, 0.0f, 0.0f));
             return p.mesh;
         });
    // Sits ahead of the nose cone and spins about z, the direction of flight, so its blades are
    // flat in z.
    core::GameObject& propeller = Object("Propeller", &plane, Vec3(0.0f, 1.5f, 4.6f));
    Draw(propeller, "player/propeller",
         [&]
         {
             Parts p;
             p.Add(render::MakeBox({2.4f, 0.22f, 0.05f}), Vec3(0.0f), m_trim.trim);
             p.Add(render::MakeBox({0.22f, 2.4f, 0.05f}), Vec3(0.0f), m_trim.trim);
             return p.mesh;
         });
    Spin(propeller, "Player Propeller", Vec3(0.0f, 0.0f, 1.0f), 9.0f);
    plane.AddComponent<player::PlaneControler>();
    (void)player::AttachEngineSound(plane, audio::EngineKind::Plane, player::kPlaneSpeedFromVehicle);
    Body(plane, 2000.0f, physics::Constraints::FreezeRotation, false);
    // One box as wide as the wings: the tips lie about 2.6 + 2.3 * cos(18) = 4.8 from the centre,
    // within its half width of 5. The empty space around the fuselage collides too.
    Box(plane, Vec3(10.0f, 1.6f, 8.0f), Vec3(0.0f, 1.5f, 0.0f));
    Fittings(plane, Vec3(0.0f, 1.0f, 3.0f), 3.5f);
    return plane;
}

// [SECTION] Change rig and effects

// The robot model of the chosen variant turning and crouching while a change plays.
core::GameObject& FormBuilder::AnimatedRobot()
{
    core::GameObject& holder = Object("AnimRobot", nullptr);
    // The spin's keys write this child's rotation, which leaves the holder free to be placed and
    // turned by others. At 0.8 turns per second one turn takes 1.25 s.
    core::GameObject& model = Object("Spin", &holder);
    Draw(model, "player/anim-robot",
         [&]
         {
             Parts p;
             p.Add(Rounded(1.3f, 1.3f, 0.8f, 0.15f), Vec3(0.0f, 2.25f, 0.0f), kOrange);
             p.Add(Rounded(0.6f, 0.55f, 0.6f, 0.12f), Vec3(0.0f, 3.2f, 0.0f), kOrange);
             p.Add(render::MakeBox({0.5f, 0.12f, 0.06f}), Vec3(0.0f, 3.25f, 0.31f), m_trim.accent);
             for (const float side : {-1.0f, 1.0f})
             {
                 p.Add(Rounded(0.5f, 1.6f, 0.5f, 0.1f), Vec3(side * 0.95f, 2.0f, 0.0f), m_trim.trim,
                       core::Euler(0.0f, 0.0f, side * 25.0f));
                 p.Add(Rounded(0.45f, 1.4f, 0.5f, 0.1f), Vec3(side * 0.4f, 0.7f, 0.0f), m_trim.trim);
             }
             return p.mesh;
         });
    Spin(model, "Player Change Spin", Vec3(0.0f, 1.0f, 0.0f), 0.8f);
    holder.SetActive(false);
    return holder;
}

// Robot parts folding away while the car's panels slide in: the rig's animator plays the fold when shown.
core::GameObject& FormBuilder::TransformationRig()
{
    core::GameObject& rig = Object("RobotTransform", nullptr);
    // The parts reuse the meshes of the animated robot and the car, made before the rig.
    core::GameObject& robotPart = Object("RobotPart", &rig);
    // The empty maker is only a stand-by for a name that already has a mesh. If the rig were built
    // before the animated robot or the car, these names would be taken by empty meshes and the
    // parts would not show.
    Draw(robotPart, "player/anim-robot", [] { return MeshData{}; });
    core::GameObject& carPart = Object("CarPart", &rig);
    Draw(carPart, "player/car", [] { return MeshData{}; });
    if (m_animation != nullptr)
    {
        const anim::AnimatorController* found = m_animation->FindController("Player Transformation Rig");
        if (found == nullptr)
        {
            // Clamped, not looped, so that the last pose holds: the car at full size and the robot
            // all but gone.
            anim::AnimationClip& fold =
                m_animation->CreateClip("Player Transformation Fold", anim::WrapMode::ClampForever);
            // Both scales run between 1 and 0.01 and never reach zero, which would flatten the
            // part and leave its matrix without an inverse. The robot squashes to half its height
            // by 1.2 s while the car grows to 0.4 by 1.0, so the two overlap until the end at 2.2.
            fold.AddScaleKeys("RobotPart", {{0.0f, Vec3(1.0f)}, {1.2f, Vec3(1.1f, 0.5f, 1.1f)}, {2.2f, Vec3(0.01f)}});
            fold.AddRotationKeys("RobotPart", {{0.0f, core::QuatIdentity()}, {2.2f, core::Euler(0.0f, 180.0f, 0.0f)}});
            fold.AddScaleKeys("CarPart", {{0.0f, Vec3(0.01f)}, {1.0f, Vec3(0.4f)}, {2.2f, Vec3(1.0f)}});
            fold.AddPositionKeys("CarPart", {{0.0f, Vec3(0.0f, 2.0f, 0.0f)}, {2.2f, Vec3(0.0f)}});
            anim::AnimatorController& controller = m_animation->CreateController("Player Transformation Rig");
            controller.AddParameter("start", anim::ParameterType::Bool, 1.0f);
            (void)controller.AddState("Fold", {.clip = &fold});
            found = &controller;
        }
        rig.AddComponent<anim::Animator>(found);
    }
    rig.AddComponent<player::Tranformationplayer>();
    rig.SetActive(false);
    return rig;
}

// Rings of sparks around the spot, each spinning and pulsing.
std::vector<core::GameObject*> FormBuilder::Effects()
{
    std::vector<core::GameObject*> effects;
    for (int i = 0; i < 3; ++i)
    {
        core::GameObject& ring = Object("TransformEffect", nullptr);
        // The rings have radii 2.5, 3.7 and 4.9, so they nest. Shape and speed both depend on i,
        // which is why i is part of the mesh name and of the clip name.
        const float radius = 2.5f + 1.2f * static_cast<float>(i);
        Draw(ring, "player/effect" + std::to_string(i),
             [&]
             {
                 Parts p;
                 p.Add(render::MakeTorus(radius, 0.08f, 40, 6), Vec3(0.0f), m_trim.accent);
                 for (int s = 0; s < 8; ++s)
                 {
                     // Eight sparks, an eighth of a turn (45 degrees) apart, all on the ring's own
                     // circle.
                     const float a = core::kPi * 0.25f * static_cast<float>(s);
                     p.Add(render::MakeSphere(0.18f, 8, 6), Vec3(std::cos(a) * radius, 0.0f, std::sin(a) * radius),
                           kLamp);
                 }
                 return p.mesh;
             });
        // Outer rings turn faster: 0.6, 0.9 and 1.2 turns per second.
        Spin(ring, "Player Effect Spin " + std::to_string(i), Vec3(0.0f, 1.0f, 0.0f),
             0.6f + 0.3f * static_cast<float>(i));
        ring.GetTransform().SetLocalScale(Vec3(1.0f, 1.0f + 0.5f * static_cast<float>(i), 1.0f));
        ring.SetActive(false);
        effects.push_back(&ring);
    }
    return effects;
}

} // namespace

// Builds everything in one go for a scene. The forms and props are objects of that scene, and the
// result only points to them, so it must not be used after they are gone. Nothing is left active;
// showing the first form is up to the caller.
PlayerForms BuildPlayerForms(core::Scene& scene, render::RenderSystem* render, anim::AnimationSystem* animation,
                             const core::Vec3& start)
{
    const int choice = scene.GetEngine().GetPrefs().GetInt(state::kKeyRobot);
    // A choice outside 0 to 2, such as -1 or 7, falls back to the first entry, so a bad saved
    // value cannot index past the table.
    const Trim& trim = kTrims[choice >= 0 && choice < 3 ? static_cast<size_t>(choice) : 0];
    FormBuilder builder(scene, render, animation, trim);
    PlayerForms forms;
    // A braced list is evaluated from left to right, so the robot is built first and is
    // players[0], which the camera anchors below rely on. All five start at the same spot.
    forms.players = {&builder.Robot(start), &builder.Car(start), &builder.Bike(start), &builder.Helicopter(start),
                     &builder.Plane(start)};
    for (core::GameObject* form : forms.players)
    {
        form->SetActive(false);
    }
    // Both hang below the robot and so move with it, 2.5 and 2.0 above its feet.
    forms.cameraAnchors = {&builder.Object("RobotAnchor", forms.players[0], Vec3(0.0f, 2.5f, 0.0f)),
                           &builder.Object("ChangeAnchor", forms.players[0], Vec3(0.0f, 2.0f, 0.0f))};
    // Must come after the car and before the rig, which draws with the meshes of both.
    forms.animatedRobot = &builder.AnimatedRobot();
    forms.transformationRig = &builder.TransformationRig();
    forms.effects = builder.Effects();
    return forms;
}

} // namespace sf::scenes
