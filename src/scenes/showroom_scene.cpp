// "vehicleSelection", the robot showroom: three robots on turning plinths in a hall, each with a viewpoint that
// the showroom camera glides to; their name plates, the previous/next, select and back buttons, and the loading
// panel whose bar fills while the category screen loads behind it.

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "frontend/camera_controller.h"
#include "frontend/showroom_peers.h"
#include "scenes/frontend_kit.h"
#include "scenes/frontend_scenes.h"
#include "scenes/scene_materials.h"
#include "scenes/ui_kit.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

// Metres between the plinths along X.
constexpr float kSpacing = 7.0f;

// One robot's texts and colours. The texts go on its name plate and the colours into its mesh;
// armour also tints the plate's stripe, and glow the light above the stand. The string views point
// at literals, so they stay valid for the whole run.
struct RobotLook
{
    std::string_view name;
    std::string_view line;
    Vec4 armour;
    Vec4 frame;
    Vec4 glow;
};

// The order is shared: the index picks the stand, the viewpoint, the name plate, the mesh maker in
// HallBuilder::Robot and the mesh's cache name. Reordering or adding a robot means changing
// kMakers as well.
constexpr std::array<RobotLook, 3> kRobots = {{
    {"VANGUARD",
     "Balanced armour, quick transformations",
     {0.95f, 0.52f, 0.12f, 1.0f},
     {0.20f, 0.22f, 0.26f, 1.0f},
     {0.35f, 0.85f, 1.0f, 1.0f}},
    {"STRIKER",
     "Light frame built for speed",
     {0.18f, 0.42f, 0.90f, 1.0f},
     {0.90f, 0.92f, 0.95f, 1.0f},
     {1.0f, 0.30f, 0.25f, 1.0f}},
    {"TITAN",
     "Heavy plating and shoulder cannons",
     {0.32f, 0.45f, 0.22f, 1.0f},
     {0.45f, 0.40f, 0.30f, 1.0f},
     {1.0f, 0.85f, 0.20f, 1.0f}},
}};

// The part positions below treat these as full edge lengths, with the box centred on its position.
render::MeshData Box(float x, float y, float z)
{
    return render::MakeBox({x, y, z});
}

// Vanguard: square-shouldered, box limbs, a visor across the head.
render::MeshData MakeVanguard(const RobotLook& look)
{
    render::MeshData m;
    // Appends one shape to the single mesh with its own colour, so the whole robot is drawn with
    // one material.
    auto part = [&](const render::MeshData& shape, Vec3 at, const Vec4& color, Vec3 scale = Vec3(1.0f))
    { m.Append(shape, render::PartMatrix(at, core::QuatIdentity(), scale), color); };
    // The torso spans y 1.5 to 2.8 and the hips below it 1.15 to 1.55, so the two overlap and
    // leave no gap.
    part(Box(1.3f, 1.3f, 0.75f), {0.0f, 2.15f, 0.0f}, look.armour);
    part(Box(0.9f, 0.4f, 0.6f), {0.0f, 1.35f, 0.0f}, look.frame);
    part(Box(0.62f, 0.52f, 0.58f), {0.0f, 3.1f, 0.0f}, look.armour);
    // The head's front face is at z 0.29 and the visor reaches 0.335, so it stands proud of the
    // face instead of being buried in it.
    part(Box(0.5f, 0.12f, 0.05f), {0.0f, 3.15f, 0.31f}, look.glow);
    // Multiplying x by the side mirrors each limb part, so the left and right halves cannot drift
    // apart.
    for (const float side : {-1.0f, 1.0f})
    {
        part(Box(0.55f, 0.5f, 0.7f), {side * 0.92f, 2.65f, 0.0f}, look.armour);
        part(Box(0.3f, 1.2f, 0.32f), {side * 0.95f, 1.85f, 0.0f}, look.frame);
        part(Box(0.38f, 0.3f, 0.38f), {side * 0.95f, 1.15f, 0.0f}, look.armour);
        part(Box(0.42f, 1.35f, 0.48f), {side * 0.36f, 0.72f, 0.0f}, look.frame);
        // Half of 0.18 is 0.09, which puts the sole at y 0, the model's origin. The shift in z
        // pushes the toes forward.
        part(Box(0.5f, 0.18f, 0.7f), {side * 0.36f, 0.09f, 0.08f}, look.armour);
    }
    return m;
}

