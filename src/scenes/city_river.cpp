#include "scenes/city_river.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "level/mission_fail.h"
#include "scenes/city_layout.h"
#include "scenes/city_painter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

constexpr float kReach = kCityHalfSize + kCityMargin;
constexpr float kDeckThickness = 0.8f;
constexpr float kRailHeight = 1.1f;
constexpr float kRailWidth = 0.3f;
// The bridge decks reach this far onto each quay, so that no seam opens at the bank.
constexpr float kDeckOverlap = 1.0f;
constexpr Vec4 kStone{0.52f, 0.50f, 0.46f, 1.0f};
constexpr Vec4 kSteel{0.34f, 0.36f, 0.40f, 1.0f};

float BridgeZ(int line)
{
    return static_cast<float>(line) * kBlockPitch;
}

// The stretches of a quay between the bridges: along Z, from one bridge's side to the next.
std::vector<std::pair<float, float>> QuayStretches(const CityLayout& layout)
{
    std::vector<std::pair<float, float>> stretches;
    float from = -kReach;
    for (const int line : layout.bridges)
    {
        stretches.emplace_back(from, BridgeZ(line) - kRoadWidth * 0.5f);
        from = BridgeZ(line) + kRoadWidth * 0.5f;
    }
    stretches.emplace_back(from, kReach);
    return stretches;
}

// The water, the channel's walls and its bed.
render::MeshData ChannelMesh(const CityLayout& layout)
{
    const CityRiver& river = layout.river;
    const float width = river.eastX - river.westX;
    const float middle = (river.westX + river.eastX) * 0.5f;
    render::MeshData mesh;
    mesh.Append(render::MakeBox(),
                render::PartMatrix(Vec3(middle, river.bedY - 0.5f, 0.0f), core::QuatIdentity(),
                                   Vec3(width, 1.0f, 2.0f * kReach)),
                Vec4(0.22f, 0.20f, 0.16f, 1.0f));
    for (const float x : {river.westX - 0.5f, river.eastX + 0.5f})
    {
        mesh.Append(render::MakeBox(),
                    render::PartMatrix(Vec3(x, (river.bedY - 1.0f) * 0.5f, 0.0f), core::QuatIdentity(),
                                       Vec3(1.0f, -river.bedY + 1.0f, 2.0f * kReach)),
                    kStone);
    }
    return mesh;
}

// Every bridge deck with its railings and two piers, and the railings along the quays between the bridges.
render::MeshData BridgesMesh(const CityLayout& layout)
{
    const CityRiver& river = layout.river;
    const float span = river.eastX - river.westX + 2.0f * kDeckOverlap;
    const float middle = (river.westX + river.eastX) * 0.5f;
    const render::MeshData box = render::MakeBox();
    render::MeshData mesh;
    for (const int line : layout.bridges)
    {
        const float z = BridgeZ(line);
        mesh.Append(box,
                    render::PartMatrix(Vec3(middle, -kDeckThickness * 0.5f + 0.01f, z), core::QuatIdentity(),
                                       Vec3(span, kDeckThickness, kRoadWidth + 1.0f)),
                    Vec4(0.24f, 0.24f, 0.26f, 1.0f));
        for (const float side : {-1.0f, 1.0f})
        {
            mesh.Append(box,
                        render::PartMatrix(Vec3(middle, kRailHeight * 0.5f, z + side * (kRoadWidth * 0.5f + 0.3f)),
                                           core::QuatIdentity(), Vec3(span, kRailHeight, kRailWidth)),
                        kSteel);
            mesh.Append(render::MakeCylinder(1.2f, -river.bedY, 12),
                        render::PartMatrix(Vec3(middle + side * span * 0.22f, river.bedY * 0.5f, z)), kStone);
        }
    }
    for (const float x : {river.westX - kRailWidth * 0.5f, river.eastX + kRailWidth * 0.5f})
    {
        for (const auto& [from, to] : QuayStretches(layout))
        {
            mesh.Append(box,
                        render::PartMatrix(Vec3(x, kRailHeight * 0.5f, (from + to) * 0.5f), core::QuatIdentity(),
                                           Vec3(kRailWidth, kRailHeight, to - from)),
                        kSteel);
        }
    }
    return mesh;
}

} // namespace

void BuildCityRiver(CityPainter& painter, const CityLayout& layout)
{
    const CityRiver& river = layout.river;
    const float width = river.eastX - river.westX;
    const float middle = (river.westX + river.eastX) * 0.5f;
    core::GameObject& root = painter.GetScene().CreateObject("River", &painter.GetRoot());
    core::Transform& parent = root.GetTransform();

    core::GameObject& water =
        painter.Draw("Water", painter.Mesh("city/water", [] { return render::MakePlane(1.0f, 1.0f, 1); }),
                     Vec4(0.12f, 0.30f, 0.40f, 1.0f), 0.95f, render::ShaderKind::Standard, &parent);
    water.GetTransform().SetPosition(Vec3(middle, river.waterY, 0.0f));
    water.GetTransform().SetLocalScale(Vec3(width, 1.0f, 2.0f * kReach));
    (void)painter.Draw("Channel", painter.Mesh("city/channel", [&] { return ChannelMesh(layout); }), Vec4(1.0f), 0.1f,
                       render::ShaderKind::Standard, &parent);
    (void)painter.Solid("RiverBed", parent, Vec3(middle, river.bedY - 0.5f, 0.0f), Vec3(width, 1.0f, 2.0f * kReach));

    // A fall into the river fails the level: the volume fills the water up to just under the bridge decks.
    const float failTop = -kDeckThickness - 0.2f;
    core::GameObject& fail = painter.GetScene().CreateObject("WaterFailVolume", &parent);
    fail.GetTransform().SetPosition(Vec3(middle, (river.bedY + failTop) * 0.5f, 0.0f));
    auto* volume = fail.AddComponent<physics::BoxCollider>();
    volume->SetSize(Vec3(width, failTop - river.bedY, 2.0f * kReach));
    volume->SetTrigger(true);
    fail.AddComponent<level::MissionFail>();

    core::GameObject& bridges =
        painter.Draw("Bridges", painter.Mesh("city/bridges", [&] { return BridgesMesh(layout); }), Vec4(1.0f), 0.3f,
                     render::ShaderKind::Standard, &parent);
    const float span = width + 2.0f * kDeckOverlap;
    for (const int line : layout.bridges)
    {
        const float z = BridgeZ(line);
        core::GameObject& deck =
            painter.Solid("Bridge" + std::to_string(line), bridges.GetTransform(),
                          Vec3(middle, -kDeckThickness * 0.5f, z), Vec3(span, kDeckThickness, kRoadWidth + 1.0f));
        for (const float side : {-1.0f, 1.0f})
        {
            (void)painter.Solid("Railing", deck.GetTransform(),
                                Vec3(middle, kRailHeight * 0.5f, z + side * (kRoadWidth * 0.5f + 0.3f)),
                                Vec3(span, kRailHeight, kRailWidth));
        }
    }
    for (const float x : {river.westX - kRailWidth * 0.5f, river.eastX + kRailWidth * 0.5f})
    {
        for (const auto& [from, to] : QuayStretches(layout))
        {
            (void)painter.Solid("QuayRailing", bridges.GetTransform(), Vec3(x, kRailHeight * 0.5f, (from + to) * 0.5f),
                                Vec3(kRailWidth, kRailHeight, to - from));
        }
    }
}

} // namespace sf::scenes
