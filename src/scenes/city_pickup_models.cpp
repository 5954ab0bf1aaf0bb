/*
 * Assembles the rescue props out of simple shapes: a function starts an empty mesh, appends boxes,
 * cylinders, spheres and cones with a placing matrix and a colour for the part, and returns the
 * result by value. Animals and patients take their heights from kStretcherTop, so a change to it
 * moves the canvas and what lies on it together. Their index picks rows from the constant tables
 * below by remainder, so it may run past a table's end. The functions share no mutable state and
 * can be called in any order.
 */
#include "scenes/city_pickup_models.h"

#include "engine/render/mesh_builder.h"

#include <array>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

// A cylinder lying along Z.
const core::Quat kAlongZ = core::Euler(90.0f, 0.0f, 0.0f);

// Scales the colour but sets alpha back to 1, so a darker shade stays opaque. Nothing is clamped:
// the largest factor used is 1.03, which takes the brightest coat component from 0.90 to about
// 0.93.
Vec4 Shade(const Vec4& colour, float factor)
{
    return Vec4(Vec3(colour) * factor, 1.0f);
}

// How one kind of animal is built: body, legs, head, and what marks it out.
struct AnimalKind
{
    // Full width, height and length; the legs, head and tail are placed from fractions of it.
    Vec3 body;
    float legLength;
    float headSize;
    Vec4 coat;
    bool wool; ///< A fleece round the body.
    bool antlers;
    float tail; ///< Length.
};

// The row is the index modulo 4. AnimalModel also divides by a literal 4 to choose the shade, so a
// new row needs that divisor changed too.
constexpr std::array<AnimalKind, 4> kAnimals = {{
    {{0.30f, 0.30f, 0.75f}, 0.30f, 0.24f, {0.52f, 0.34f, 0.18f, 1.0f}, false, false, 0.30f}, // dog
    {{0.42f, 0.38f, 0.75f}, 0.26f, 0.22f, {0.90f, 0.88f, 0.80f, 1.0f}, true, false, 0.08f},  // sheep
    {{0.30f, 0.36f, 0.90f}, 0.50f, 0.22f, {0.66f, 0.46f, 0.26f, 1.0f}, false, true, 0.10f},  // deer
    {{0.40f, 0.42f, 0.95f}, 0.40f, 0.28f, {0.24f, 0.22f, 0.20f, 1.0f}, false, false, 0.35f}, // calf
}};

constexpr std::array<Vec4, 5> kClothes = {{{0.20f, 0.36f, 0.70f, 1.0f},
                                           {0.62f, 0.20f, 0.22f, 1.0f},
                                           {0.26f, 0.52f, 0.30f, 1.0f},
                                           {0.70f, 0.56f, 0.20f, 1.0f},
                                           {0.44f, 0.30f, 0.58f, 1.0f}}};
// Three skins against five clothes colours: the pair repeats after 15 patients, so the ten that
// the city builds all differ.
constexpr std::array<Vec4, 3> kSkin = {
    {{0.86f, 0.68f, 0.54f, 1.0f}, {0.62f, 0.44f, 0.30f, 1.0f}, {0.40f, 0.27f, 0.18f, 1.0f}}};

} // namespace

render::MeshData StretcherModel()
{
    const Vec4 frame(0.72f, 0.74f, 0.78f, 1.0f);
    render::MeshData mesh;
    for (const float side : {-1.0f, 1.0f})
    {
        // The side rails, 2.2 long against a canvas of 1.9, stand out 0.15 at both ends as
        // handles.
        mesh.Append(render::MakeCylinder(0.025f, 2.2f, 8),
                    render::PartMatrix(Vec3(side * 0.3f, kStretcherTop - 0.02f, 0.0f), kAlongZ), frame);
        for (const float end : {-1.0f, 1.0f})
        {
            const Vec3 foot(side * 0.26f, 0.0f, end * 0.8f);
            // The leg is 0.62 long and centred at 0.40, so it runs from 0.09, inside the wheel, to
            // 0.71, inside the rail.
            mesh.Append(render::MakeCylinder(0.02f, kStretcherTop - 0.1f, 6),
                        render::PartMatrix(foot + Vec3(0.0f, kStretcherTop * 0.5f + 0.04f, 0.0f)), frame);
            mesh.Append(render::MakeSphere(0.06f, 8, 5), render::PartMatrix(foot + Vec3(0.0f, 0.06f, 0.0f)),
                        Vec4(0.12f, 0.12f, 0.13f, 1.0f));
        }
    }
    // Centred half its thickness down, so that the canvas's upper face is exactly at
    // kStretcherTop.
    mesh.Append(render::MakeRoundedBox(Vec3(0.62f, 0.05f, 1.9f), 0.02f),
                render::PartMatrix(Vec3(0.0f, kStretcherTop - 0.025f, 0.0f)), Vec4(0.90f, 0.90f, 0.86f, 1.0f));
    // The red stripe of the rescue service across the canvas.
    mesh.Append(render::MakeBox(Vec3(0.63f, 0.052f, 0.18f)),
                render::PartMatrix(Vec3(0.0f, kStretcherTop - 0.024f, 0.6f)), Vec4(0.80f, 0.14f, 0.12f, 1.0f));
    return mesh;
}