// Striker: slim and rounded, capsule limbs, a round head with an antenna.
render::MeshData MakeStriker(const RobotLook& look)
{
    render::MeshData m;
    // Takes a rotation where Vanguard's helper takes a scale, because the arms are tilted.
    auto part = [&](const render::MeshData& shape, Vec3 at, const Vec4& color, core::Quat turn = core::QuatIdentity())
    { m.Append(shape, render::PartMatrix(at, turn, Vec3(1.0f)), color); };
    part(render::MakeCapsule(0.42f, 1.5f), {0.0f, 2.2f, 0.0f}, look.armour);
    part(render::MakeSphere(0.34f), {0.0f, 3.25f, 0.0f}, look.frame);
    // The eye reaches z 0.4 while the head's sphere ends at 0.34, so part of it shows.
    part(render::MakeSphere(0.1f), {0.0f, 3.28f, 0.3f}, look.glow);
    part(render::MakeCone(0.06f, 0.6f), {0.12f, 3.8f, 0.0f}, look.glow);
    for (const float side : {-1.0f, 1.0f})
    {
        part(render::MakeSphere(0.22f), {side * 0.62f, 2.75f, 0.0f}, look.frame);
        // The side also flips the sign of the 8 degree tilt, keeping the arms symmetrical.
        part(render::MakeCapsule(0.13f, 1.3f), {side * 0.7f, 2.0f, 0.0f}, look.armour,
             core::Euler(0.0f, 0.0f, side * 8.0f));
        part(render::MakeCapsule(0.17f, 1.6f), {side * 0.26f, 0.8f, 0.0f}, look.frame);
        part(render::MakeRoundedBox({0.3f, 0.14f, 0.5f}, 0.05f), {side * 0.26f, 0.07f, 0.08f}, look.armour);
    }
    return m;
}

// Titan: broad and heavy, rounded plating, cannons on both shoulders.
render::MeshData MakeTitan(const RobotLook& look)
{
    render::MeshData m;
    auto part = [&](const render::MeshData& shape, Vec3 at, const Vec4& color, core::Quat turn = core::QuatIdentity())
    { m.Append(shape, render::PartMatrix(at, turn, Vec3(1.0f)), color); };
    part(render::MakeRoundedBox({1.8f, 1.5f, 1.1f}, 0.2f), {0.0f, 2.0f, 0.0f}, look.armour);
    part(render::MakeRoundedBox({0.55f, 0.42f, 0.55f}, 0.1f), {0.0f, 2.95f, 0.1f}, look.frame);
    // The head is shifted 0.1 forward, so its front lies at z 0.375; the visor spans 0.365 to
    // 0.415 and must move with it.
    part(Box(0.4f, 0.08f, 0.05f), {0.0f, 3.0f, 0.39f}, look.glow);
    for (const float side : {-1.0f, 1.0f})
    {
        // A cylinder stands upright by default; the 90 degree turn lays the barrel along Z. It
        // runs from z -0.45 to 0.85, past the chest's front at 0.55.
        part(render::MakeCylinder(0.18f, 1.3f), {side * 1.15f, 2.95f, 0.2f}, look.frame,
             core::Euler(90.0f, 0.0f, 0.0f));
        part(render::MakeRoundedBox({0.6f, 0.6f, 0.8f}, 0.12f), {side * 1.15f, 2.45f, 0.0f}, look.armour);
        part(render::MakeRoundedBox({0.45f, 1.2f, 0.5f}, 0.1f), {side * 1.2f, 1.6f, 0.0f}, look.frame);
        part(render::MakeRoundedBox({0.6f, 1.3f, 0.7f}, 0.12f), {side * 0.48f, 0.65f, 0.0f}, look.frame);
        part(render::MakeRoundedBox({0.75f, 0.25f, 0.95f}, 0.06f), {side * 0.48f, 0.12f, 0.1f}, look.armour);
    }
    return m;
}

// Makes everything in the showroom that needs the renderer. Materials are new for each build and
// are freed with the scene through the "Hall" object, while meshes stay in the asset cache under
// their names and are found again on the next load. It holds references to the scene and the
// cache, so it is meant to live only as long as the build function.
class HallBuilder
{
  public:
    HallBuilder(core::Scene& scene, render::RenderSystem& render)
        : m_scene(scene), m_assets(render.GetAssets()),
          m_materials(scene.CreateObject("Hall").AddComponent<SceneMaterials>())
    {
    }

