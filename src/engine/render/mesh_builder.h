#pragma once
// Procedural primitives: box, rounded box, sphere, cylinder, capsule, cone, plane, torus and wheel, each centred on
// the origin with Y up (the wheel rolls about X). Sizes are metres; segment counts are clamped to sane minimums.
// Assemble models from parts with MeshData::Append and PartMatrix. Pure functions, any thread.

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace sf::render
{

/// Box of the given full size.
[[nodiscard]] MeshData MakeBox(const core::Vec3& size = core::Vec3(1.0f));
/// Box of the given full size whose edges and corners are rounded with `radius` (clamped to half the smallest
/// side), each rounding made of `segments` steps.
[[nodiscard]] MeshData MakeRoundedBox(const core::Vec3& size, float radius, int segments = 4);
/// UV sphere; `segments` around Y (at least 3), `rings` from pole to pole (at least 2).
[[nodiscard]] MeshData MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// Closed cylinder along Y of the given full height.
[[nodiscard]] MeshData MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// Capsule along Y; `height` is the full height including both caps (at least 2 × radius).
[[nodiscard]] MeshData MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
/// Closed cone along Y: base disc at -height/2, apex at +height/2.
[[nodiscard]] MeshData MakeCone(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// Flat plane in XZ facing +Y, width along X and depth along Z, split into `subdivisions` squares per side.
[[nodiscard]] MeshData MakePlane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
/// Torus around Y: `majorRadius` from the centre to the tube's middle, `minorRadius` of the tube.
[[nodiscard]] MeshData MakeTorus(float majorRadius = 0.5f, float minorRadius = 0.15f, int segments = 32,
                                 int tubeSegments = 12);

/// Shape of a wheel: a tyre with rounded shoulders around a recessed rim disc.
struct WheelDesc
{
    float radius = 0.4f;                          ///< Outer radius of the tyre, metres.
    float width = 0.25f;                          ///< Tread width along the axle (X), metres.
    float rimRatio = 0.6f;                        ///< Rim radius as a fraction of radius, 0.1..0.95.
    core::Vec4 tyreColor{0.12f, 0.12f, 0.13f, 1}; ///< Vertex colour of the tyre.
    core::Vec4 rimColor{0.75f, 0.75f, 0.78f, 1};  ///< Vertex colour of the rim.
    int segments = 32;                            ///< Steps around the axle.
};
/// Wheel whose axle is the X axis (it rolls about X, so it drives along Z).
[[nodiscard]] MeshData MakeWheel(const WheelDesc& desc = {});

/// Translation × rotation × scale, the usual part transform for MeshData::Append.
[[nodiscard]] core::Mat4 PartMatrix(const core::Vec3& position, const core::Quat& rotation = core::QuatIdentity(),
                                    const core::Vec3& scale = core::Vec3(1.0f));

} // namespace sf::render
