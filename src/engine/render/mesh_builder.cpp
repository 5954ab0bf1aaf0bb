#include "engine/render/mesh_builder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sf::render
{
namespace
{

using core::Vec2;
using core::Vec3;

/// A point of a lathe profile: (radius, height) and the outward normal in that plane.
struct ProfilePoint
{
    Vec2 point;
    Vec2 normal;
};

/// Revolves one smooth profile strip around Y. The strip must run so that its normal lies to the right of the
/// direction of travel in the (radius, height) plane (up the outside, inwards across a top cap), which makes
/// every triangle face outwards. Rows at radius 0 give zero-area triangles at the poles, harmless to draw.
void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& strip, int segments, float vStart, float vEnd)
{
    const uint32_t base = static_cast<uint32_t>(mesh.GetVertices().size());
    const int columns = segments + 1; // the seam column is doubled so the texture wraps once
    for (size_t i = 0; i < strip.size(); ++i)
    {
        const float v = vStart + (vEnd - vStart) * static_cast<float>(i) / static_cast<float>(strip.size() - 1);
        for (int s = 0; s < columns; ++s)
        {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = u * 2.0f * core::kPi;
            const float c = std::cos(theta);
            const float sn = std::sin(theta);
            Vertex vx;
            vx.position = Vec3(strip[i].point.x * c, strip[i].point.y, strip[i].point.x * sn);
            vx.normal = glm::normalize(Vec3(strip[i].normal.x * c, strip[i].normal.y, strip[i].normal.x * sn));
            vx.uv = Vec2(u, v);
            mesh.AddVertex(vx);
        }
    }
    for (size_t i = 0; i + 1 < strip.size(); ++i)
    {
        for (int s = 0; s < segments; ++s)
        {
            const uint32_t row0 = base + static_cast<uint32_t>(i) * static_cast<uint32_t>(columns);
            const uint32_t row1 = row0 + static_cast<uint32_t>(columns);
            const uint32_t s0 = static_cast<uint32_t>(s);
            mesh.AddQuad(row0 + s0, row1 + s0, row1 + s0 + 1, row0 + s0 + 1);
        }
    }
}

/// A flat disc at height y facing up (+1) or down (-1), as a lathe strip.
std::vector<ProfilePoint> Disc(float radius, float y, float facing)
{
    const Vec2 n(0.0f, facing);
    if (facing > 0.0f)
    {
        return {{{radius, y}, n}, {{0.0f, y}, n}};
    }
    return {{{0.0f, y}, n}, {{radius, y}, n}};
}

/// Arc of a circle centred at `centre` from angle a0 to a1 (radians, counter-clockwise in (radius, height)).
std::vector<ProfilePoint> Arc(Vec2 centre, float radius, float a0, float a1, int steps)
{
    std::vector<ProfilePoint> out;
    for (int k = 0; k <= steps; ++k)
    {
        const float a = a0 + (a1 - a0) * static_cast<float>(k) / static_cast<float>(steps);
        const Vec2 n(std::cos(a), std::sin(a));
        Vec2 p = centre + n * radius;
        p.x = std::max(p.x, 0.0f); // cos(pi/2) is not exactly 0: keep pole rows on the axis
        out.push_back({p, n});
    }
    return out;
}

/// Samples along one axis of a rounded box face: flat between ±inner, then `segments` steps of the rounding
/// spaced by equal angles (tan) up to the 45° seam where the neighbouring face takes over.
std::vector<float> RoundedSamples(float inner, float radius, int segments)
{
    std::vector<float> out;
    if (radius <= 0.0f)
    {
        return {-inner, inner};
    }
    for (int k = segments; k >= 0; --k)
    {
        out.push_back(
            -(inner + radius * std::tan(0.25f * core::kPi * static_cast<float>(k) / static_cast<float>(segments))));
    }
    for (int k = 0; k <= segments; ++k)
    {
        out.push_back(inner +
                      radius * std::tan(0.25f * core::kPi * static_cast<float>(k) / static_cast<float>(segments)));
    }
    return out;
}

/// One face of a (rounded) box: points on the face of the outer box are pulled onto the rounded surface around
/// the inner box. cross(t1, t2) == normal, so the grid quads face outwards.
void BoxFace(MeshData& mesh, const Vec3& normal, const Vec3& t1, const Vec3& t2, const Vec3& inner, float radius,
             int segments)
{
    const float innerNormal = glm::dot(inner, glm::abs(normal));
    const std::vector<float> s1 = RoundedSamples(glm::dot(inner, glm::abs(t1)), radius, segments);
    const std::vector<float> s2 = RoundedSamples(glm::dot(inner, glm::abs(t2)), radius, segments);
    const uint32_t base = static_cast<uint32_t>(mesh.GetVertices().size());
    for (size_t j = 0; j < s2.size(); ++j)
    {
        for (size_t i = 0; i < s1.size(); ++i)
        {
            const Vec3 outer = normal * (innerNormal + radius) + t1 * s1[i] + t2 * s2[j];
            const Vec3 clamped = glm::clamp(outer, -inner, inner);
            const Vec3 offset = outer - clamped;
            Vertex v;
            v.normal = glm::length(offset) > 0.0f ? glm::normalize(offset) : normal;
            v.position = clamped + v.normal * radius;
            v.uv = Vec2(static_cast<float>(i) / static_cast<float>(s1.size() - 1),
                        static_cast<float>(j) / static_cast<float>(s2.size() - 1));
            mesh.AddVertex(v);
        }
    }
    const uint32_t stride = static_cast<uint32_t>(s1.size());
    for (uint32_t j = 0; j + 1 < s2.size(); ++j)
    {
        for (uint32_t i = 0; i + 1 < stride; ++i)
        {
            const uint32_t a = base + j * stride + i;
            mesh.AddQuad(a, a + 1, a + 1 + stride, a + stride);
        }
    }
}

void BoxFaces(MeshData& mesh, const Vec3& inner, float radius, int segments)
{
    const Vec3 x(1, 0, 0);
    const Vec3 y(0, 1, 0);
    const Vec3 z(0, 0, 1);
    BoxFace(mesh, x, y, z, inner, radius, segments);
    BoxFace(mesh, -x, z, y, inner, radius, segments);
    BoxFace(mesh, y, z, x, inner, radius, segments);
    BoxFace(mesh, -y, x, z, inner, radius, segments);
    BoxFace(mesh, z, x, y, inner, radius, segments);
    BoxFace(mesh, -z, y, x, inner, radius, segments);
}

} // namespace

