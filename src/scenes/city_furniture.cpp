#include "scenes/city_furniture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/detail_range.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "scenes/city_cars.h"
#include "scenes/city_layout.h"
#include "scenes/city_looks.h"
#include "scenes/city_painter.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

constexpr float kPoleHeight = 6.0f;
constexpr float kTrunkHeight = 2.6f;
constexpr Vec4 kSteel{0.30f, 0.31f, 0.33f, 1.0f};
constexpr Vec4 kBark{0.36f, 0.25f, 0.16f, 1.0f};
constexpr Vec4 kLeaves{0.22f, 0.46f, 0.20f, 1.0f};
constexpr Vec4 kRampColour{0.78f, 0.52f, 0.18f, 1.0f};

// How a ramp's slab is turned and where its centre lies: it rises along its heading from its foot.
struct RampPose
{
    core::Quat rotation;
    Vec3 centre;
    Vec3 size;
};

RampPose PoseOf(const CityRamp& ramp)
{
    const float slope = std::hypot(ramp.length, ramp.height);
    const float pitchDeg = glm::degrees(std::atan2(ramp.height, ramp.length));
    const core::Quat rotation = core::Euler(-pitchDeg, ramp.headingDeg, 0.0f);
    constexpr float kThickness = 0.4f;
    // The slab's top face runs from the foot to the crest; its centre sits half a thickness below that line.
    const Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    return {rotation, ramp.foot + forward * (slope * 0.5f) - up * (kThickness * 0.5f),
            Vec3(ramp.width, kThickness, slope)};
}

render::MeshData LampPostsMesh(const CityLayout& layout)
{
    const render::MeshData pole = render::MakeCylinder(0.12f, kPoleHeight, 8);
    const render::MeshData arm = render::MakeBox(Vec3(0.7f, 0.1f, 0.1f));
    render::MeshData mesh;
    mesh.Reserve({&pole, &arm}, layout.lamps.size());
    for (const CityLamp& lamp : layout.lamps)
    {
        mesh.Append(pole, render::PartMatrix(lamp.foot + Vec3(0.0f, kPoleHeight * 0.5f, 0.0f)), kSteel);
        mesh.Append(arm, render::PartMatrix(lamp.foot + Vec3(lamp.side * 0.35f, kPoleHeight + 0.15f, 0.0f)), kSteel);
    }
    return mesh;
}

// The heads of the street lamps (white: the look's material colours them).
render::MeshData LampHeadsMesh(const CityLayout& layout)
{
    const render::MeshData head = render::MakeBox(Vec3(0.5f, 0.25f, 1.4f));
    render::MeshData mesh;
    mesh.Reserve({&head}, layout.lamps.size());
    for (const CityLamp& lamp : layout.lamps)
    {
        mesh.Append(head, render::PartMatrix(lamp.Head(), core::Euler(0.0f, 90.0f, 0.0f)), Vec4(1.0f));
    }
    return mesh;
}

// Trees near the camera, or (`simple`) with four-sided trunks and coarser crowns of the same size for far off.
render::MeshData TreesMesh(const CityLayout& layout, bool simple)
{
    const render::MeshData trunk = render::MakeCylinder(0.25f, kTrunkHeight, simple ? 4 : 8);
    const render::MeshData crown = simple ? render::MakeSphere(1.8f, 6, 4) : render::MakeSphere(1.8f, 8, 5);
    render::MeshData mesh;
    mesh.Reserve({&trunk, &crown}, layout.trees.size());
    for (size_t i = 0; i < layout.trees.size(); ++i)
    {
        const Vec3 foot = layout.trees[i];
        // Crowns vary a little in size and shade, so that a row of trees does not read as one copy.
        const float grow = 0.85f + 0.1f * static_cast<float>(i % 4);
        const Vec4 shade = kLeaves * (0.9f + 0.07f * static_cast<float>(i % 3));
        mesh.Append(trunk, render::PartMatrix(foot + Vec3(0.0f, kTrunkHeight * 0.5f, 0.0f)), kBark);
        mesh.Append(
            crown,
            render::PartMatrix(foot + Vec3(0.0f, kTrunkHeight + 1.3f * grow, 0.0f), core::QuatIdentity(), Vec3(grow)),
            Vec4(shade.x, shade.y, shade.z, 1.0f));
    }
    return mesh;
}

// How far the props are drawn: while the part that tells them apart still covers a few pixels (the distances
// grow and shrink with the quality preset). A lamp post is a line one pixel wide at its end; a parked car keeps its
// round tyres while they are large on screen, plain ones while they are a few pixels, and blocks for wheels out to
// where the whole car is a few pixels long; a tree turns coarser once its crown is under fifty pixels across.
const float kLampPostsTo = render::DetailDistance(0.24f, 1.0f);
const float kLitLampHeadsTo = render::DetailDistance(1.4f, 3.0f);
const float kFullTreesTo = render::DetailDistance(3.6f, 48.0f);
const float kTreesTo = render::DetailDistance(3.6f, 6.0f);
const float kFullCarsTo = render::DetailDistance(0.72f, 14.0f);
const float kSimpleCarsTo = render::DetailDistance(0.72f, 4.0f);
const float kParkedCarsTo = render::DetailDistance(kCivilianCarSize.z, 8.0f);

render::MeshData RampsMesh(const CityLayout& layout)
{
    render::MeshData mesh;
    for (const CityRamp& ramp : layout.ramps)
    {
        const RampPose pose = PoseOf(ramp);
        mesh.Append(render::MakeBox(pose.size), render::PartMatrix(pose.centre, pose.rotation), kRampColour);
    }
    return mesh;
}

