#include "scenes/city_river.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "level/mission_fail.h"
#include "scenes/city_layout.h"
#include "scenes/city_painter.h"
#include "scenes/city_palette.h"

#include <algorithm>
#include <array>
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
constexpr Vec4 kSteel{kCityRailingColour, 1.0f};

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

// One straight piece of a bridge: a slab whose top runs along X from `x0` to `x1` at the deck's height, turned to
// its slope, with the railings on both sides following it.
struct DeckPiece
{
    core::Quat rotation;
    Vec3 top; ///< Middle of the slab's top face, on the bridge's centre line.
    float length;
};

// The deck rises from each quay up a ramp to its level middle. The ramps reach on under the road of the banks, so
// that no seam opens at the quay.
std::array<DeckPiece, 3> DeckPieces(const CityRiver& river, float z)
{
    const float slope = river.bridgeRise / river.bridgeRamp;
    const float up = river.westX + river.bridgeRamp;
    const float down = river.eastX - river.bridgeRamp;
    const auto piece = [z](float x0, float y0, float x1, float y1)
    {
        const float pitchDeg = glm::degrees(std::atan2(y1 - y0, x1 - x0));
        return DeckPiece{core::AngleAxis(pitchDeg, Vec3(0.0f, 0.0f, 1.0f)), Vec3((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, z),
                         std::hypot(x1 - x0, y1 - y0)};
    };
    return {piece(river.westX - kDeckOverlap, -slope * kDeckOverlap, up, river.bridgeRise),
            piece(up, river.bridgeRise, down, river.bridgeRise),
            piece(down, river.bridgeRise, river.eastX + kDeckOverlap, -slope * kDeckOverlap)};
}

// The slab of a deck piece: its centre and size.
std::pair<Vec3, Vec3> SlabOf(const DeckPiece& piece)
{
    const Vec3 up = piece.rotation * Vec3(0.0f, 1.0f, 0.0f);
    return {piece.top - up * (kDeckThickness * 0.5f), Vec3(piece.length, kDeckThickness, kRoadWidth + 1.0f)};
}

// The railing of a deck piece on `side` (−1 or +1 along Z): its centre and size.
std::pair<Vec3, Vec3> RailingOf(const DeckPiece& piece, float side)
{
    const Vec3 up = piece.rotation * Vec3(0.0f, 1.0f, 0.0f);
    return {piece.top + up * (kRailHeight * 0.5f) + Vec3(0.0f, 0.0f, side * (kRoadWidth * 0.5f + 0.3f)),
            Vec3(piece.length, kRailHeight, kRailWidth)};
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
        for (const DeckPiece& piece : DeckPieces(river, z))
        {
            const auto [centre, size] = SlabOf(piece);
            mesh.Append(box, render::PartMatrix(centre, piece.rotation, size), Vec4(kCityDeckColour, 1.0f));
            for (const float side : {-1.0f, 1.0f})
            {
                const auto [railCentre, railSize] = RailingOf(piece, side);
                mesh.Append(box, render::PartMatrix(railCentre, piece.rotation, railSize), kSteel);
            }
        }
        // The piers stand under the ramps' upper ends and carry the deck's underside.
        for (const float side : {-1.0f, 1.0f})
        {
            const float x = middle + side * span * 0.22f;
            const float height = river.DeckHeight(x) - kDeckThickness - river.bedY;
            mesh.Append(render::MakeCylinder(1.2f, height, 12),
                        render::PartMatrix(Vec3(x, river.bedY + height * 0.5f, z)), kStone);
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
                     Vec4(kCityWaterColour, 1.0f), 0.95f, render::ShaderKind::Standard, &parent);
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
    for (const int line : layout.bridges)
    {
        core::GameObject& deck =
            painter.GetScene().CreateObject("Bridge" + std::to_string(line), &bridges.GetTransform());
        for (const DeckPiece& piece : DeckPieces(river, BridgeZ(line)))
        {
            const auto [centre, size] = SlabOf(piece);
            (void)painter.Solid("Deck", deck.GetTransform(), centre, size, piece.rotation);
            for (const float side : {-1.0f, 1.0f})
            {
                const auto [railCentre, railSize] = RailingOf(piece, side);
                (void)painter.Solid("Railing", deck.GetTransform(), railCentre, railSize, piece.rotation);
            }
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