render::MeshData AnimalModel(int index)
{
    const AnimalKind& kind = kAnimals[static_cast<size_t>(index) % kAnimals.size()];
    // The shade steps once per full turn of the kinds: index 6 is a deer with factor 0.91. Index
    // 16 comes out the same as index 0.
    const Vec4 coat = Shade(kind.coat, 0.85f + 0.06f * static_cast<float>((index / 4) % 4));
    const Vec4 dark = Shade(coat, 0.55f);
    // Puts the feet on the canvas: for the dog 0.72 + 0.30 + 0.15 = 1.17.
    const float bodyY = kStretcherTop + kind.legLength + kind.body.y * 0.5f;
    render::MeshData mesh;
    mesh.Append(render::MakeRoundedBox(kind.body, 0.08f), render::PartMatrix(Vec3(0.0f, bodyY, 0.0f)), coat);
    if (kind.wool)
    {
        // A sphere of diameter 1, so the scale is the fleece's full size, 15% over the body's.
        mesh.Append(render::MakeSphere(0.5f, 10, 6),
                    render::PartMatrix(Vec3(0.0f, bodyY + 0.03f, 0.0f), core::QuatIdentity(), kind.body * 1.15f), coat);
    }
    for (const float side : {-1.0f, 1.0f})
    {
        for (const float end : {-1.0f, 1.0f})
        {
            const Vec3 leg(side * kind.body.x * 0.32f, kStretcherTop + kind.legLength * 0.5f,
                           end * kind.body.z * 0.36f);
            mesh.Append(render::MakeCylinder(0.045f, kind.legLength, 6), render::PartMatrix(leg), dark);
        }
    }
    const Vec3 neck(0.0f, bodyY + kind.body.y * 0.45f, kind.body.z * 0.5f);
    mesh.Append(render::MakeRoundedBox(Vec3(kind.headSize * 0.8f, kind.headSize, kind.headSize * 1.3f), 0.05f),
                render::PartMatrix(neck + Vec3(0.0f, 0.0f, kind.headSize * 0.4f)), coat);
    // The head's front face is 1.05 head sizes ahead of the neck, so the nose at 1.08 sits half
    // sunk in it.
    mesh.Append(render::MakeSphere(0.03f, 6, 4), render::PartMatrix(neck + Vec3(0.0f, 0.02f, kind.headSize * 1.08f)),
                Vec4(0.05f, 0.05f, 0.05f, 1.0f));
    for (const float side : {-1.0f, 1.0f})
    {
        const Vec3 top = neck + Vec3(side * kind.headSize * 0.3f, kind.headSize * 0.5f, kind.headSize * 0.2f);
        if (kind.antlers)
        {
            // The sign of the tilt follows the side, so both antlers lean outwards.
            mesh.Append(
                render::MakeCone(0.03f, 0.35f, 6),
                render::PartMatrix(top + Vec3(side * 0.06f, 0.16f, 0.0f), core::Euler(0.0f, 0.0f, -side * 25.0f)),
                Vec4(0.80f, 0.72f, 0.56f, 1.0f));
        }
        else
        {
            mesh.Append(render::MakeCone(0.05f, 0.12f, 6), render::PartMatrix(top + Vec3(0.0f, 0.05f, 0.0f)), dark);
        }
    }
    if (kind.tail > 0.0f)
    {
        // Tilted to rise backwards. The centre is 0.4 of the length behind the body, less than the
        // 0.43 that half the tilted tail covers, so the root stays inside the body.
        mesh.Append(render::MakeCylinder(0.03f, kind.tail, 6),
                    render::PartMatrix(Vec3(0.0f, bodyY + kind.body.y * 0.2f, -kind.body.z * 0.5f - kind.tail * 0.4f),
                                       core::Euler(-60.0f, 0.0f, 0.0f)),
                    dark);
    }
    return mesh;
}

render::MeshData RescueSignModel()
{
    const Vec4 white(0.95f, 0.95f, 0.92f, 1.0f);
    const Vec4 orange(1.0f, 0.48f, 0.10f, 1.0f);
    render::MeshData mesh;
    mesh.Append(render::MakeRoundedBox(Vec3(1.5f, 0.12f, 1.5f), 0.05f), render::PartMatrix(Vec3(0.0f)), white);
    for (const float side : {-1.0f, 1.0f})
    {
        // The board's faces are at ±0.06 and the bars are 0.02 thick, so they rest on the surface.
        // Both faces carry the cross, which keeps it readable as the sign turns.
        const core::Mat4 face = render::PartMatrix(Vec3(0.0f, side * 0.07f, 0.0f));
        mesh.Append(render::MakeBox(Vec3(1.1f, 0.02f, 0.36f)), face, orange);
        mesh.Append(render::MakeBox(Vec3(0.36f, 0.02f, 1.1f)), face, orange);
    }
    return mesh;
}

render::MeshData PatientModel(int index)
{
    const Vec4 clothes = kClothes[static_cast<size_t>(index) % kClothes.size()];
    const Vec4 skin = kSkin[static_cast<size_t>(index) % kSkin.size()];
    // Height of the torso's middle: half its 0.20 thickness above the canvas, so the back rests on
    // it.
    const float lying = kStretcherTop + 0.1f;
    render::MeshData mesh;
    mesh.Append(render::MakeSphere(0.12f, 12, 8), render::PartMatrix(Vec3(0.0f, lying + 0.04f, 0.72f)), skin);
    mesh.Append(render::MakeRoundedBox(Vec3(0.40f, 0.20f, 0.62f), 0.07f), render::PartMatrix(Vec3(0.0f, lying, 0.30f)),
                clothes);
    for (const float side : {-1.0f, 1.0f})
    {
        mesh.Append(render::MakeCapsule(0.05f, 0.55f, 8, 3),
                    render::PartMatrix(Vec3(side * 0.25f, lying - 0.02f, 0.28f), kAlongZ), clothes);
    }
    // A grey blanket over the legs.
    mesh.Append(render::MakeRoundedBox(Vec3(0.50f, 0.16f, 0.95f), 0.06f),
                render::PartMatrix(Vec3(0.0f, lying - 0.03f, -0.48f)), Vec4(0.56f, 0.58f, 0.60f, 1.0f));
    return mesh;
}

} // namespace sf::scenes