    // Gives the object a material of its own, named after it, and hands the material to
    // SceneMaterials at once so that it is freed with the scene.
    void Draw(core::GameObject& object, render::MeshHandle mesh, const Vec4& color, float gloss)
    {
        render::Material material(render::ShaderKind::Standard, object.GetName());
        material.SetMainColor(color);
        material.SetFloat("_Glossiness", gloss);
        const render::MaterialHandle handle = m_assets.CreateMaterial(material);
        m_materials->Add(handle);
        object.AddComponent<render::MeshRenderer>(mesh, handle);
    }

    // Runs make only when the cache has no mesh of that name. A name must therefore stand for one
    // shape: a second call with the same name returns the first mesh, whatever its make would
    // build.
    render::MeshHandle Mesh(const std::string& name, const std::function<render::MeshData()>& make)
    {
        const render::MeshHandle found = m_assets.FindMesh(name);
        return found.IsNull() ? m_assets.CreateMesh(make(), name) : found;
    }

    // Sets the sky, ambient light, shadow range, key light and floor, which are shared by all the
    // stands; called once, before the robots.
    void Environment()
    {
        render::Material sky(render::ShaderKind::Sky, "ShowroomSky");
        sky.SetColor("_SkyTint", Vec4(0.05f, 0.07f, 0.12f, 1.0f));
        sky.SetColor("_HorizonColor", Vec4(0.25f, 0.22f, 0.30f, 1.0f));
        sky.SetColor("_GroundColor", Vec4(0.05f, 0.05f, 0.06f, 1.0f));
        const render::MaterialHandle skyHandle = m_assets.CreateMaterial(sky);
        m_materials->Add(skyHandle);
        auto* settings = m_scene.CreateObject("Environment").AddComponent<render::RenderSettings>();
        settings->SetSkyMaterial(skyHandle);
        settings->SetAmbientColor(Vec3(0.30f, 0.32f, 0.38f));
        // Covers the whole row: from the first viewpoint, at x 8.2, the farthest stand is about 17
        // metres away.
        settings->SetShadowDistance(40.0f);

        core::GameObject& key = m_scene.CreateObject("KeyLight");
        key.GetTransform().SetRotation(core::Euler(50.0f, -30.0f, 0.0f));
        auto* light = key.AddComponent<render::Light>(render::LightType::Directional);
        light->SetIntensity(1.1f);
        light->SetShadows(true);

        core::GameObject& floor = m_scene.CreateObject("Floor");
        Draw(floor, Mesh("showroom/floor", [] { return render::MakePlane(60.0f, 30.0f, 4); }),
             Vec4(0.12f, 0.13f, 0.15f, 1.0f), 0.6f);
    }

    // Fills one stand. The plinth and the light are children of the stand and the model is a child
    // of the plinth, so moving the stand moves them all. The index must be below the size of
    // kRobots.
    void Robot(size_t index, core::GameObject& stand)
    {
        const RobotLook& look = kRobots[index];
        core::GameObject& plinth = m_scene.CreateObject("Plinth", &stand.GetTransform());
        Draw(plinth, Mesh("showroom/plinth", [] { return render::MakeCylinder(1.8f, 0.3f, 48); }),
             Vec4(0.30f, 0.32f, 0.36f, 1.0f), 0.7f);
        core::GameObject& spot = m_scene.CreateObject("Spot", &stand.GetTransform());
        spot.GetTransform().SetLocalPosition({0.0f, 5.5f, 2.0f});
        auto* glow = spot.AddComponent<render::Light>(render::LightType::Point);
        glow->SetColor(Vec3(look.glow.x, look.glow.y, look.glow.z));
        // The robot's feet are about 5.9 metres from the light. The foot of the next stand, 7
        // metres along, is about 9.1 metres away and so just out of range.
        glow->SetRange(9.0f);
        glow->SetIntensity(1.4f);

        core::GameObject& model = m_scene.CreateObject(std::string(look.name), &plinth.GetTransform());
        // Half the plinth's height of 0.3, which puts the soles on its top face.
        model.GetTransform().SetLocalPosition({0.0f, 0.15f, 0.0f});
        // The turntable sits on the model, not on the plinth or stand. At this speed a full turn
        // takes 20 seconds.
        model.AddComponent<frontend::ShowroomTurntable>()->degreesPerSecond = 18.0f;
        using Maker = render::MeshData (*)(const RobotLook&);
        // Same order as kRobots.
        constexpr std::array<Maker, 3> kMakers = {MakeVanguard, MakeStriker, MakeTitan};
        // The white colour leaves the part colours in the mesh unchanged. Capturing by reference
        // is fine here, as Mesh calls the maker before it returns, if at all.
        Draw(model, Mesh("showroom/robot" + std::to_string(index), [&] { return kMakers[index](look); }), Vec4(1.0f),
             0.45f);
    }

