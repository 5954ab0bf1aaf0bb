/*
 * Checks generated primitives and the MeshData operations that merge, split and release geometry.
 * One table of primitives feeds two parameterised suites: every row is tested for normals and
 * bounds, and rows with a known volume also for the volume they enclose. SignedVolume is the
 * shared tool for winding, since a flipped triangle subtracts instead of adding. The later tests
 * append parts to a MeshData, split it into cells, and compare its sub-mesh and chunk ranges with
 * the index buffer, including after the geometry is released.
 */
#include "engine/render/mesh_builder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sf::render
{
namespace
{

using core::Vec3;
using core::Vec4;

/// Volume enclosed by a closed mesh (divergence theorem): positive only when every triangle faces outwards.
float SignedVolume(const MeshData& mesh)
{
    // Each triangle forms a tetrahedron with the origin whose signed volume is a · (b × c) / 6. On
    // a closed mesh the parts outside the shape cancel, so the result does not depend on where the
    // mesh stands. The sum is kept in double because many small terms of both signs are added.
    const auto v = mesh.GetVertices();
    const auto idx = mesh.GetIndices();
    double volume = 0.0;
    for (size_t i = 0; i < idx.size(); i += 3)
    {
        const Vec3 a = v[idx[i]].position;
        const Vec3 b = v[idx[i + 1]].position;
        const Vec3 c = v[idx[i + 2]].position;
        volume += static_cast<double>(glm::dot(a, glm::cross(b, c))) / 6.0;
    }
    return static_cast<float>(volume);
}

// One row of the primitive table. An expectedVolume of exactly 0 also keeps the row out of the
// closed suite.
struct PrimitiveCase
{
    std::string name;
    std::function<MeshData()> make;
    Vec3 expectedMin;
    Vec3 expectedMax;
    float expectedVolume;  ///< Analytic volume; 0 for open meshes and those without a simple formula.
    float volumeTolerance; ///< Relative: the tessellation is smaller than the smooth shape.

    // gtest finds this friend by argument-dependent lookup and prints the name in failures instead
    // of the raw bytes of the row.
    friend void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }
};

class PrimitiveTest : public testing::TestWithParam<PrimitiveCase>
{
};

// A suite of its own because gtest attaches parameter lists per fixture class, and this one takes
// the filtered list.
class ClosedPrimitiveTest : public testing::TestWithParam<PrimitiveCase>
{
};

TEST_P(PrimitiveTest, NormalsAreUnitAndAgreeWithWinding)
{
    const MeshData mesh = GetParam().make();
    // An empty mesh would pass both loops below without checking anything.
    ASSERT_GT(mesh.GetTriangleCount(), 0u);
    for (const Vertex& v : mesh.GetVertices())
    {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    const auto v = mesh.GetVertices();
    const auto idx = mesh.GetIndices();
    int checked = 0;
    for (size_t i = 0; i < idx.size(); i += 3)
    {
        const Vec3 face =
            glm::cross(v[idx[i + 1]].position - v[idx[i]].position, v[idx[i + 2]].position - v[idx[i]].position);
        // Normalising a zero-length cross product gives NaN, and the comparison below would then
        // fail for a harmless triangle.
        if (glm::length(face) < 1e-7f)
        {
            continue; // zero-area triangles at the poles of lathed shapes
        }
        // The summed corner normals stand for the surface direction. A positive dot product only
        // asks that the winding lies in the same half space, which leaves room for smooth normals
        // that lean away from the flat face.
        const Vec3 smooth = v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal;
        ASSERT_GT(glm::dot(glm::normalize(face), glm::normalize(smooth)), 0.0f) << "triangle " << i / 3;
        ++checked;
    }
    // Fails if every triangle was skipped as degenerate.
    EXPECT_GT(checked, 0);
}

TEST_P(PrimitiveTest, BoundsMatchTheRequestedSize)
{
    const MeshData mesh = GetParam().make();
    // The reference points into mesh, which therefore has to be a named local and not a temporary.
    const Bounds& b = mesh.GetBounds();
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(b.min[axis], GetParam().expectedMin[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(b.max[axis], GetParam().expectedMax[axis], 1e-3f) << "axis " << axis;
    }
}

TEST_P(ClosedPrimitiveTest, EnclosesItsVolume)
{
    const PrimitiveCase& c = GetParam();
    const float volume = SignedVolume(c.make());
    // Checked apart from the size so that reversed winding, which gives the right magnitude with a
    // minus sign, is reported as such.
    EXPECT_GT(volume, 0.0f) << "inside out";
    // The tolerance scales with the volume: the sphere's 0.5236 at 0.02 may be off by about
    // 0.0105.
    EXPECT_NEAR(volume, c.expectedVolume, c.expectedVolume * c.volumeTolerance);
}

constexpr float kPi = core::kPi;

std::vector<PrimitiveCase> AllPrimitives()
{
    // Bounds are half the requested size on either side of the origin. For the rounded box, r =
    // 0.25: the edges lose (4 - pi) * r² times the straight lengths 1.5, 0.5 and 3.5, about 0.295,
    // and the corners (8 - 4/3 pi) * r³, about 0.060, leaving about 7.645 of 8. The capsule's
    // height of 3 includes its caps, so it is a cylinder of length 2 plus one sphere, about 2.094.
    // A new row needs a real volume or 0, as the closed suite picks its rows by that.
    return {
        PrimitiveCase{"Box", [] { return MakeBox(Vec3(2, 1, 4)); }, Vec3(-1, -0.5f, -2), Vec3(1, 0.5f, 2), 8.0f, 1e-4f},
        PrimitiveCase{
            "RoundedBox", [] { return MakeRoundedBox(Vec3(2, 1, 4), 0.25f, 6); }, Vec3(-1, -0.5f, -2), Vec3(1, 0.5f, 2),
            // Box minus the edges and corners cut away by the rounding.
            8.0f - (4.0f - kPi) * 0.0625f * (1.5f + 0.5f + 3.5f) - (8.0f - 4.0f / 3.0f * kPi) * 0.015625f, 0.01f},
        PrimitiveCase{"Sphere", [] { return MakeSphere(0.5f, 48, 32); }, Vec3(-0.5f), Vec3(0.5f),
                      4.0f / 3.0f * kPi * 0.125f, 0.02f},
        PrimitiveCase{"Cylinder", [] { return MakeCylinder(0.5f, 2.0f, 48); }, Vec3(-0.5f, -1, -0.5f),
                      Vec3(0.5f, 1, 0.5f), kPi * 0.25f * 2.0f, 0.01f},
        PrimitiveCase{"Capsule", [] { return MakeCapsule(0.5f, 3.0f, 48, 12); }, Vec3(-0.5f, -1.5f, -0.5f),
                      Vec3(0.5f, 1.5f, 0.5f), kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f, 0.02f},
        PrimitiveCase{"Cone", [] { return MakeCone(0.5f, 1.0f, 48); }, Vec3(-0.5f, -0.5f, -0.5f),
                      Vec3(0.5f, 0.5f, 0.5f), kPi * 0.25f / 3.0f, 0.01f},
        PrimitiveCase{"Torus", [] { return MakeTorus(1.0f, 0.25f, 64, 24); }, Vec3(-1.25f, -0.25f, -1.25f),
                      Vec3(1.25f, 0.25f, 1.25f), 2.0f * kPi * kPi * 1.0f * 0.0625f, 0.02f},
        PrimitiveCase{"Plane", [] { return MakePlane(4.0f, 2.0f, 3); }, Vec3(-2, 0, -1), Vec3(2, 0, 1), 0.0f, 0.0f},
        PrimitiveCase{"Wheel", [] { return MakeWheel({.radius = 0.4f, .width = 0.2f}); }, Vec3(-0.1f, -0.4f, -0.4f),
                      Vec3(0.1f, 0.4f, 0.4f), 0.0f, 0.0f}};
}

std::vector<PrimitiveCase> ClosedPrimitives()
{
    std::vector<PrimitiveCase> closed = AllPrimitives();
    // Comparing floats exactly works here because the rows left out store the literal 0.0f. Plane
    // and Wheel drop out and seven rows stay.
    std::erase_if(closed, [](const PrimitiveCase& c) { return c.expectedVolume == 0.0f; });
    return closed;
}

// gtest appends this to the test name, so row names must be unique and hold only letters, digits
// and underscores.
std::string RowName(const testing::TestParamInfo<PrimitiveCase>& row)
{
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, PrimitiveTest, testing::ValuesIn(AllPrimitives()), RowName);
INSTANTIATE_TEST_SUITE_P(MeshBuilder, ClosedPrimitiveTest, testing::ValuesIn(ClosedPrimitives()), RowName);

TEST(MeshBuilder, PlaneFacesUp)
{
    // A plane is open and encloses nothing, so its facing is read from each triangle's cross
    // product instead of from SignedVolume.
    const MeshData plane = MakePlane(2.0f, 2.0f, 2);
    const auto v = plane.GetVertices();
    const auto idx = plane.GetIndices();
    for (size_t i = 0; i < idx.size(); i += 3)
    {
        const Vec3 n =
            glm::cross(v[idx[i + 1]].position - v[idx[i]].position, v[idx[i + 2]].position - v[idx[i]].position);
        ASSERT_GT(n.y, 0.0f);
    }
}

TEST(MeshBuilder, WheelRollsAboutXAndIsClosed)
{
    const MeshData wheel = MakeWheel({.radius = 0.5f, .width = 0.3f, .segments = 32});
    // Between the recessed rim's drum and the full tyre cylinder.
    const float volume = SignedVolume(wheel);
    // With these sizes the volume has to fall between about 0.034 and 0.236, and a positive lower
    // bound also rules out a wheel that is inside out.
    EXPECT_GT(volume, core::kPi * 0.3f * 0.3f * 0.3f * 0.4f);
    EXPECT_LT(volume, core::kPi * 0.5f * 0.5f * 0.3f);
    // Every tread vertex lies at the outer radius in the YZ plane; none reaches past it along X.
    float maxRadius = 0.0f;
    for (const Vertex& v : wheel.GetVertices())
    {
        // X is the axle, so the distance from it uses Y and Z only.
        maxRadius = std::max(maxRadius, std::hypot(v.position.y, v.position.z));
        // Half of the 0.3 width, plus slack for rounding.
        ASSERT_LE(std::abs(v.position.x), 0.15f + 1e-4f);
    }
    EXPECT_NEAR(maxRadius, 0.5f, 1e-4f);
}

TEST(MeshData, AppendTransformsTintsAndKeepsMirroredPartsOutward)
{
    MeshData model;
    const MeshData box = MakeBox(Vec3(1.0f));
    model.Append(box, PartMatrix(Vec3(3, 0, 0)), Vec4(1, 0, 0, 1));
    // A mirrored part (negative scale) must still face outwards.
    model.Append(box, PartMatrix(Vec3(-3, 0, 0), core::QuatIdentity(), Vec3(-2, 1, 1)), Vec4(0, 1, 0, 1));
    // The unit box adds 1 and the box scaled by (-2, 1, 1) adds 2. If Append kept the winding of
    // the mirrored part, that part would count as -2 and the sum would be -1.
    EXPECT_NEAR(SignedVolume(model), 1.0f + 2.0f, 1e-4f);
    // The mirrored box is 2 wide around x = -3, so it reaches from -4 to -2; the first box, around
    // x = 3, ends at 3.5.
    EXPECT_NEAR(model.GetBounds().min.x, -4.0f, 1e-5f);
    EXPECT_NEAR(model.GetBounds().max.x, 3.5f, 1e-5f);
    // Both parts come from the same box, so the second part's vertices start exactly halfway.
    const size_t half = model.GetVertices().size() / 2;
    EXPECT_EQ(model.GetVertices()[0].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(model.GetVertices()[half].color, Vec4(0, 1, 0, 1));
}

TEST(MeshData, AppendPlacesVerticesExactlyWhereTheFullMatrixProductDoes)
{
    // The merged city props must land on the same bits as before, whatever the part's pose.
    const MeshData sphere = MakeSphere(0.7f, 7, 5);
    // The poses cover a plain translation, a turn with uniform scale, a turn about three axes with
    // uneven scale, and a mirror. The odd fractions make results round, so a different order of
    // operations can show up.
    const std::array<core::Mat4, 4> poses = {
        PartMatrix(Vec3(123.25f, -4.5f, 977.125f)),
        PartMatrix(Vec3(-331.1f, 2.6f, 40.7f), core::Euler(0.0f, 37.0f, 0.0f), Vec3(0.85f)),
        PartMatrix(Vec3(0.3f, 6.15f, -12.9f), core::Euler(-9.5f, 90.0f, 4.0f), Vec3(1.0f, 2.5f, 0.4f)),
        PartMatrix(Vec3(-3.0f, 0.0f, 0.0f), core::QuatIdentity(), Vec3(-2.0f, 1.0f, 1.0f)),
    };
    for (const core::Mat4& pose : poses)
    {
        MeshData merged;
        merged.Append(sphere, pose, Vec4(1.0f));
        ASSERT_EQ(merged.GetVertices().size(), sphere.GetVertices().size());
        for (size_t i = 0; i < sphere.GetVertices().size(); ++i)
        {
            // Compared with ==, not a tolerance. Vertex i must also stay vertex i, so the mirrored
            // pose may change the winding through the indices but not by reordering vertices.
            ASSERT_EQ(merged.GetVertices()[i].position, Vec3(pose * Vec4(sphere.GetVertices()[i].position, 1.0f)));
        }
    }
}

TEST(MeshData, ReservingForPropsOfSeveralPartsKeepsTheStorageInPlaceWhileTheyAreAppended)
{
    const MeshData pole = MakeCylinder(0.1f, 6.0f, 8);
    const MeshData arm = MakeBox(Vec3(0.7f, 0.1f, 0.1f));
    constexpr size_t kProps = 50;
    MeshData merged;
    // Asks for room for 50 repetitions of the pair, pole and arm together, not for 50 parts.
    merged.Reserve({&pole, &arm}, kProps);
    merged.Append(pole, PartMatrix(Vec3(0.0f)), Vec4(1.0f));
    // Storage that had to grow would move to a new address, so these pointers, taken after the
    // first part is in, reveal a reservation that was too small.
    const Vertex* vertices = merged.GetVertices().data();
    const uint32_t* indices = merged.GetIndices().data();
    for (size_t i = 0; i < kProps; ++i)
    {
        // The first pole was appended before the loop; a second one here would exceed the reserved
        // 50.
        if (i > 0)
        {
            merged.Append(pole, PartMatrix(Vec3(static_cast<float>(i), 0.0f, 0.0f)), Vec4(1.0f));
        }
        merged.Append(arm, PartMatrix(Vec3(static_cast<float>(i), 6.0f, 0.0f)), Vec4(1.0f));
    }
    EXPECT_EQ(merged.GetVertices().size(), kProps * (pole.GetVertices().size() + arm.GetVertices().size()));
    EXPECT_EQ(merged.GetVertices().data(), vertices);
    EXPECT_EQ(merged.GetIndices().data(), indices);
}

TEST(MeshData, AppendIntoEarlierSubMeshKeepsRangesConsistent)
{
    MeshData model;
    const MeshData box = MakeBox();
    model.Append(box, PartMatrix(Vec3(0)), Vec4(1), 0);
    model.Append(box, PartMatrix(Vec3(5, 0, 0)), Vec4(1), 1);
    // With n indices per box, sub-mesh 1 starts at n before this call and must start at 2n after
    // it.
    model.Append(box, PartMatrix(Vec3(-5, 0, 0)), Vec4(1), 0); // goes before sub-mesh 1's triangles
    ASSERT_EQ(model.GetSubMeshes().size(), 2u);
    const SubMesh first = model.GetSubMeshes()[0];
    const SubMesh second = model.GetSubMeshes()[1];
    EXPECT_EQ(first.indexCount, 2 * box.GetIndices().size());
    EXPECT_EQ(second.firstIndex, first.indexCount);
    EXPECT_EQ(second.indexCount, box.GetIndices().size());
    // Sub-mesh 1 holds exactly the box at x = 5.
    for (uint32_t i = second.firstIndex; i < second.firstIndex + second.indexCount; ++i)
    {
        // The other two boxes stand around x = 0 and x = -5, so a corner above 4 can only belong
        // to the box of sub-mesh 1.
        ASSERT_GT(model.GetVertices()[model.GetIndices()[i]].position.x, 4.0f);
    }
}

TEST(MeshCells, AWideMeshSplitsIntoCellsKeepingEveryTriangleAndAddingMakesItWhole)
{
    MeshData mesh;
    // Even boxes stand at z = 10 to 18 and odd ones at 111 to 119, so with 40-unit cells they fall
    // into 0..40 and 80..120, with an empty cell between them.
    for (int i = 0; i < 10; ++i)
    {
        // Alternate ends of the street, so that the cells' triangles start out interleaved.
        const float z = (i % 2 == 0 ? 10.0f : 110.0f) + static_cast<float>(i);
        mesh.Append(MakeBox(), PartMatrix(Vec3(20, 0, z)), Vec4(1.0f));
    }
    MeshData small = MakeBox();
    small.SplitIntoCells(40.0f);
    EXPECT_EQ(small.GetSubMeshes()[0].chunkCount, 0u) << "a mesh within two cells stays whole";

    // Lists each triangle as its nine corner coordinates and sorts the list. The order of
    // triangles then no longer matters, but the order of corners within one does, so a split that
    // changed the winding would be noticed.
    auto triangles = [](const MeshData& m, uint32_t first, uint32_t count)
    {
        std::vector<std::array<float, 9>> list;
        for (uint32_t i = first; i < first + count; i += 3)
        {
            std::array<float, 9> t{};
            for (uint32_t k = 0; k < 3; ++k)
            {
                const Vec3 p = m.GetVertices()[m.GetIndices()[i + k]].position;
                t[k * 3] = p.x;
                t[k * 3 + 1] = p.y;
                t[k * 3 + 2] = p.z;
            }
            list.push_back(t);
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto before = triangles(mesh, 0, static_cast<uint32_t>(mesh.GetIndices().size()));
    mesh.SplitIntoCells(40.0f);
    const SubMesh& sub = mesh.GetSubMeshes()[0];
    ASSERT_EQ(sub.chunkCount, 2u);
    EXPECT_EQ(triangles(mesh, 0, static_cast<uint32_t>(mesh.GetIndices().size())), before);
    // Chunks must follow each other from index 0 without gap or overlap and together fill the
    // sub-mesh.
    uint32_t covered = 0;
    for (uint32_t c = sub.firstChunk; c < sub.firstChunk + sub.chunkCount; ++c)
    {
        const SubMesh range = mesh.GetRange(0, c);
        EXPECT_EQ(range.firstIndex, covered) << "chunks follow one another";
        covered += range.indexCount;
        // Each group of boxes is 9 units long in z; a chunk mixing both ends of the street would
        // measure over 100.
        EXPECT_LT(mesh.GetPartBounds(c).Size().z, 40.0f);
    }
    EXPECT_EQ(covered, sub.indexCount);
    // kWholeSubMesh in place of a chunk number asks for the full range even though the sub-mesh is
    // split.
    EXPECT_EQ(mesh.GetRange(0, kWholeSubMesh).indexCount, sub.indexCount);
    // The cells are laid from the origin, whatever the mesh's own extent: another mesh of the same props (smaller
    // boxes, a wider street) gets the same squares.
    MeshData other;
    // 12 and 33 share the cell 0..40, 113 lies in 80..120 and 250 in 240..280, which makes three
    // chunks.
    for (const float z : {12.0f, 33.0f, 113.0f, 250.0f})
    {
        other.Append(MakeBox(Vec3(0.3f)), PartMatrix(Vec3(20, 0, z)), Vec4(1.0f));
    }
    other.SplitIntoCells(40.0f);
    ASSERT_EQ(other.GetSubMeshes()[0].chunkCount, 3u);
    // Only the first two cells exist in both meshes; the third belongs to the wider street alone.
    for (uint32_t c = 0; c < 2; ++c)
    {
        // Detail bounds span the full cell square in x and z, unlike the part bounds above, which
        // stay below 40 in z.
        const Bounds& cell = mesh.GetDetailBounds(sub.firstChunk + c);
        const Bounds& same = other.GetDetailBounds(other.GetSubMeshes()[0].firstChunk + c);
        EXPECT_EQ(cell.min.x, 0.0f);
        EXPECT_EQ(cell.max.x, 40.0f);
        EXPECT_EQ(cell.min.z, c == 0 ? 0.0f : 80.0f);
        EXPECT_EQ(cell.max.z, c == 0 ? 40.0f : 120.0f);
        EXPECT_EQ(same.min.x, cell.min.x);
        EXPECT_EQ(same.min.z, cell.min.z);
        EXPECT_EQ(cell.min.y, -0.5f) << "the triangles' own height";
        EXPECT_EQ(same.max.y, 0.15f);
    }

    // A new triangle belongs to no cell yet, so adding one discards the split. The sub-mesh is
    // fetched again below instead of reusing sub.
    mesh.AddTriangle(0, 1, 2);
    EXPECT_EQ(mesh.GetSubMeshes()[0].chunkCount, 0u);
    EXPECT_TRUE(mesh.GetChunks().empty());
}

TEST(MeshData, ReleasedGeometryKeepsWhatCullingAndDrawingRangesNeed)
{
    MeshData mesh;
    mesh.Append(MakeBox(), PartMatrix(Vec3(0, 0, 0)), Vec4(1.0f));
    mesh.Append(MakeSphere(), PartMatrix(Vec3(0, 0, 150)), Vec4(1.0f), 1);
    mesh.SplitIntoCells(40.0f);
    const size_t triangles = mesh.GetTriangleCount();
    const Bounds bounds = mesh.GetBounds();
    // Copies, not views, so that the comparison after the release uses values that the release
    // cannot touch.
    const std::vector<SubMesh> subMeshes(mesh.GetSubMeshes().begin(), mesh.GetSubMeshes().end());
    const std::vector<MeshChunk> chunks(mesh.GetChunks().begin(), mesh.GetChunks().end());
    ASSERT_EQ(triangles * 3, mesh.GetIndices().size());
    // Without chunks the last loop would check nothing.
    ASSERT_FALSE(chunks.empty());

    mesh.ReleaseGeometry();
    EXPECT_FALSE(mesh.HasGeometry());
    EXPECT_TRUE(mesh.GetVertices().empty());
    EXPECT_TRUE(mesh.GetIndices().empty());
    // The count has to survive on its own, as the index list it could be computed from is now
    // empty.
    EXPECT_EQ(mesh.GetTriangleCount(), triangles);
    EXPECT_EQ(mesh.GetBounds().min, bounds.min);
    EXPECT_EQ(mesh.GetBounds().max, bounds.max);
    ASSERT_EQ(mesh.GetSubMeshes().size(), subMeshes.size());
    for (uint32_t s = 0; s < subMeshes.size(); ++s)
    {
        EXPECT_EQ(mesh.GetRange(s, kWholeSubMesh).indexCount, subMeshes[s].indexCount);
    }
    ASSERT_EQ(mesh.GetChunks().size(), chunks.size());
    for (uint32_t c = 0; c < chunks.size(); ++c)
    {
        EXPECT_EQ(mesh.GetPartBounds(c).max, chunks[c].bounds.max);
        EXPECT_EQ(mesh.GetChunks()[c].indexCount, chunks[c].indexCount);
    }
}

} // namespace
} // namespace sf::render