// A point light under every other lamp head, so that what drives past them is lit.
void StreetLights(CityPainter& painter, const CityLayout& layout)
{
    core::GameObject& lights = painter.GetScene().CreateObject("StreetLights", &painter.GetRoot());
    for (size_t i = 0; i < layout.lamps.size(); i += 2)
    {
        core::GameObject& lamp = painter.GetScene().CreateObject("StreetLight", &lights.GetTransform());
        lamp.GetTransform().SetPosition(layout.lamps[i].Head() - Vec3(0.0f, 0.6f, 0.0f));
        auto* light = lamp.AddComponent<render::Light>(render::LightType::Point);
        light->SetColor(Vec3(1.0f, 0.85f, 0.60f));
        light->SetIntensity(1.4f);
        light->SetRange(18.0f);
    }
}

// Every parked car shares the model of its paint (one mesh per paint and detail) and one material, so that nothing is
// merged as the city loads and the cars of one model go out as the instances of one draw. Each car is solid.
void ParkedCars(CityPainter& painter, const CityLayout& layout)
{
    struct Level
    {
        CarDetail detail;
        std::string_view name;
        float toMetres;
    };
    const std::array<Level, 3> levels = {Level{CarDetail::Full, "full", kFullCarsTo},
                                         Level{CarDetail::Simple, "simple", kSimpleCarsTo},
                                         Level{CarDetail::Blocks, "blocks", kParkedCarsTo}};
    std::array<std::array<PropDetail, levels.size()>, kCivilianPaintCount> models;
    for (int paint = 0; paint < kCivilianPaintCount; ++paint)
    {
        for (size_t i = 0; i < levels.size(); ++i)
        {
            const CarDetail detail = levels[i].detail;
            models[static_cast<size_t>(paint)][i] = {
                painter.Mesh(fmt::format("city/parked-car{}-{}", paint, levels[i].name),
                             [paint, detail] { return CivilianCar(paint, detail); }),
                levels[i].toMetres};
        }
    }
    const render::MaterialHandle material = painter.Material("ParkedCar", Vec4(1.0f), 0.5f);
    core::GameObject& parked = painter.GetScene().CreateObject("ParkedCars", &painter.GetRoot());
    for (const CityParkedCar& car : layout.parkedCars)
    {
        core::GameObject& object =
            painter.DrawShared("ParkedCar", parked.GetTransform(),
                               models[static_cast<size_t>(car.colour % kCivilianPaintCount)], material);
        object.GetTransform().SetPosition(car.position);
        object.GetTransform().SetRotation(core::Euler(0.0f, car.headingDeg, 0.0f));
        auto* box = object.AddComponent<physics::BoxCollider>();
        box->SetSize(kCivilianCarSize);
        box->SetCenter(Vec3(0.0f, kCivilianCarSize.y * 0.5f, 0.0f));
    }
}

} // namespace

void BuildCityFurniture(CityPainter& painter, const CityLayout& layout, const CityLookDesc& look)
{
    const PropDetail posts[] = {{painter.Mesh("city/lamp-posts", [&] { return LampPostsMesh(layout); }), kLampPostsTo}};
    core::GameObject& furniture = painter.DrawProps("StreetFurniture", posts, Vec4(1.0f), 0.25f);
    // Lit heads are seen further than their posts: rows of lights down the streets.
    const PropDetail heads[] = {{painter.Mesh("city/lamp-heads", [&] { return LampHeadsMesh(layout); }),
                                 look.streetLightsOn ? kLitLampHeadsTo : kLampPostsTo}};
    const Vec4 lampGlass(1.0f, 0.93f, 0.70f, 1.0f);
    (void)painter.DrawProps("LampHeads", heads, lampGlass, 0.4f,
                            look.streetLightsOn ? render::ShaderKind::Unlit : render::ShaderKind::Standard);
    if (look.streetLightsOn)
    {
        StreetLights(painter, layout);
    }
    for (const CityLamp& lamp : layout.lamps)
    {
        (void)painter.Solid("LampPost", furniture.GetTransform(), lamp.foot + Vec3(0.0f, kPoleHeight * 0.5f, 0.0f),
                            Vec3(0.3f, kPoleHeight, 0.3f));
    }

    const PropDetail treeDetail[] = {
        {painter.Mesh("city/trees", [&] { return TreesMesh(layout, false); }), kFullTreesTo},
        {painter.Mesh("city/trees-simple", [&] { return TreesMesh(layout, true); }), kTreesTo}};
    core::GameObject& trees = painter.DrawProps("Trees", treeDetail, Vec4(1.0f), 0.15f);
    for (const Vec3& foot : layout.trees)
    {
        (void)painter.Solid("Trunk", trees.GetTransform(), foot + Vec3(0.0f, kTrunkHeight * 0.5f, 0.0f),
                            Vec3(0.5f, kTrunkHeight, 0.5f));
    }

    ParkedCars(painter, layout);

    core::GameObject& ramps =
        painter.Draw("Ramps", painter.Mesh("city/ramps", [&] { return RampsMesh(layout); }), Vec4(1.0f), 0.3f);
    for (const CityRamp& ramp : layout.ramps)
    {
        const RampPose pose = PoseOf(ramp);
        (void)painter.Solid("Ramp", ramps.GetTransform(), pose.centre, pose.size, pose.rotation);
    }
}

} // namespace sf::scenes
