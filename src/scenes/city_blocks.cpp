#include "scenes/city_blocks.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/detail_range.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "props/rotation.h"
#include "scenes/city_facades.h"
#include "scenes/city_layout.h"
#include "scenes/city_painter.h"
#include "scenes/city_palette.h"

#include <array>
#include <cmath>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

constexpr float kBlockSize = kBlockPitch - kRoadWidth;
// Towers of this many storeys or more carry a wind turbine on the roof.
constexpr int kTurbineStoreys = 14;
// Deep enough that nothing falling off a quay sees under the ground.
constexpr float kGroundDepth = 1.0f;

float Line(int index)
{
    return static_cast<float>(index) * kBlockPitch;
}

// The ground's two slabs, west and east of the river: minimum and maximum X.
std::array<std::pair<float, float>, 2> GroundSpans(const CityLayout& layout)
{
    const float reach = kCityHalfSize + kCityMargin;
    return {{{-reach, layout.river.westX}, {layout.river.eastX, reach}}};
}

render::MeshData GroundMesh(const CityLayout& layout)
{
    const float depth = 2.0f * (kCityHalfSize + kCityMargin);
    render::MeshData mesh;
    for (const auto& [west, east] : GroundSpans(layout))
    {
        mesh.Append(render::MakePlane(east - west, depth, 4),
                    render::PartMatrix(Vec3((west + east) * 0.5f, 0.0f, 0.0f)), Vec4(1.0f));
    }
    return mesh;
}

// The pavement of every block with buildings, raised by a kerb; a park's lawn with paths crossing it.
render::MeshData PavementsMesh(const CityLayout& layout)
{
    const render::MeshData box = render::MakeBox();
    render::MeshData mesh;
    for (int bx = -kStreetsPerSide; bx < kStreetsPerSide; ++bx)
    {
        for (int bz = -kStreetsPerSide; bz < kStreetsPerSide; ++bz)
        {
            const Vec3 centre(Line(bx) + kBlockPitch * 0.5f, kKerbHeight * 0.5f, Line(bz) + kBlockPitch * 0.5f);
            if (!layout.IsInWater(centre))
            {
                mesh.Append(box,
                            render::PartMatrix(centre, core::QuatIdentity(), Vec3(kBlockSize, kKerbHeight, kBlockSize)),
                            Vec4(kCityPavementColour, 1.0f));
            }
        }
    }
    for (const CityPark& park : layout.parks)
    {
        const Vec3 top = park.centre + Vec3(0.0f, 0.01f, 0.0f);
        mesh.Append(box, render::PartMatrix(top, core::QuatIdentity(), Vec3(park.size - 3.0f, 0.02f, park.size - 3.0f)),
                    Vec4(kCityLawnColour, 1.0f));
        for (const float turn : {0.0f, 90.0f})
        {
            mesh.Append(box,
                        render::PartMatrix(top + Vec3(0.0f, 0.01f, 0.0f), core::Euler(0.0f, turn, 0.0f),
                                           Vec3(2.4f, 0.02f, park.size - 3.0f)),
                        Vec4(kCityPathColour, 1.0f));
        }
    }
    return mesh;
}

// Dashed centre lines along every street segment, and a stop line across every lane before its crossing: flat
// quads just above the asphalt (there are thousands, and nothing sees their sides).
render::MeshData MarkingsMesh(const CityLayout& layout)
{
    const render::MeshData box = render::MakePlane(1.0f, 1.0f, 1);
    const Vec4 white(kCityMarkingColour, 1.0f);
    render::MeshData mesh;
    for (const RoadMark& mark : layout.RoadMarks())
    {
        const core::Quat heading = core::Euler(0.0f, mark.alongX ? 90.0f : 0.0f, 0.0f);
        mesh.Append(
            box,
            render::PartMatrix(mark.centre + Vec3(0.0f, 0.02f, 0.0f), heading, Vec3(mark.size.x, 1.0f, mark.size.y)),
            white);
    }
    return mesh;
}

// A turbine is drawn while its mast is wider than a pixel: beyond, neither it nor its blades show on a roof.
const float kTurbinesTo = render::DetailDistance(0.4f, 1.0f);