MeshData MakeBox(const core::Vec3& size)
{
    MeshData mesh;
    BoxFaces(mesh, glm::abs(size) * 0.5f, 0.0f, 1);
    return mesh;
}

MeshData MakeRoundedBox(const core::Vec3& size, float radius, int segments)
{
    const Vec3 half = glm::abs(size) * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    MeshData mesh;
    BoxFaces(mesh, half - Vec3(r), r, std::max(segments, 1));
    return mesh;
}

MeshData MakeSphere(float radius, int segments, int rings)
{
    MeshData mesh;
    Lathe(mesh, Arc(Vec2(0.0f), radius, -0.5f * core::kPi, 0.5f * core::kPi, std::max(rings, 2)), std::max(segments, 3),
          0.0f, 1.0f);
    return mesh;
}

MeshData MakeCylinder(float radius, float height, int segments)
{
    const int n = std::max(segments, 3);
    const float h = height * 0.5f;
    MeshData mesh;
    Lathe(mesh, Disc(radius, -h, -1.0f), n, 0.0f, 0.0f);
    Lathe(mesh, {{{radius, -h}, {1.0f, 0.0f}}, {{radius, h}, {1.0f, 0.0f}}}, n, 0.0f, 1.0f);
    Lathe(mesh, Disc(radius, h, 1.0f), n, 1.0f, 1.0f);
    return mesh;
}

MeshData MakeCapsule(float radius, float height, int segments, int capRings)
{
    const float h = std::max(height * 0.5f - radius, 0.0f);
    const int rings = std::max(capRings, 1);
    std::vector<ProfilePoint> strip = Arc(Vec2(0.0f, -h), radius, -0.5f * core::kPi, 0.0f, rings);
    const std::vector<ProfilePoint> top = Arc(Vec2(0.0f, h), radius, 0.0f, 0.5f * core::kPi, rings);
    strip.insert(strip.end(), top.begin(), top.end());
    MeshData mesh;
    Lathe(mesh, strip, std::max(segments, 3), 0.0f, 1.0f);
    return mesh;
}

