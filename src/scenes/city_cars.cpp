/*
 * Assembles a car as one mesh from coloured boxes and wheels, and gives the distance each version
 * of it is drawn to. Body, cabin and roof are shared by the three versions; wheels and lamps are
 * what differ. The distances rest on the tyre height and car length used in the model, so both
 * functions must change together.
 */
#include "scenes/city_cars.h"

#include "engine/render/detail_range.h"
#include "engine/render/mesh_builder.h"

#include <array>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

// Grey, silver, faded blue, beige, dark green, off-white.
constexpr std::array<Vec4, kCivilianPaintCount> kPaints = {
    Vec4(0.42f, 0.43f, 0.45f, 1.0f), Vec4(0.70f, 0.71f, 0.72f, 1.0f), Vec4(0.36f, 0.44f, 0.55f, 1.0f),
    Vec4(0.70f, 0.64f, 0.52f, 1.0f), Vec4(0.28f, 0.38f, 0.32f, 1.0f), Vec4(0.86f, 0.85f, 0.82f, 1.0f)};
constexpr Vec4 kGlass{0.14f, 0.17f, 0.21f, 1.0f};

} // namespace

render::MeshData CivilianCar(int paint, CarDetail detail)
{
    // The remainder keeps the index in range: paint 7 gives entry 1. A negative paint becomes a
    // huge unsigned number first, so it is still in range.
    const Vec4 body = kPaints[static_cast<size_t>(paint) % kPaints.size()];
    render::MeshData m;
    m.Append(render::MakeBox({kCivilianCarSize.x, 0.7f, kCivilianCarSize.z}), render::PartMatrix({0.0f, 0.65f, 0.0f}),
             body);
    m.Append(render::MakeBox({1.7f, 0.6f, 2.1f}), render::PartMatrix({0.0f, 1.2f, -0.3f}), kGlass);
    m.Append(render::MakeBox({1.72f, 0.08f, 2.0f}), render::PartMatrix({0.0f, 1.5f, -0.3f}), body);
    const render::WheelDesc wheelLook{.radius = 0.36f, .width = 0.26f, .segments = 10};
    if (detail == CarDetail::Blocks)
    {
        // Seen from afar the wheels are dark patches under the body, as wide and as tall as the tyres.
        for (const float z : {-1.35f, 1.35f})
        {
            // Tyre centres sit 0.85 either side, so 1.7 plus one tyre width, 1.96, reaches both
            // outer faces.
            m.Append(render::MakeBox({1.7f + wheelLook.width, 2.0f * wheelLook.radius, 2.0f * wheelLook.radius}),
                     render::PartMatrix({0.0f, wheelLook.radius, z}), wheelLook.tyreColor);
        }
        return m;
    }
    render::MeshData wheel;
    if (detail == CarDetail::Full)
    {
        wheel = render::MakeWheel(wheelLook);
    }
    else
    {
        // A plain tyre turned onto the axle (X).
        wheel.Append(render::MakeCylinder(wheelLook.radius, wheelLook.width, 8),
                     render::PartMatrix(Vec3(0.0f), core::AngleAxis(-90.0f, Vec3(0.0f, 0.0f, 1.0f))),
                     wheelLook.tyreColor);
    }
    for (const float x : {-0.85f, 0.85f})
    {
        for (const float z : {-1.35f, 1.35f})
        {
            // White, since the wheel's mesh already carries its own colours.
            m.Append(wheel, render::PartMatrix({x, wheelLook.radius, z}), Vec4(1.0f));
        }
        // Centred on the body's end at 2.1, the lamp stands 0.03 proud of it.
        m.Append(render::MakeBox({0.4f, 0.16f, 0.06f}), render::PartMatrix({x * 0.8f, 0.75f, 2.1f}),
                 Vec4(1.0f, 0.95f, 0.8f, 1.0f));
        m.Append(render::MakeBox({0.4f, 0.14f, 0.06f}), render::PartMatrix({x * 0.8f, 0.78f, -2.1f}),
                 Vec4(0.8f, 0.1f, 0.08f, 1.0f));
    }
    return m;
}

float CarDetailTo(CarDetail detail)
{
    // Twice the wheel radius of 0.36 in CivilianCar; keep the two in step.
    constexpr float kTyreHeight = 0.72f;
    switch (detail)
    {
    case CarDetail::Full:
        return render::DetailDistance(kTyreHeight, 14.0f);
    case CarDetail::Simple:
        return render::DetailDistance(kTyreHeight, 4.0f);
    case CarDetail::Blocks:
        return render::DetailDistance(kCivilianCarSize.z, 8.0f);
    }
    return 0.0f;
}

} // namespace sf::scenes
