/*
 * Checks that PackMesh picks the narrowest vertex and index formats that still hold a mesh's data,
 * and that little is lost in them. Each test builds a MeshData, packs it and decodes the result
 * with the helpers here, which read the streams by the offsets, formats and widths stored in the
 * PackedMesh. The decoded values are then compared with the source within the rounding error of
 * the chosen format. Positions and indices have to come back exactly.
 */
#include "engine/render/mesh.h"
#include "engine/render/packed_mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/packing.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sf::render
{
namespace
{

using core::Vec2;
using core::Vec3;
using core::Vec4;

/// Slack over a format's half step for the float arithmetic of packing and unpacking.
constexpr float kSlack = 1e-6f;

// Copies the bytes out because a packed stream need not be aligned for T, and reading through a
// cast pointer would be undefined. T must be trivially copyable.
template <typename T> T Read(const std::byte* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

/// Vertex `i` as the GL reads the packed streams (normalised integers mapped to floats, half floats widened).
Vertex Unpack(const PackedMesh& packed, size_t i)
{
    const PackedVertexLayout& layout = packed.layout;
    // Attributes are interleaved, one stride per vertex, while positions are in an array of their
    // own.
    const std::byte* v = packed.attributes.data() + i * layout.strideBytes;
    Vertex out;
    out.position = packed.positions[i];
    // The normal shares 32 bits as 10+10+10+2; the conversion to Vec3 drops the two-bit fourth
    // component.
    out.normal = Vec3(glm::unpackSnorm3x10_1x2(Read<uint32_t>(v + layout.normalOffset)));
    // The format also sets the size read: four bytes for Unorm8, eight for half floats.
    out.color = layout.color == ColorFormat::Unorm8 ? glm::unpackUnorm4x8(Read<uint32_t>(v + layout.colorOffset))
                                                    : glm::unpackHalf4x16(Read<uint64_t>(v + layout.colorOffset));
    switch (layout.uv)
    {
    case UvFormat::Unorm16:
        out.uv = glm::unpackUnorm2x16(Read<uint32_t>(v + layout.uvOffset));
        break;
    case UvFormat::Half:
        out.uv = glm::unpackHalf2x16(Read<uint32_t>(v + layout.uvOffset));
        break;
    case UvFormat::Float:
        out.uv = Read<Vec2>(v + layout.uvOffset);
        break;
    }
    return out;
}

uint32_t Index(const PackedMesh& packed, size_t i)
{
    const std::byte* at = packed.indices.data() + i * packed.indexBytes;
    // Both widths come back as uint32_t, so callers compare them directly with the mesh's own
    // indices.
    return packed.indexBytes == 2 ? Read<uint16_t>(at) : Read<uint32_t>(at);
}

MeshData MeshOf(const std::vector<Vertex>& vertices)
{
    MeshData mesh;
    for (const Vertex& v : vertices)
    {
        (void)mesh.AddVertex(v);
    }
    // Every three vertices in a row make one triangle, and one or two left over stay unused.
    // Writing i + 2 < size instead of i < size - 2 avoids unsigned wrap-around for an empty list.
    for (uint32_t i = 0; i + 2 < vertices.size(); i += 3)
    {
        mesh.AddTriangle(i, i + 1, i + 2);
    }
    return mesh;
}

struct PackCase
{
    std::string name;
    std::vector<Vertex> vertices;
    UvFormat uv;
    ColorFormat color;
    uint32_t strideBytes;
    float uvError; ///< The most a coordinate may move in its format.
};

// Has three non-zero components, so the rounding of each is exercised, which axis-aligned normals
// would not do.
const Vec3 kSlanted = glm::normalize(Vec3(0.3f, -0.8f, 0.52f));

TEST(PackedMesh, VerticesRoundTripWithinTheirFormatsQuantisation)
{
    // The stride is 4 bytes for the normal plus 4 or 8 for the colour and 4 or 8 for the
    // coordinates, so 12 in the narrow cases and 16 once one of them widens. In the third case
    // half floats are 0.5 apart near 1000, so 1000.3 would become 1000.5. In the last, 2.0 and
    // -0.5 lie outside the 0..1 that Unorm8 can hold.
    const PackCase cases[] = {
        {"unit coordinates and colours take the narrowest formats",
         {{Vec3(1.5f, -2.25f, 1000.125f), Vec3(0.0f, 1.0f, 0.0f), Vec2(0.0f, 1.0f), Vec4(1.0f)},
          {Vec3(-0.001f), kSlanted, Vec2(0.123456f, 0.987654f), Vec4(0.2f, 0.4f, 0.6f, 0.8f)},
          {Vec3(3.0f), Vec3(-1.0f, 0.0f, 0.0f), Vec2(0.5f), Vec4(0.0f, 0.0f, 0.0f, 1.0f)}},
         UvFormat::Unorm16,
         ColorFormat::Unorm8,
         12,
         0.5f / 65535.0f},
        {"tiled coordinates past 1 in half floats (a later vertex decides)",
         {{Vec3(0.0f), kSlanted, Vec2(0.25f, 0.75f), Vec4(1.0f)},
          {Vec3(1.0f), Vec3(0.0f, 0.0f, -1.0f), Vec2(3.0f, -2.5f), Vec4(0.5f)},
          {Vec3(2.0f), Vec3(0.0f, 1.0f, 0.0f), Vec2(1.75f, 1.0f), Vec4(0.25f)}},
         UvFormat::Half,
         ColorFormat::Unorm8,
         12,
         kUvTolerance},
        {"coordinates half floats would move keep floats",
         {{Vec3(0.0f), kSlanted, Vec2(0.5f), Vec4(1.0f)},
          {Vec3(1.0f), kSlanted, Vec2(1000.3f, 0.1f), Vec4(1.0f)},
          {Vec3(2.0f), kSlanted, Vec2(3.0001f, -7.2f), Vec4(1.0f)}},
         UvFormat::Float,
         ColorFormat::Unorm8,
         16,
         0.0f},
        {"an over-bright tint keeps its colour in half floats",
         {{Vec3(0.0f), kSlanted, Vec2(0.5f), Vec4(2.0f, 1.5f, 0.25f, 1.0f)},
          {Vec3(1.0f), kSlanted, Vec2(0.5f), Vec4(1.0f)},
          {Vec3(2.0f), kSlanted, Vec2(0.5f), Vec4(-0.5f, 0.0f, 0.0f, 1.0f)}},
         UvFormat::Unorm16,
         ColorFormat::Half,
         16,
         0.5f / 65535.0f},
    };
    for (const PackCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PackedMesh packed = PackMesh(MeshOf(c.vertices));
        // One layout serves the whole mesh, so a single vertex out of range widens the format for
        // all of them.
        EXPECT_EQ(packed.layout.uv, c.uv);
        EXPECT_EQ(packed.layout.color, c.color);
        EXPECT_EQ(packed.layout.strideBytes, c.strideBytes);
        ASSERT_EQ(packed.GetVertexCount(), c.vertices.size());
        ASSERT_EQ(packed.attributes.size(), c.vertices.size() * c.strideBytes);
        // Unit normals in 10 bits a component, colours in 8 or half floats.
        const float colorError = c.color == ColorFormat::Unorm8 ? 0.5f / 255.0f : 1.0f / 1024.0f;
        for (size_t i = 0; i < c.vertices.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Vertex& want = c.vertices[i];
            const Vertex got = Unpack(packed, i);
            EXPECT_EQ(got.position, want.position);
            for (int k = 0; k < 3; ++k)
            {
                // A signed 10-bit component has 511 steps between 0 and 1, so rounding moves it by
                // at most half a step, about 0.001.
                EXPECT_NEAR(got.normal[k], want.normal[k], 0.5f / 511.0f + kSlack);
            }
            for (int k = 0; k < 4; ++k)
            {
                // The step of a half float grows with the value, so the allowance does too: 2/1024
                // for the component 2.0. Below 1 it stays at the base error.
                EXPECT_NEAR(got.color[k], want.color[k],
                            colorError * std::max(1.0f, std::fabs(want.color[k])) + kSlack);
            }
            EXPECT_NEAR(got.uv.x, want.uv.x, c.uvError + kSlack);
            EXPECT_NEAR(got.uv.y, want.uv.y, c.uvError + kSlack);
        }
    }
}

TEST(PackedMesh, IndicesAreShortUpToTheLastVertexAShortCanName)
{
    // The two middle rows straddle the limit: at exactly the maximum count indices still take 2
    // bytes, one vertex more makes them 4.
    const struct
    {
        size_t vertices;
        uint32_t indexBytes;
    } cases[] = {{3, 2}, {kMaxVerticesForShortIndices, 2}, {kMaxVerticesForShortIndices + 1, 4}, {70000, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        MeshData mesh;
        for (size_t i = 0; i < c.vertices; ++i)
        {
            (void)mesh.AddVertex({.position = Vec3(static_cast<float>(i), 0.0f, 0.0f)});
        }
        // The first, the middle and the last vertex, and a triangle through the highest ones.
        const auto last = static_cast<uint32_t>(c.vertices - 1);
        mesh.AddTriangle(0, last / 2, last);
        // Uses the highest indices, where a width that is too small would cut off bits. It needs
        // at least three vertices, or last - 2 would wrap; the smallest row gives 2, 1, 0.
        mesh.AddTriangle(last, last - 1, last - 2);
        const PackedMesh packed = PackMesh(mesh);
        EXPECT_EQ(packed.indexBytes, c.indexBytes);
        ASSERT_EQ(packed.indices.size(), mesh.GetIndices().size() * c.indexBytes);
        for (size_t i = 0; i < mesh.GetIndices().size(); ++i)
        {
            EXPECT_EQ(Index(packed, i), mesh.GetIndices()[i]);
        }
    }
}

TEST(PackedMesh, AReleasedMeshPacksToNothing)
{
    // Three default vertices make one triangle, so there is geometry to release before packing.
    MeshData mesh = MeshOf({{}, {}, {}});
    mesh.ReleaseGeometry();
    const PackedMesh packed = PackMesh(mesh);
    EXPECT_EQ(packed.GetVertexCount(), 0u);
    EXPECT_TRUE(packed.attributes.empty());
    EXPECT_TRUE(packed.indices.empty());
}

} // namespace
} // namespace sf::render