MeshData MakeCone(float radius, float height, int segments)
{
    const int n = std::max(segments, 3);
    const float h = height * 0.5f;
    // The slanted side's normal is perpendicular to the slope (radius, -height) turned right.
    const Vec2 side = glm::normalize(Vec2(height, radius));
    MeshData mesh;
    Lathe(mesh, Disc(radius, -h, -1.0f), n, 0.0f, 0.0f);
    Lathe(mesh, {{{radius, -h}, side}, {{0.0f, h}, side}}, n, 0.0f, 1.0f);
    return mesh;
}

MeshData MakePlane(float width, float depth, int subdivisions)
{
    const int n = std::max(subdivisions, 1);
    const uint32_t stride = static_cast<uint32_t>(n + 1);
    MeshData mesh;
    for (int j = 0; j <= n; ++j)
    {
        for (int i = 0; i <= n; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            Vertex vx;
            vx.position = Vec3((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth);
            vx.normal = Vec3(0.0f, 1.0f, 0.0f);
            vx.uv = Vec2(u, v);
            mesh.AddVertex(vx);
        }
    }
    // Rows run along Z and columns along X: cross(+Z, +X) is +Y.
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j)
    {
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
        {
            const uint32_t a = j * stride + i;
            mesh.AddQuad(a, a + stride, a + stride + 1, a + 1);
        }
    }
    return mesh;
}

MeshData MakeTorus(float majorRadius, float minorRadius, int segments, int tubeSegments)
{
    MeshData mesh;
    Lathe(mesh, Arc(Vec2(majorRadius, 0.0f), minorRadius, -core::kPi, core::kPi, std::max(tubeSegments, 3)),
          std::max(segments, 3), 0.0f, 1.0f);
    return mesh;
}

MeshData MakeWheel(const WheelDesc& desc)
{
    const int n = std::max(desc.segments, 8);
    const float r = desc.radius;
    const float w = desc.width * 0.5f;
    const float shoulder = std::min(w, r) * 0.35f;
    const float rim = r * std::clamp(desc.rimRatio, 0.1f, 0.95f);
    const float rimInset = w * 0.3f; // the rim sits a little inside the sidewall

    // Built about Y (the lathe axis): lower sidewall, rounded shoulder, tread, shoulder, upper sidewall.
    std::vector<ProfilePoint> tyre;
    tyre.push_back({{rim, -w}, {0.0f, -1.0f}});
    const std::vector<ProfilePoint> lower =
        Arc(Vec2(r - shoulder, -w + shoulder), shoulder, -0.5f * core::kPi, 0.0f, 4);
    tyre.insert(tyre.end(), lower.begin(), lower.end());
    const std::vector<ProfilePoint> upper = Arc(Vec2(r - shoulder, w - shoulder), shoulder, 0.0f, 0.5f * core::kPi, 4);
    tyre.insert(tyre.end(), upper.begin(), upper.end());
    tyre.push_back({{rim, w}, {0.0f, 1.0f}});

    MeshData tyreMesh;
    Lathe(tyreMesh, tyre, n, 0.0f, 1.0f);
    // The tyre's inner lip down to the recessed rim.
    Lathe(tyreMesh, {{{rim, w}, {-1.0f, 0.0f}}, {{rim, w - rimInset}, {-1.0f, 0.0f}}}, n, 0.0f, 1.0f);
    Lathe(tyreMesh, {{{rim, -w + rimInset}, {-1.0f, 0.0f}}, {{rim, -w}, {-1.0f, 0.0f}}}, n, 0.0f, 1.0f);
    tyreMesh.Tint(desc.tyreColor);

    MeshData rimMesh;
    Lathe(rimMesh, Disc(rim, w - rimInset, 1.0f), n, 0.0f, 0.0f);
    Lathe(rimMesh, Disc(rim, -w + rimInset, -1.0f), n, 0.0f, 0.0f);
    rimMesh.Tint(desc.rimColor);

    // Turn the lathe axis Y onto the axle X.
    const core::Mat4 toAxle = PartMatrix(Vec3(0.0f), core::AngleAxis(-90.0f, Vec3(0.0f, 0.0f, 1.0f)));
    MeshData wheel;
    wheel.Append(tyreMesh, toAxle, core::Vec4(1.0f));
    wheel.Append(rimMesh, toAxle, core::Vec4(1.0f));
    return wheel;
}

core::Mat4 PartMatrix(const core::Vec3& position, const core::Quat& rotation, const core::Vec3& scale)
{
    return glm::translate(core::Mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(core::Mat4(1.0f), scale);
}

} // namespace sf::render