  private:
    core::Scene& m_scene;
    render::AssetCache& m_assets;
    SceneMaterials* m_materials;
};

// Builds the scene in the order its parts depend on each other: stands and viewpoints, the camera
// that takes the viewpoints, then the screen whose buttons are bound to the camera's controller.
void BuildShowroom(core::SceneBuild& build)
{
    core::Scene& scene = build.GetScene();
    core::Engine& engine = build.GetEngine();
    const front::MenuSounds sounds = front::MakeMenuSounds(engine, Track::ShowroomTheme);
    auto* render = engine.GetSubsystem<render::RenderSystem>();
    // Stays empty without a renderer. The stands, viewpoints, camera and screen are still built
    // then, so the menu's logic works without any graphics.
    std::optional<HallBuilder> hall;
    if (render != nullptr)
    {
        hall.emplace(scene, *render);
        hall->Environment();
    }

    // Stands and viewpoints: each viewpoint sits in front of its robot, a little above, looking at its chest.
    std::vector<core::Ref<core::GameObject>> views;
    // The stands land at x 7, 0 and -7, and views fills up in the order of kRobots.
    for (size_t i = 0; i < kRobots.size(); ++i)
    {
        // The cameras look down -Z, so the world's +X is their left: the next robot stands further to -X, and ">"
        // brings it in from the right.
        const float x = (1.0f - static_cast<float>(i)) * kSpacing;
        core::GameObject& stand = scene.CreateObject("Stand" + std::to_string(i + 1));
        stand.GetTransform().SetPosition({x, 0.0f, 0.0f});
        if (hall)
        {
            hall->Robot(i, stand);
        }
        core::GameObject& view = scene.CreateObject("View" + std::to_string(i + 1));
        const Vec3 eye{x + 1.2f, 2.8f, 7.5f};
        view.GetTransform().SetPosition(eye);
        // From the eye to the point 2 metres up the robot is (-1.2, -0.8, -7.5), a view from
        // slightly aside that tilts down about 6 degrees.
        view.GetTransform().SetRotation(core::LookRotation(Vec3(x, 2.0f, 0.0f) - eye));
        views.emplace_back(&view);
    }

    core::GameObject& cameraObject = front::CreateScriptHost(scene, "Main Camera");
    (void)front::KeepMenuMusic(build.GetEngine(), sounds);
    cameraObject.SetTag("MainCamera");
    // Starts 1.5 metres above and 4 metres behind the first viewpoint, at (8.2, 4.3, 11.5), which
    // leaves the camera a short way to glide in. front() needs at least one robot in kRobots.
    cameraObject.GetTransform().SetPosition(views.front()->GetTransform().GetPosition() + Vec3(0.0f, 1.5f, 4.0f));
    cameraObject.GetTransform().SetRotation(views.front()->GetTransform().GetRotation());
    auto* camera = cameraObject.AddComponent<render::Camera>();
    camera->SetFieldOfView(50.0f);
    auto* controller = cameraObject.AddComponent<frontend::CameraController>();
    controller->views = views;
    controller->transitionSpeed = 3.0f;

    // The screen.
    core::GameObject& canvas = ui::CreateCanvas(scene, "Canvas");
    front::CreateScreenTitle(canvas, "Choose your robot", kit::Accent::Warning);
    // Receives the plates and their tags in the order of kRobots, the same order as the
    // controller's views, so one index fits both lists. The plates all lie at the same place on
    // the left edge.
    auto* plates = canvas.AddComponent<frontend::ShowroomNamePlate>();
    for (const RobotLook& look : kRobots)
    {
        core::GameObject& plate =
            ui::CreateImage(canvas, std::string(look.name) + "Plate",
                            ui::Anchored({0.0f, 0.5f}, {40.0f, 40.0f}, {380.0f, 150.0f}), {}, kit::kCardColor)
                .GetGameObject();
        ui::Color accent = look.armour;
        ui::CreateImage(plate, "Stripe", ui::Anchored({0.0f, 0.5f}, {0.0f, 0.0f}, {10.0f, 150.0f}), {}, accent);
        ui::Text& name = kit::CreateBodyText(plate, "Name", ui::Anchored({0.5f, 1.0f}, {0.0f, -16.0f}, {340.0f, 56.0f}),
                                             look.name, 40.0f);
        name.SetBold(true);
        kit::CreateBodyText(plate, "Line", ui::Anchored({0.5f, 0.0f}, {0.0f, 16.0f}, {340.0f, 60.0f}), look.line,
                            20.0f);
        // The robot chosen before wears a tag on top of its plate.
        ui::Image& owned = ui::CreateImage(plate, "Owned", ui::Anchored({1.0f, 1.0f}, {-10.0f, 18.0f}, {150.0f, 34.0f}),
                                           {}, kit::AccentColor(kit::Accent::Good));
        ui::Text& ownedLabel = kit::CreateBodyText(owned.GetGameObject(), "Label", ui::Stretch(), "YOUR ROBOT", 18.0f);
        ownedLabel.SetBold(true);
        ownedLabel.SetWrap(false);
        // Hidden at first; ownedMarks gives the name plate script the object to switch on.
        owned.GetGameObject().SetActive(false);
        plates->plates.emplace_back(&plate);
        plates->ownedMarks.emplace_back(&owned.GetGameObject());
    }

    ui::Button& previous =
        front::CreateClickButton(canvas, "Previous", "<", ui::Anchored({0.5f, 0.0f}, {-330.0f, 70.0f}, {90.0f, 90.0f}),
                                 kit::Accent::Neutral, sounds);
    // The target is a name made of class and method, looked up on the camera object, so renaming
    // either in CameraController means changing these strings too.
    kit::Bind(previous, cameraObject, "CameraController._previous");
    ui::Button& next = front::CreateClickButton(
        canvas, "Next", ">", ui::Anchored({0.5f, 0.0f}, {330.0f, 70.0f}, {90.0f, 90.0f}), kit::Accent::Neutral, sounds);
    kit::Bind(next, cameraObject, "CameraController._next");
    // SELECT reaches 200 to each side of the centre and the arrow buttons begin at 285, which
    // leaves a gap of 85.
    ui::Button& select =
        front::CreateClickButton(canvas, "Select", "SELECT", ui::Anchored({0.5f, 0.0f}, {0.0f, 70.0f}, {400.0f, 90.0f}),
                                 kit::Accent::Good, sounds);
    ui::Button& back =
        front::CreateClickButton(canvas, "Back", "Back", ui::Anchored({0.0f, 1.0f}, {30.0f, -80.0f}, {170.0f, 60.0f}),
                                 kit::Accent::Dark, sounds);
    kit::Bind(back, cameraObject, "CameraController._back");
    controller->Playbtn = &select.GetGameObject();

    // The bar shows once the robot is chosen; CameraController fills it. The showroom stays usable meanwhile: the
    // card sits clear of the buttons and lets the pointer through.
    const front::LoadingPanel loading =
        front::CreateLoadingPanel(canvas, "Loading missions", false, front::LoadingCover::Card);
    controller->myslider = loading.bar;
    // The label reads the same slider that the controller fills, so the number and the bar agree.
    auto* percent = loading.root->AddComponent<frontend::SliderPercentLabel>();
    percent->slider = loading.bar;
    percent->label = loading.percent;
    // SELECT carries two bindings: this one shows the loading panel, and the next one tells the
    // controller about the choice. The panel's binding is added first.
    kit::Bind(select, *loading.root, "GameObject.SetActive", core::Value::Bool(true));
    kit::Bind(select, cameraObject, "CameraController._Selected");
    // These are the object names given to the buttons above, not their captions, and must match
    // them.
    front::AddKeyboardFocus(canvas, {"Select", "Next", "Previous", "Back"});
}

} // namespace

// Only stores the builder under the scene's name; BuildShowroom itself runs when the engine builds
// that scene.
void RegisterShowroom(core::Engine& engine)
{
    engine.RegisterScene(std::string(front::kShowroomScene), BuildShowroom);
}

} // namespace sf::scenes
