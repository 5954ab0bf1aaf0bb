#pragma once
// A mesh packed the way a drawing backend keeps it: positions as floats in a stream of their own (what a depth-only
// pass reads), normals, colours and texture coordinates quantised into a second interleaved stream, and indices of
// 16 bits when the vertices allow. The CPU mesh (MeshData) is left as it is. Plain data, any thread.

#include "engine/core/math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sf::render
{

class MeshData;

/// How a packed vertex's texture coordinates are stored.
enum class UvFormat : uint8_t
{
    Unorm16, ///< Two unsigned 16-bit integers normalised to 0..1: every coordinate lies in 0..1.
    Half,    ///< Two half floats: every coordinate survives them within kUvTolerance.
    Float,   ///< Two floats: coordinates too large or too fine for half floats.
};

/// How a packed vertex's colour is stored.
enum class ColorFormat : uint8_t
{
    Unorm8, ///< Four unsigned bytes normalised to 0..1: every channel lies in 0..1.
    Half,   ///< Four half floats: a channel outside 0..1 (an over-bright tint).
};

/// The largest error half floats may give a texture coordinate: a quarter of a texel of a 512-pixel texture.
inline constexpr float kUvTolerance = 1.0f / 2048.0f;

/// Where each attribute of the attribute stream sits. The normal is always a signed 10-10-10-2 integer normalised
/// to -1..1 (x in the lowest bits, w 0).
struct PackedVertexLayout
{
    UvFormat uv = UvFormat::Unorm16;
    ColorFormat color = ColorFormat::Unorm8;
    uint32_t strideBytes = 0; ///< Of one vertex in the attribute stream.
    uint32_t normalOffset = 0;
    uint32_t colorOffset = 0;
    uint32_t uvOffset = 0;
};

/// The packed streams of one mesh.
struct PackedMesh
{
    PackedVertexLayout layout;
    std::vector<core::Vec3> positions; ///< One a vertex.
    std::vector<std::byte> attributes; ///< layout.strideBytes a vertex.
    std::vector<std::byte> indices;    ///< indexBytes an index.
    uint32_t indexBytes = 4;           ///< 2 for meshes of at most 65535 vertices, else 4.

    size_t GetVertexCount() const { return positions.size(); }
};

/// The most vertices a mesh may have to take 16-bit indices.
inline constexpr size_t kMaxVerticesForShortIndices = 65535;

/// Packs `mesh`'s vertices and indices; an empty or released mesh gives empty streams.
PackedMesh PackMesh(const MeshData& mesh);

} // namespace sf::render
