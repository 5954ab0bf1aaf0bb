/*
 * Turns a CPU mesh into tightly packed byte streams in two passes over its vertices. ChooseLayout
 * scans them all first, because one layout serves the whole mesh and a single out-of-range value
 * widens that attribute for every vertex. PackVertex then writes each vertex at the chosen
 * offsets, and the vertex count decides the index width.
 */
#include "engine/render/packed_mesh.h"

#include "engine/render/mesh.h"

#include <glm/gtc/packing.hpp>
#include <glm/packing.hpp>

#include <cmath>
#include <cstring>
#include <span>

namespace sf::render
{
namespace
{

// NaN fails both comparisons, so it counts as out of range and rules out the normalised formats.
bool InUnitRange(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

// Tests by a round trip. Between 1 and 2 half floats step by 1/1024, so rounding errs by at most
// 1/2048 and passes; from 2 the step is 1/512, so 2.5 passes but 2.001 does not.
bool FitsHalf(const core::Vec2& uv)
{
    const core::Vec2 back = glm::unpackHalf2x16(glm::packHalf2x16(uv));
    return std::fabs(back.x - uv.x) <= kUvTolerance && std::fabs(back.y - uv.y) <= kUvTolerance;
}

// The narrowest formats every vertex of the mesh fits.
PackedVertexLayout ChooseLayout(std::span<const Vertex> vertices)
{
    bool uvUnit = true;
    bool uvHalf = true;
    bool colorUnit = true;
    for (const Vertex& v : vertices)
    {
        // Must be updated before uvHalf: the first vertex outside 0..1 and those after it get the
        // half-float test, while earlier ones were in range and need none.
        uvUnit = uvUnit && InUnitRange(v.uv.x) && InUnitRange(v.uv.y);
        // Coordinates in 0..1 always fit half floats.
        uvHalf = uvHalf && (uvUnit || FitsHalf(v.uv));
        colorUnit = colorUnit && InUnitRange(v.color.x) && InUnitRange(v.color.y) && InUnitRange(v.color.z) &&
                    InUnitRange(v.color.w);
    }
    PackedVertexLayout layout;
    layout.uv = uvUnit ? UvFormat::Unorm16 : (uvHalf ? UvFormat::Half : UvFormat::Float);
    layout.color = colorUnit ? ColorFormat::Unorm8 : ColorFormat::Half;
    layout.normalOffset = 0;
    layout.colorOffset = 4;
    // Byte colours put the coordinates at 8 for a stride of 12 or 16; half-float colours put them
    // at 12 for 16 or 20. An empty mesh keeps the narrowest layout.
    layout.uvOffset = layout.colorOffset + (colorUnit ? 4u : 8u);
    layout.strideBytes = layout.uvOffset + (layout.uv == UvFormat::Float ? 8u : 4u);
    return layout;
}

// The size of T decides how many bytes are written, so it must match the slot ChooseLayout
// reserved.
template <typename T> void Put(std::byte* at, const T& value)
{
    std::memcpy(at, &value, sizeof(T));
}

void PackVertex(const PackedVertexLayout& layout, const Vertex& v, std::byte* out)
{
    Put(out + layout.normalOffset, glm::packSnorm3x10_1x2(core::Vec4(v.normal, 0.0f)));
    if (layout.color == ColorFormat::Unorm8)
    {
        Put(out + layout.colorOffset, glm::packUnorm4x8(v.color));
    }
    else
    {
        Put(out + layout.colorOffset, glm::packHalf4x16(v.color));
    }
    switch (layout.uv)
    {
    case UvFormat::Unorm16:
        Put(out + layout.uvOffset, glm::packUnorm2x16(v.uv));
        break;
    case UvFormat::Half:
        Put(out + layout.uvOffset, glm::packHalf2x16(v.uv));
        break;
    case UvFormat::Float:
        Put(out + layout.uvOffset, v.uv);
        break;
    }
}

} // namespace

PackedMesh PackMesh(const MeshData& mesh)
{
    PackedMesh packed;
    const std::span<const Vertex> vertices = mesh.GetVertices();
    packed.layout = ChooseLayout(vertices);
    packed.positions.reserve(vertices.size());
    // Sized in full up front, so the write pointer stays valid throughout the loop.
    packed.attributes.resize(vertices.size() * packed.layout.strideBytes);
    std::byte* out = packed.attributes.data();
    for (const Vertex& v : vertices)
    {
        packed.positions.push_back(v.position);
        PackVertex(packed.layout, v, out);
        out += packed.layout.strideBytes;
    }
    const std::span<const uint32_t> indices = mesh.GetIndices();
    if (vertices.size() <= kMaxVerticesForShortIndices)
    {
        packed.indexBytes = 2;
        packed.indices.resize(indices.size() * sizeof(uint16_t));
        std::byte* index = packed.indices.data();
        for (const uint32_t i : indices)
        {
            // Lossless for any index below the vertex count, which is at most 65534 here.
            Put(index, static_cast<uint16_t>(i));
            index += sizeof(uint16_t);
        }
    }
    else
    {
        packed.indexBytes = 4;
        packed.indices.resize(indices.size_bytes());
        // An empty span may hold a null pointer, which memcpy does not accept even for zero bytes.
        if (!indices.empty())
        {
            std::memcpy(packed.indices.data(), indices.data(), indices.size_bytes());
        }
    }
    return packed;
}

} // namespace sf::render