// A wind turbine on every tall roof, its rotor turning about the x axis.
void Turbines(CityPainter& painter, const CityLayout& layout)
{
    const render::MeshHandle mast =
        painter.Mesh("city/turbine-mast", [] { return render::MakeCylinder(0.2f, 4.0f, 8); });
    const render::MeshHandle blades =
        painter.Mesh("city/turbine-blades",
                     []
                     {
                         const render::MeshData blade = render::MakeBox(Vec3(0.2f, 5.0f, 0.5f));
                         render::MeshData mesh;
                         mesh.Append(blade, render::PartMatrix(Vec3(0.0f)), Vec4(1.0f));
                         mesh.Append(blade, render::PartMatrix(Vec3(0.0f), core::Euler(90.0f, 0.0f, 0.0f)), Vec4(1.0f));
                         return mesh;
                     });
    core::GameObject& turbines = painter.GetScene().CreateObject("Turbines", &painter.GetRoot());
    int index = 0;
    for (const CityBuilding& b : layout.buildings)
    {
        if (b.storeys < kTurbineStoreys)
        {
            continue;
        }
        const Vec3 roof = b.box.centre + Vec3(0.0f, b.box.size.y + 0.4f, 0.0f);
        core::GameObject& turbine =
            painter.Draw("Turbine" + std::to_string(index), mast, Vec4(0.75f, 0.76f, 0.78f, 1.0f), 0.4f,
                         render::ShaderKind::Standard, &turbines.GetTransform());
        turbine.GetTransform().SetPosition(roof + Vec3(0.0f, 2.0f, 0.0f));
        core::GameObject& rotor = painter.Draw("Rotor", blades, Vec4(0.92f, 0.92f, 0.94f, 1.0f), 0.5f,
                                               render::ShaderKind::Standard, &turbine.GetTransform());
        rotor.GetTransform().SetLocalPosition(Vec3(0.4f, 2.0f, 0.0f));
        for (core::GameObject* part : {&turbine, &rotor})
        {
            part->GetComponent<render::MeshRenderer>()->SetDetailRange({.toMetres = kTurbinesTo});
        }
        // Neighbouring rotors turn at different rates and ways, as the wind catches them.
        rotor.AddComponent<props::rotation>()->speed = (index % 2 == 0 ? 1 : -1) * (40 + 15 * (index % 3));
        ++index;
    }
}

} // namespace

void BuildCityGround(CityPainter& painter, const CityLayout& layout)
{
    core::GameObject& ground = painter.Draw("Ground", painter.Mesh("city/ground", [&] { return GroundMesh(layout); }),
                                            Vec4(kCityAsphaltColour, 1.0f), 0.15f);
    const float depth = 2.0f * (kCityHalfSize + kCityMargin);
    for (const auto& [west, east] : GroundSpans(layout))
    {
        (void)painter.Solid("GroundSlab", ground.GetTransform(), Vec3((west + east) * 0.5f, -kGroundDepth * 0.5f, 0.0f),
                            Vec3(east - west, kGroundDepth, depth));
    }
    core::GameObject& pavements = painter.Draw(
        "Pavements", painter.Mesh("city/pavements", [&] { return PavementsMesh(layout); }), Vec4(1.0f), 0.1f);
    // The kerbs are solid: what drives onto a pavement climbs it.
    for (int bx = -kStreetsPerSide; bx < kStreetsPerSide; ++bx)
    {
        for (int bz = -kStreetsPerSide; bz < kStreetsPerSide; ++bz)
        {
            const Vec3 centre(Line(bx) + kBlockPitch * 0.5f, kKerbHeight * 0.5f, Line(bz) + kBlockPitch * 0.5f);
            if (!layout.IsInWater(centre))
            {
                (void)painter.Solid("Kerb", pavements.GetTransform(), centre,
                                    Vec3(kBlockSize, kKerbHeight, kBlockSize));
            }
        }
    }
    (void)painter.Draw("RoadMarkings", painter.Mesh("city/markings", [&] { return MarkingsMesh(layout); }), Vec4(1.0f),
                       0.2f);
}

void BuildCityBuildings(CityPainter& painter, const CityLayout& layout, const CityLookDesc& look)
{
    const render::TextureHandle windows =
        painter.Texture("city/facade-windows", FacadeImage, {.smooth = false, .repeat = true});
    core::GameObject& blocks =
        painter.Draw("Buildings", painter.Mesh("city/buildings", [&] { return FacadesMesh(layout); }),
                     FacadeMaterial(look, windows));
    // One collider object per building, so vehicles and projectiles stop at the walls.
    for (size_t i = 0; i < layout.buildings.size(); ++i)
    {
        const CityBox& box = layout.buildings[i].box;
        (void)painter.Solid("Building" + std::to_string(i), blocks.GetTransform(),
                            box.centre + Vec3(0.0f, box.size.y * 0.5f, 0.0f), box.size);
    }
    Turbines(painter, layout);
}

} // namespace sf::scenes
