#include "scenes/city_facades.h"

#include "scenes/city_layout.h"
#include "scenes/city_looks.h"
#include "scenes/city_palette.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace sf::scenes
{
namespace
{

using core::Vec2;
using core::Vec3;
using core::Vec4;

constexpr float kStoreyHeight = 3.5f;
// A bay of a wall: one window and the pier beside it.
constexpr float kBayWidth = 2.8f;
// The window picture's cell: one bay of one storey, in texels.
constexpr int kCellTexels = 8;
// Within a cell: the pier is its first column, the pane the rows between these (about 1.3 m to 2.6 m up the storey).
constexpr int kPaneFirstRow = 3;
constexpr int kPaneLastRow = 5;
// The picture repeats after this many bays across and storeys up, per facade colour.
constexpr int kPatternBays = 8;
constexpr int kPatternStoreys = 8;
// A storey whose tenants are home shows most of its windows lit; the others a few.
constexpr float kBusyStoreys = 0.62f;
constexpr float kLitInBusyStorey = 0.75f;
constexpr float kLitInQuietStorey = 0.2f;

// Facade colours: concrete, sandstone, brick, slate, white render.
constexpr std::array<Vec4, 5> kFacades = {Vec4(0.62f, 0.62f, 0.60f, 1.0f), Vec4(0.76f, 0.68f, 0.54f, 1.0f),
                                          Vec4(0.56f, 0.32f, 0.26f, 1.0f), Vec4(0.38f, 0.42f, 0.48f, 1.0f),
                                          Vec4(0.86f, 0.85f, 0.82f, 1.0f)};
// Glass by day: the panes of lit rooms a little brighter than those of dark ones.
constexpr Vec4 kLitGlass{0.16f, 0.24f, 0.34f, 1.0f};
constexpr Vec4 kDarkGlass{0.16f, 0.19f, 0.24f, 1.0f};
constexpr Vec4 kRoof(kCityRoofColour, 1.0f);

// Rows of cells in the picture: a block per facade colour, then white rows for the roofs, up to a power of two (a
// software rasteriser wraps such a picture by masking, not dividing).
constexpr int kRoofCellRow = static_cast<int>(kFacades.size()) * kPatternStoreys;
constexpr int kCellRows = static_cast<int>(std::bit_ceil(static_cast<unsigned>(kRoofCellRow + 1)));

// A well-mixed hash of a key, as a number in [0, 1).
float Unit(uint32_t key)
{
    key ^= key >> 16U;
    key *= 0x7feb352dU;
    key ^= key >> 15U;
    key *= 0x846ca68bU;
    key ^= key >> 16U;
    return static_cast<float>(key >> 8U) / 16777216.0f;
}

uint32_t CellKey(int cellRow, int bay)
{
    return static_cast<uint32_t>(cellRow) * 7919U + static_cast<uint32_t>(bay) * 104729U + 17U;
}

bool IsLit(int cellRow, int bay)
{
    const float share = Unit(CellKey(cellRow, -1)) < kBusyStoreys ? kLitInBusyStorey : kLitInQuietStorey;
    return Unit(CellKey(cellRow, bay)) < share;
}

Vec4 Texel(int x, int y)
{
    const int cellRow = y / kCellTexels;
    if (cellRow >= kRoofCellRow)
    {
        return Vec4(1.0f, 1.0f, 1.0f, 0.0f);
    }
    const Vec4 wall = kFacades[static_cast<size_t>(cellRow / kPatternStoreys)] * Vec4(1.0f, 1.0f, 1.0f, 0.0f);
    const int column = x % kCellTexels;
    const int row = y % kCellTexels;
    if (column == 0 || row < kPaneFirstRow || row > kPaneLastRow)
    {
        return wall;
    }
    return IsLit(cellRow, x / kCellTexels) ? kLitGlass : kDarkGlass * Vec4(1.0f, 1.0f, 1.0f, 0.0f);
}

// A point of the picture: `bays` across, `cellRow` cells up.
Vec2 PictureUv(float bays, float cellRow)
{
    return Vec2(bays / static_cast<float>(kPatternBays), cellRow / static_cast<float>(kCellRows));
}

// One rectangle: corner `origin`, spanned by `across` and `up` (its front towards cross(across, up)), the picture
// from `uv0` at the origin to `uv1` at the far corner.
void AddFace(render::MeshData& mesh, const Vec3& origin, const Vec3& across, const Vec3& up, const Vec2& uv0,
             const Vec2& uv1, const Vec4& color)
{
    const Vec3 normal = glm::normalize(glm::cross(across, up));
    const auto corner = [&](float s, float t)
    {
        return mesh.AddVertex({.position = origin + across * s + up * t,
                               .normal = normal,
                               .uv = uv0 + (uv1 - uv0) * Vec2(s, t),
                               .color = color});
    };
    mesh.AddQuad(corner(0.0f, 0.0f), corner(1.0f, 0.0f), corner(1.0f, 1.0f), corner(0.0f, 1.0f));
}

// The side of a box of `size` facing `out` (an axis): its lower left corner from the box's centre, its width and its
// height as vectors (upright for the walls, along X for the top and bottom).
struct Side
{
    Vec3 corner;
    Vec3 across;
    Vec3 up;
};

Side SideOf(const Vec3& size, const Vec3& out)
{
    const Vec3 vertical(0.0f, 1.0f, 0.0f);
    const bool flat = out.y != 0.0f;
    const Vec3 acrossAxis = flat ? Vec3(1.0f, 0.0f, 0.0f) : glm::cross(vertical, out);
    const Vec3 upAxis = flat ? glm::cross(out, acrossAxis) : vertical;
    const Vec3 across = acrossAxis * glm::dot(size, glm::abs(acrossAxis));
    const Vec3 up = upAxis * glm::dot(size, glm::abs(upAxis));
    return {out * glm::dot(size, glm::abs(out)) * 0.5f - (across + up) * 0.5f, across, up};
}

constexpr std::array<Vec3, 4> kWallsOut = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(-1.0f, 0.0f, 0.0f),
                                           Vec3(0.0f, 0.0f, -1.0f)};

// A building's four walls, each a face per run of storeys that the picture holds without repeating (the top run
// also takes the parapet above the last storey, which the row above it shows as wall). Where in the picture a run
// starts follows the building's own random bits, so neighbours differ.
void AddWalls(render::MeshData& mesh, const CityBuilding& building)
{
    const Vec3 centre = building.box.centre + Vec3(0.0f, building.box.size.y * 0.5f, 0.0f);
    const float parapet = building.box.size.y - static_cast<float>(building.storeys) * kStoreyHeight;
    const float facadeRow = static_cast<float>(building.facade % static_cast<int>(kFacades.size()) * kPatternStoreys);
    uint32_t key = building.windowSeed ^ static_cast<uint32_t>(building.storeys) * 2654435761U;
    for (const Vec3& out : kWallsOut)
    {
        const Side side = SideOf(building.box.size, out);
        const float width = glm::length(side.across);
        const float bays = std::max(1.0f, std::round(width / kBayWidth));
        const Vec3 foot = centre + side.corner;
        for (int first = 0; first < building.storeys; first += kPatternStoreys - 1)
        {
            const int count = std::min(kPatternStoreys - 1, building.storeys - first);
            const bool top = first + count == building.storeys;
            const float rows = static_cast<float>(count) + (top ? parapet / kStoreyHeight : 0.0f);
            key = key * 1664525U + 1013904223U;
            const int starts = kPatternStoreys - count + (top ? 0 : 1);
            const float startRow = facadeRow + std::floor(Unit(key) * static_cast<float>(starts));
            const float startBay = std::floor(Unit(key ^ 0x9e3779b9U) * kPatternBays);
            AddFace(mesh, foot + Vec3(0.0f, static_cast<float>(first) * kStoreyHeight, 0.0f), side.across,
                    Vec3(0.0f, rows * kStoreyHeight, 0.0f), PictureUv(startBay, startRow),
                    PictureUv(startBay + bays, startRow + rows), Vec4(1.0f));
        }
    }
}

// The roof slab over a building, a little wider than its walls: all six sides (the rim below shows from the street).
void AddRoof(render::MeshData& mesh, const CityBuilding& building)
{
    const Vec3 size(building.box.size.x + 0.6f, 0.4f, building.box.size.z + 0.6f);
    const Vec3 centre = building.box.centre + Vec3(0.0f, building.box.size.y + 0.2f, 0.0f);
    const Vec2 white = PictureUv(0.5f, static_cast<float>(kRoofCellRow) + 0.5f);
    for (const Vec3& out :
         {kWallsOut[0], kWallsOut[1], kWallsOut[2], kWallsOut[3], Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)})
    {
        const Side side = SideOf(size, out);
        AddFace(mesh, centre + side.corner, side.across, side.up, white, white, kRoof);
    }
}

} // namespace

render::Image FacadeImage()
{
    render::Image image;
    image.width = kPatternBays * kCellTexels;
    image.height = kCellRows * kCellTexels;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4U);
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            image.SetPixel(x, y, Texel(x, y));
        }
    }
    return image;
}

render::Material FacadeMaterial(const CityLookDesc& look, render::TextureHandle picture)
{
    render::Material material(render::ShaderKind::Standard, "Buildings");
    material.SetMainColor(Vec4(1.0f));
    material.SetFloat("_Glossiness", 0.35f);
    material.SetTexture("_MainTex", picture);
    if (look.windowsLit)
    {
        material.SetColor("_EmissionColor", look.windows);
        material.SetFloat("_EmissionMask", 1.0f);
    }
    return material;
}

render::MeshData FacadesMesh(const CityLayout& layout)
{
    render::MeshData mesh;
    for (const CityBuilding& building : layout.buildings)
    {
        AddWalls(mesh, building);
        AddRoof(mesh, building);
    }
    return mesh;
}

} // namespace sf::scenes
