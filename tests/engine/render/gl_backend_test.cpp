/*
 * Draws small scenes with the GL backend into an offscreen target and judges it by the pixels read
 * back. The tests share one context, but each starts with a new backend, an empty asset cache and
 * an empty frame. A test fills the frame with cameras, draws, lights or UI, renders it, and
 * samples pixels at fixed places or where a world point projects. Frame and cache outlive a
 * render, so many tests change one thing, render again and compare. A test that needs other
 * backend options replaces the fixture's backend. A camera must be in the frame before a point can
 * be projected.
 */
#include "engine/render/asset_cache.h"
#include "engine/render/frame_plan.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_window.h"
#include "engine/render/gl/internal/gl_program.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/program_cache.h"
#include "engine/render/render_frame.h"
#include "support/gl_test_context.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace sf::render
{
namespace
{

using core::Vec2;
using core::Vec3;
using core::Vec4;

// The expected pixel positions in the tests follow from this 4:3 size, several of them written as
// plain numbers (column 160 as the middle, row 60 as the edge of a quarter-height viewport), so a
// change here means going through those too.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Brightness as the eye weighs it, in 0 to 1 for colours in that range. The weights add up to 1,
// so a grey keeps its value: a 0.8 surface under 0.1 ambient light gives 0.08. Pure blue counts
// for just 0.07, which is why tests on blue surfaces compare channels instead.
float Luminance(const Vec4& c)
{
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

/// One offscreen GL context for the whole suite; every test skips when none can be made.
class GlRender : public testing::Test
{
  protected:
    // The result is dropped on purpose: a failure here is picked up by SetUp, which asks whether
    // the context is open and skips each test with the reason.
    static void SetUpTestSuite() { (void)test::GlTestContext::Open(kWidth, kHeight); }
    // Runs after the last fixture object is gone, so the backends the tests held in the fixture
    // are destroyed while the context still exists.
    static void TearDownTestSuite() { test::GlTestContext::Close(); }

    // Gives the test its own backend, so nothing uploaded or kept by one test reaches the next. It
    // may also be called again within a test to start over with a fresh backend; the assets and
    // the frame are left as they are then.
    void SetUp() override
    {
        if (!test::GlTestContext::IsOpen())
        {
            // A skip in SetUp also keeps the test body from running, so the bodies may use the
            // backend without checking it.
            GTEST_SKIP() << "no GL context: " << test::GlTestContext::FailureReason();
        }
        // The new backend is complete before the assignment below lets the old one go, so for a
        // moment two exist when SetUp is called a second time.
        Result<std::unique_ptr<gl::GlBackend>> backend =
            gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false});
        ASSERT_TRUE(backend.IsOk()) << backend.GetError().message;
        m_backend = std::move(backend.Value());
    }

    /// Draws the frame and returns its pixels; saved as <name>.png when SF_RENDER_TEST_SHOTS names a folder.
    Image Render(const std::string& name)
    {
        // The frame is passed as it stands and is not emptied afterwards. A test can therefore
        // alter one field and call this again, but has to clear the UI list or the draws itself
        // when old content must go.
        m_backend->Draw(m_frame, m_assets);
        return test::ReadBack(*m_backend, name);
    }

    /// Where a world point lands in the image of camera 0 (pixels, y down).
    Vec2 Project(const Vec3& world) const
    {
        // Needs a camera in the frame: the index is not checked, so LookAt or a push into the
        // camera list has to come first.
        const CameraView& c = m_frame.cameras[0];
        // World to camera to clip space, read from right to left; the stored matrix is camera to
        // world, hence the inverse. The aspect is that of the whole target, so the result is wrong
        // for a camera with a viewport of another shape or after the target is resized.
        const core::Vec4 clip = CameraProjection(c, static_cast<float>(kWidth) / static_cast<float>(kHeight)) *
                                glm::inverse(c.cameraToWorld) * core::Vec4(world, 1.0f);
        // The division by w holds for points in front of the camera. A point behind it has a
        // negative w and would land mirrored in the image.
        const Vec2 ndc = Vec2(clip) / clip.w;
        // Maps -1..1 to pixels and flips y, since clip space points up and image rows run down:
        // (0, 0) becomes (160, 120), and y = 1 becomes row 0.
        return Vec2((ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight);
    }

    // Cuts the fraction off, so (159.9, 120.2) reads pixel (159, 120). The position is not clamped
    // here; callers pick points that are inside the view.
    static Vec4 At(const Image& image, Vec2 p) { return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // Appends a camera rather than replacing one, so two calls give two cameras and the first
    // stays the one Project uses. The view direction must not be parallel to the up vector (0, 1,
    // 0), or the matrix degenerates; a view straight down has to be built another way.
    void LookAt(const Vec3& eye, const Vec3& target)
    {
        CameraView camera;
        // lookAtLH yields world to camera for a left-handed world, the inverse of what a
        // CameraView stores.
        camera.cameraToWorld = glm::inverse(glm::lookAtLH(eye, target, Vec3(0, 1, 0)));
        camera.clear = CameraClear::SolidColor;
        // A dark background, not a black one: a test that looks for an empty spot must allow for
        // about 0.05 in red and 0.08 in blue.
        camera.backgroundColor = Vec4(0.05f, 0.05f, 0.08f, 1.0f);
        m_frame.cameras.push_back(camera);
    }

    // A lit material with the gloss turned off, so that no highlight shifts the colours a test
    // compares. Each call makes a new material, so two draws share one just when the test passes
    // the same handle to both.
    MaterialHandle Colored(const Vec4& color)
    {
        Material m(ShaderKind::Standard);
        m.SetMainColor(color);
        m.SetFloat("_Glossiness", 0.0f);
        return m_assets.CreateMaterial(m);
    }

    // Members are destroyed in reverse order, so the frame and the assets go before the backend
    // does.
    std::unique_ptr<gl::GlBackend> m_backend;
    AssetCache m_assets;
    RenderFrame m_frame;
};

TEST_F(GlRender, LitRedCubeIsRedFacingTheLightAndDarkerOnItsShadedSide)
{
    // From the right, above and in front, so that the front (-Z), right (+X) and top faces of the
    // cube are all in view.
    LookAt(Vec3(2.5f, 2.0f, -4.0f), Vec3(0.0f));
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox()), .material = Colored(Vec4(0.9f, 0.1f, 0.1f, 1))});
    m_frame.lights.push_back(
        {.type = LightType::Directional, .direction = glm::normalize(Vec3(0.4f, -0.6f, 1.0f)), .intensity = 1.0f});
    // The light travels towards +X and +Z: it meets the front face with a cosine of about 0.81 and
    // passes the +X face from behind. That side is left with the ambient part, 0.9 * 0.15 = 0.135
    // in red, enough to tell its hue and far below half of the front.
    m_frame.settings.ambientColor = Vec3(0.15f);
    const Image image = Render("lit_cube");

    const Vec4 front = At(image, Project(Vec3(0.0f, 0.0f, -0.5f)));
    const Vec4 side = At(image, Project(Vec3(0.5f, 0.0f, 0.0f)));
    EXPECT_GT(front.x, 0.5f);
    EXPECT_LT(front.y, front.x * 0.3f);
    EXPECT_LT(front.z, front.x * 0.3f);
    EXPECT_GT(side.x, side.y * 2.0f) << "the shaded side is still red";
    EXPECT_LT(Luminance(side), Luminance(front) * 0.5f);
}

// After a draw the backend holds the mesh and the cache may forget the vertices. The second
// render, with the box moved, proves that the picture comes from the uploaded copy, as the cache
// no longer has any geometry to upload.
TEST_F(GlRender, AMeshOnTheGpuLetsItsCpuCopyGoAndKeepsDrawing)
{
    Result<std::unique_ptr<gl::GlBackend>> releasing =
        gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false, .releaseMeshCopies = true});
    ASSERT_TRUE(releasing.IsOk()) << releasing.GetError().message;
    m_backend = std::move(releasing.Value());
    // From here on Render uses the releasing backend; the one from SetUp is already gone and has
    // drawn nothing.
    LookAt(Vec3(0.0f, 0.0f, -4.0f), Vec3(0.0f));
    const MeshHandle box = m_assets.CreateMesh(MakeBox());
    // Same shape as the box but in no draw, so it shows that release follows the upload and not
    // the creation.
    const MeshHandle unseen = m_assets.CreateMesh(MakeBox());
    m_frame.draws.push_back({.mesh = box, .material = Colored(Vec4(0.9f, 0.1f, 0.1f, 1))});
    m_frame.settings.ambientColor = Vec3(1.0f);
    const Vec4 first = At(Render("released_first"), Project(Vec3(0.0f)));
    EXPECT_FALSE(m_assets.GetMesh(box)->data.HasGeometry());
    EXPECT_TRUE(m_assets.GetMesh(unseen)->data.HasGeometry()) << "a mesh never drawn keeps its copy";
    // The count has to survive the release: six faces of two triangles each.
    EXPECT_EQ(m_assets.GetMesh(box)->data.GetTriangleCount(), 12u);

    m_frame.draws[0].localToWorld = glm::translate(core::Mat4(1.0f), Vec3(1.0f, 0.0f, 0.0f));
    const Image moved = Render("released_moved");
    EXPECT_GT(At(moved, Project(Vec3(1.0f, 0.0f, 0.0f))).x, 0.5f);
    EXPECT_NEAR(At(moved, Project(Vec3(1.0f, 0.0f, 0.0f))).x, first.x, 0.05f);
    // The moved box covers x from 0.5 to 1.5, so this spot shows the background, whose red is
    // 0.05.
    EXPECT_LT(At(moved, Project(Vec3(-0.8f, 0.0f, 0.0f))).x, 0.2f);
}

TEST_F(GlRender, VertexColoursShowAlikeInMeshesOfShortAndLongIndices)
{
    // The same tinted box, alone (16-bit indices) and after more vertices than 16 bits can name (32-bit indices),
    // and an over-bright tint that the vertex colours keep beyond 1 (halved by the material).
    const struct
    {
        // The expected colour is tint times material, channel by channel. For "bright" that is 1.6
        // * 0.5 = 0.8, 0.4 * 0.5 = 0.2 and 0.2 * 0.5 = 0.1; a vertex colour cut off at 1 would
        // give 0.5 in red and fail.
        const char* name;
        size_t fillerVertices;
        Vec4 tint;
        Vec4 material;
        Vec3 seen;
    } cases[] = {{"short", 0, Vec4(0.2f, 0.7f, 0.4f, 1.0f), Vec4(1.0f), Vec3(0.2f, 0.7f, 0.4f)},
                 {"long", 70000, Vec4(0.2f, 0.7f, 0.4f, 1.0f), Vec4(1.0f), Vec3(0.2f, 0.7f, 0.4f)},
                 {"bright", 0, Vec4(1.6f, 0.4f, 0.2f, 1.0f), Vec4(0.5f, 0.5f, 0.5f, 1.0f), Vec3(0.8f, 0.2f, 0.1f)}};
    LookAt(Vec3(0.0f, 0.0f, -4.0f), Vec3(0.0f));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshData mesh;
        // These vertices belong to no triangle, so they draw nothing. They just push the box's
        // indices past 65535, the largest a 16-bit index can hold, and so force the long kind.
        for (size_t i = 0; i < c.fillerVertices; ++i)
        {
            (void)mesh.AddVertex({.position = Vec3(100.0f)});
        }
        mesh.Append(MakeBox(), core::Mat4(1.0f), c.tint);
        // Without lighting the pixel is the plain product of the two colours, so it can be
        // compared with a number.
        Material unlit(ShaderKind::Unlit);
        unlit.SetMainColor(c.material);
        // Replaces the whole list, so the previous case's box is not drawn underneath this one.
        m_frame.draws = {{.mesh = m_assets.CreateMesh(std::move(mesh)), .material = m_assets.CreateMaterial(unlit)}};
        const Vec4 centre = At(Render(std::string("vertex_colours_") + c.name), Project(Vec3(0.0f)));
        EXPECT_NEAR(centre.x, c.seen.x, 0.02f);
        EXPECT_NEAR(centre.y, c.seen.y, 0.02f);
        EXPECT_NEAR(centre.z, c.seen.z, 0.02f);
    }
}

// Sends several frames with no read-back between them, then reads one. The image must hold the
// last frame alone, though the earlier ones may still be waiting when it is drawn.
TEST_F(GlRender, OffscreenFramesSentTogetherReadBackAsTheLastOneDrawn)
{
    Result<std::unique_ptr<gl::GlBackend>> unshown =
        gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false, .framesShown = false});
    ASSERT_TRUE(unshown.IsOk()) << unshown.GetError().message;
    m_backend = std::move(unshown.Value());
    LookAt(Vec3(0.0f, 0.0f, -4.0f), Vec3(0.0f));
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox()), .material = Colored(Vec4(0.9f, 0.1f, 0.1f, 1))});
    m_frame.settings.ambientColor = Vec3(1.0f);
    // Four frames with the box in four places, drawn directly and not through Render, because
    // reading the pixels would make each frame finish before the next.
    for (const float x : {-1.0f, -0.5f, 0.0f, 0.5f})
    {
        m_frame.draws[0].localToWorld = glm::translate(core::Mat4(1.0f), Vec3(x, 0.0f, 0.0f));
        m_backend->Draw(m_frame, m_assets);
    }
    m_frame.draws[0].localToWorld = glm::translate(core::Mat4(1.0f), Vec3(1.0f, 0.0f, 0.0f));
    const Image moved = Render("unfenced_moved");
    EXPECT_GT(At(moved, Project(Vec3(1.0f, 0.0f, 0.0f))).x, 0.5f);
    // The box stood here in the first of the four frames.
    EXPECT_LT(At(moved, Project(Vec3(-1.0f, 0.0f, 0.0f))).x, 0.2f) << "an earlier frame shows through";

    // A frame with nothing to draw must still clear the target. If it did not, the red box of the
    // frame before would remain at the sampled point.
    m_frame.draws.clear();
    m_frame.cameras[0].backgroundColor = Vec4(0.0f, 0.8f, 0.0f, 1.0f);
    const Vec4 cleared = At(Render("unfenced_cleared"), Project(Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_LT(cleared.x, 0.1f);
    EXPECT_GT(cleared.y, 0.7f);
}

// Renders the same frame with and without multisampling and counts the pixels that are neither
// black nor white. Background 0 and unlit white 1 are the two pure values, so anything between
// them is a blended edge.
TEST_F(GlRender, AntialiasingSoftensEdges)
{
    LookAt(Vec3(0.0f, 0.0f, -3.0f), Vec3(0.0f));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    Material white(ShaderKind::Unlit);
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox()),
                             .material = m_assets.CreateMaterial(white),
                             .localToWorld = PartMatrix(Vec3(0.0f), core::Euler(0.0f, 0.0f, 20.0f))});
    // The margins of 0.1 leave out pixels that are almost pure, so the count is of clear blends.
    auto partlyCovered = [](const Image& image)
    {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const float l = Luminance(image.GetPixel(x, y));
                count += (l > 0.1f && l < 0.9f) ? 1 : 0;
            }
        }
        return count;
    };
    const int hard = partlyCovered(Render("edges_hard"));
    Result<std::unique_ptr<gl::GlBackend>> smooth =
        gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false, .msaaSamples = 4});
    ASSERT_TRUE(smooth.IsOk()) << smooth.GetError().message;
    // The frame and the assets stay the same; the new backend uploads the mesh again for itself,
    // so the sample count is the one difference between the two images.
    m_backend = std::move(smooth.Value());
    const int soft = partlyCovered(Render("edges_soft"));
    EXPECT_EQ(hard, 0) << "without antialiasing a pixel is in or out";
    EXPECT_GT(soft, 100) << "the tilted square's edges blend";
}

TEST_F(GlRender, PointLightReachesItsRangeAndCountsAgainstThePixelLightCount)
{
    LookAt(Vec3(0.0f, 6.0f, -6.0f), Vec3(0.0f));
    // The plane is divided into 8 parts, so the small lit patch lies on a mesh that has vertices
    // of its own near it.
    m_frame.draws.push_back(
        {.mesh = m_assets.CreateMesh(MakePlane(20.0f, 20.0f, 8)), .material = Colored(Vec4(0.8f, 0.8f, 0.8f, 1))});
    // The light hangs 1 m above the lit point. The other point is 4.5 m to the side, about 4.6 m
    // away, and so outside the 3 m range.
    m_frame.lights.push_back({.type = LightType::Point,
                              .position = Vec3(-2.0f, 1.0f, 0.0f),
                              .color = Vec3(1, 0.5f, 0),
                              .intensity = 2.0f,
                              .range = 3.0f});
    m_frame.settings.ambientColor = Vec3(0.1f);
    const Vec2 lit = Project(Vec3(-2.0f, 0.0f, 0.0f));
    const Vec2 beyond = Project(Vec3(2.5f, 0.0f, 0.0f));
    const Image image = Render("point_light");
    EXPECT_GT(At(image, lit).x, 0.6f);
    EXPECT_GT(At(image, lit).x, At(image, lit).z * 2.0f) << "the light's orange";
    // Ambient 0.1 on a 0.8 grey gives 0.08, the same value the lit spot must fall back to when no
    // pixel lights are allowed.
    EXPECT_NEAR(Luminance(At(image, beyond)), 0.08f, 0.03f) << "ambient only out of range";

    // The light stays in the list; a count of zero alone has to leave it out.
    m_frame.settings.pixelLightCount = 0;
    EXPECT_NEAR(Luminance(At(Render("point_light_off"), lit)), 0.08f, 0.03f);
}

// One material property and what it must do to the pixel in the middle of a box. Both members are
// plain function pointers, so the lambdas in the table must not capture anything.
struct MaterialLook
{
    const char* name;
    void (*apply)(Material& m);
    // Gets the pixel after the change and the one before it, so a case can state its result
    // relative to the unchanged look.
    void (*check)(const Vec4& lit, const Vec4& plain);
};

class GlMaterialLook : public GlRender, public testing::WithParamInterface<MaterialLook>
{
};

TEST_P(GlMaterialLook, PropertyChangesThePixels)
{
    LookAt(Vec3(0.0f, 0.0f, -3.0f), Vec3(0.0f));
    // Pure blue behind a grey box: whatever shines through shows as more blue and less red.
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 1, 1);
    // The light runs along the view, so the face in the middle is hit head-on and lit evenly.
    m_frame.lights.push_back({.type = LightType::Directional, .direction = Vec3(0, 0, 1)});
    Material m(ShaderKind::Standard);
    m.SetMainColor(Vec4(0.7f, 0.7f, 0.7f, 1));
    m.SetFloat("_Glossiness", 0.0f);
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox()), .material = m_assets.CreateMaterial(m)});
    const Vec4 plain = Render("look_plain").GetPixel(kWidth / 2, kHeight / 2);
    // Changes the material in the cache after it has been drawn once. The backend must notice this
    // between two frames, so a copy of the properties kept from the first draw would make each
    // case fail.
    GetParam().apply(*m_assets.GetMaterial(m_frame.draws[0].material));
    GetParam().check(Render(std::string("look_") + GetParam().name).GetPixel(kWidth / 2, kHeight / 2), plain);
}

INSTANTIATE_TEST_SUITE_P(
    GlRender, GlMaterialLook,
    testing::Values(MaterialLook{"Damage", [](Material& m) { m.SetColor("_DamageColor", Vec4(1, 0, 0, 1)); },
                                 [](const Vec4& c, const Vec4&)
                                 {
                                     // The surface was an even grey, so a strong red with almost
                                     // no green shows that the damage colour has taken over.
                                     EXPECT_GT(c.x, 0.8f);
                                     EXPECT_LT(c.y, 0.2f);
                                 }},
                    MaterialLook{"Burnt", [](Material& m) { m.SetFloat("_BurnLevel", 1.0f); },
                                 [](const Vec4& c, const Vec4& plain)
                                 { EXPECT_LT(Luminance(c), Luminance(plain) * 0.2f); }},
                    MaterialLook{"Invisible", [](Material& m) { m.SetFloat("_Visibility", 0.0f); },
                                 [](const Vec4& c, const Vec4&)
                                 { EXPECT_EQ(c, Vec4(0, 0, 1, 1)) << "the background shows"; }},
                    MaterialLook{"HalfVisible", [](Material& m) { m.SetFloat("_Visibility", 0.5f); },
                                 [](const Vec4& c, const Vec4& plain)
                                 {
                                     // Half the surface over half the background: red is plain *
                                     // 0.5 + 0 * 0.5 and blue is plain * 0.5 + 1 * 0.5, hence the
                                     // added 0.5 in the blue channel.
                                     EXPECT_NEAR(c.x, plain.x * 0.5f, 0.03f);
                                     EXPECT_NEAR(c.z, plain.z * 0.5f + 0.5f, 0.03f);
                                 }}),
    [](const testing::TestParamInfo<MaterialLook>& row) { return std::string(row.param.name); });

// A gloss value and whether it lies on the side of the threshold where a highlight is drawn.
struct GlossCase
{
    float glossiness;
    bool highlight; ///< Brighter than the same surface with no gloss at all where the sun's reflection falls.
};

class GlGloss : public GlRender, public testing::WithParamInterface<GlossCase>
{
};

TEST_P(GlGloss, OnlyAGlossyMaterialShowsTheSunsHighlight)
{
    // The sun's mirror image in the ground lands in the middle of the view.
    LookAt(Vec3(0.0f, 4.0f, -4.0f), Vec3(0.0f));
    // Light going along (0, -1, -1) leaves level ground along (0, 1, -1), which is the line from
    // the origin to the camera at (0, 4, -4). The highlight is therefore brightest at the centre
    // pixel.
    m_frame.lights.push_back({.type = LightType::Directional, .direction = glm::normalize(Vec3(0.0f, -1.0f, -1.0f))});
    m_frame.settings.ambientColor = Vec3(0.1f);
    Material m(ShaderKind::Standard);
    m.SetMainColor(Vec4(0.3f, 0.3f, 0.3f, 1));
    m.SetFloat("_Glossiness", 0.0f);
    m_frame.draws.push_back(
        {.mesh = m_assets.CreateMesh(MakePlane(20.0f, 20.0f, 4)), .material = m_assets.CreateMaterial(m)});
    // The reference: the same material at gloss 0, changed in place afterwards, so gloss is the
    // sole difference between the two images.
    const Image plain = Render("gloss_none");
    m_assets.GetMaterial(m_frame.draws[0].material)->SetFloat("_Glossiness", GetParam().glossiness);
    const Image image = Render("gloss_" + std::to_string(static_cast<int>(GetParam().glossiness * 100)));

    const Vec4 mirror = image.GetPixel(kWidth / 2, kHeight / 2);
    const Vec4 mirrorPlain = plain.GetPixel(kWidth / 2, kHeight / 2);
    if (GetParam().highlight)
    {
        // The base colour is kept at 0.3 so that the highlight has room to rise by 0.15 before the
        // pixel reaches full white.
        EXPECT_GT(Luminance(mirror), Luminance(mirrorPlain) + 0.15f);
    }
    else
    {
        // Compares the whole image and not just the centre, so a faint highlight anywhere would be
        // found.
        EXPECT_EQ(image.pixels, plain.pixels) << "a matte surface keeps the colour it has with no gloss";
    }
}

// The two middle values sit on either side of the threshold: one hundredth below it is still
// matte, the threshold itself is already glossy. The test names use whole percents, so two values
// that round down to the same percent would clash.
INSTANTIATE_TEST_SUITE_P(GlRender, GlGloss,
                         testing::Values(GlossCase{0.05f, false}, GlossCase{kGlossyFrom - 0.01f, false},
                                         GlossCase{kGlossyFrom, true}, GlossCase{0.8f, true}),
                         [](const testing::TestParamInfo<GlossCase>& row)
                         { return "Gloss" + std::to_string(static_cast<int>(row.param.glossiness * 100)); });

// An untextured material and one with a plain white texture must give the same bytes, whichever
// way the backend draws the first. Multiplying by white changes nothing, so the two can be
// compared exactly.
TEST_F(GlRender, ASurfaceWithoutATextureLooksAsWithAWhiteOne)
{
    LookAt(Vec3(2.5f, 2.0f, -4.0f), Vec3(0.0f));
    m_frame.lights.push_back(
        {.type = LightType::Directional, .direction = glm::normalize(Vec3(0.4f, -0.6f, 1.0f)), .intensity = 1.0f});
    Material m(ShaderKind::Standard);
    m.SetMainColor(Vec4(0.2f, 0.6f, 0.9f, 1));
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox()), .material = m_assets.CreateMaterial(m)});
    const Image bare = Render("untextured");
    m_assets.GetMaterial(m_frame.draws[0].material)
        ->SetTexture("_MainTex", m_assets.CreateTexture(Image::Solid(4, 4, Vec4(1.0f))));
    const Image white = Render("white_textured");
    EXPECT_EQ(bare.pixels, white.pixels);
    // Guards the comparison above, which two images without a box would pass as well.
    EXPECT_GT(At(bare, Project(Vec3(0.0f, 0.0f, -0.5f))).z, 0.4f) << "the box is drawn";
}

TEST_F(GlRender, FogFadesFarSurfacesIntoItsColour)
{
    // The slight tilt downwards brings both sample points on the ground, 2 m and 60 m ahead, into
    // the view.
    LookAt(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.6f, 10.0f));
    m_frame.lights.push_back({.type = LightType::Directional, .direction = Vec3(0.0f, -1.0f, 0.0f)});
    m_frame.draws.push_back(
        {.mesh = m_assets.CreateMesh(MakePlane(400.0f, 400.0f, 8)), .material = Colored(Vec4(0.8f, 0.8f, 0.8f, 1))});
    const Vec2 near = Project(Vec3(0.0f, 0.0f, 2.0f));
    const Vec2 far = Project(Vec3(0.0f, 0.0f, 60.0f));
    const Image clear = Render("fog_off");
    m_frame.settings.fog = {.enabled = true, .color = Vec3(0.0f, 1.0f, 0.0f), .start = 5.0f, .end = 40.0f};
    const Image fogged = Render("fog_on");
    // The near point is about 2.2 m from the eye, short of the fog's start at 5 m, so not even one
    // step of rounding is allowed. The far point lies beyond the end at 40 m, where nothing of the
    // grey ground may be left.
    EXPECT_EQ(At(fogged, near), At(clear, near)) << "nearer than the fog's start";
    EXPECT_NEAR(At(fogged, far).y, 1.0f, 0.02f) << "past its end: the fog's colour";
    EXPECT_LT(At(fogged, far).x, 0.02f);
    EXPECT_GT(At(clear, far).x, 0.5f);

    // The frame's fog stays enabled; the camera's own flag has to be enough to keep it out.
    m_frame.cameras[0].fog = false;
    EXPECT_EQ(At(Render("fog_camera_off"), far), At(clear, far)) << "a camera the fog does not fall on";
}

TEST_F(GlRender, DirectionalShadowDarkensTheGroundUnderACaster)
{
    // Low enough to look in under the box, whose underside is 1 m above the ground, at the shaded
    // spot at the origin.
    LookAt(Vec3(0.0f, 3.0f, -6.0f), Vec3(0.0f, 0.0f, 0.0f));
    const MeshHandle ground = m_assets.CreateMesh(MakePlane(20.0f, 20.0f));
    const MeshHandle box = m_assets.CreateMesh(MakeBox());
    m_frame.draws.push_back({.mesh = ground, .material = Colored(Vec4(0.8f, 0.8f, 0.8f, 1))});
    // The sun comes almost straight down and drifts 0.05 m sideways per metre of height, so the
    // shadow covers x from about -0.45 to 0.6. The origin is inside it and the point at x = 2.5
    // well outside.
    m_frame.draws.push_back({.mesh = box,
                             .material = Colored(Vec4(0.2f, 0.4f, 0.9f, 1)),
                             .localToWorld = PartMatrix(Vec3(0.0f, 1.5f, 0.0f))});
    m_frame.lights.push_back({.type = LightType::Directional,
                              .direction = glm::normalize(Vec3(0.05f, -1.0f, 0.05f)),
                              .intensity = 1.0f,
                              .shadows = true,
                              .shadowStrength = 1.0f});
    m_frame.settings.ambientColor = Vec3(0.2f);

    const Vec2 under = Project(Vec3(0.0f, 0.0f, 0.0f));
    const Vec2 open = Project(Vec3(2.5f, 0.0f, 0.0f));
    const Image shadowed = Render("shadow_on");
    EXPECT_LT(Luminance(At(shadowed, under)), Luminance(At(shadowed, open)) * 0.5f);

    // With the shadow off both points must match, which shows that the difference before came from
    // the shadow and not from the lighting or the view.
    m_frame.lights[0].shadows = false;
    const Image unshadowed = Render("shadow_off");
    EXPECT_NEAR(Luminance(At(unshadowed, under)), Luminance(At(unshadowed, open)), 0.05f);
}

TEST_F(GlRender, AMovingCastersShadowFollowsItOverTheKeptMapOfStillOnes)
{
    // A still post keeps its shadow from the kept map; the moving box's shadow leaves nothing behind where it was.
    LookAt(Vec3(0.0f, 6.0f, -8.0f), Vec3(0.0f, 0.0f, 0.0f));
    const MeshHandle box = m_assets.CreateMesh(MakeBox());
    // Ground and post are marked still and the third draw is not, so the post's shadow may be kept
    // between frames while the box's has to be drawn anew.
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakePlane(20.0f, 20.0f)),
                             .material = Colored(Vec4(0.8f, 0.8f, 0.8f, 1)),
                             .still = true});
    m_frame.draws.push_back({.mesh = box,
                             .material = Colored(Vec4(0.9f, 0.2f, 0.1f, 1)),
                             .localToWorld = PartMatrix(Vec3(0.0f, 1.5f, 2.5f)),
                             .still = true});
    m_frame.draws.push_back({.mesh = box, .material = Colored(Vec4(0.2f, 0.4f, 0.9f, 1))});
    m_frame.lights.push_back({.type = LightType::Directional,
                              .direction = glm::normalize(Vec3(0.05f, -1.0f, 0.05f)),
                              .intensity = 1.0f,
                              .shadows = true,
                              .shadowStrength = 1.0f});
    m_frame.settings.ambientColor = Vec3(0.2f);
    // The order matters: the box leaves a place, comes back to it and leaves it again. A shadow
    // baked into the kept map in one frame would show up as a dark spot in a later one.
    const float xs[] = {-2.5f, 2.5f, -2.5f, 0.0f};
    for (size_t frame = 0; frame < std::size(xs); ++frame)
    {
        SCOPED_TRACE(xs[frame]);
        m_frame.draws[2].localToWorld = PartMatrix(Vec3(xs[frame], 1.5f, 0.0f));
        const Image image = Render("moving_shadow_" + std::to_string(frame));
        // Never shaded: the box's shadow reaches x = 3.1 at most, and this spot is at 4.
        const float open = Luminance(At(image, Project(Vec3(4.0f, 0.0f, -1.5f))));
        for (const float x : {-2.5f, 0.0f, 2.5f})
        {
            // The shadow spans z from about -0.45 to 0.6, so z = -0.3 is within it, on the side
            // towards the camera where the box does not hide the ground.
            const float ground = Luminance(At(image, Project(Vec3(x, 0.0f, -0.3f))));
            // Comparing floats exactly is fine here, as both lists hold the same literals.
            if (x == xs[frame])
            {
                EXPECT_LT(ground, open * 0.5f) << "under the box at " << x;
            }
            else
            {
                EXPECT_NEAR(ground, open, 0.05f) << "where the box is not, at " << x;
            }
        }
        EXPECT_LT(Luminance(At(image, Project(Vec3(0.0f, 0.0f, 2.2f)))), open * 0.5f) << "the still post's shadow";
    }
}

TEST_F(GlRender, CopiesOfOneMeshAndMaterialEachStandAndCastTheirShadow)
{
    // Draws sharing mesh and material go out together; each copy must still land, face and shadow on its own.
    LookAt(Vec3(0.0f, 4.0f, -7.0f), Vec3(0.0f, 0.0f, 0.0f));
    const MeshHandle box = m_assets.CreateMesh(MakeBox());
    // Two of the three boxes share a material and the red one stands between them, so grouping the
    // draws by material takes them out of their order in the list. A mix-up of matrices or
    // materials would then show as a wrong colour or an empty place.
    const MaterialHandle blue = Colored(Vec4(0.2f, 0.4f, 0.9f, 1));
    const MaterialHandle red = Colored(Vec4(0.9f, 0.2f, 0.1f, 1));
    m_frame.draws.push_back(
        {.mesh = m_assets.CreateMesh(MakePlane(20.0f, 20.0f)), .material = Colored(Vec4(0.8f, 0.8f, 0.8f, 1))});
    const float xs[] = {-2.5f, 0.0f, 2.5f};
    for (const float x : xs)
    {
        m_frame.draws.push_back(
            {.mesh = box, .material = x == 0.0f ? red : blue, .localToWorld = PartMatrix(Vec3(x, 1.5f, 0.0f))});
    }
    m_frame.lights.push_back({.type = LightType::Directional,
                              .direction = glm::normalize(Vec3(0.05f, -1.0f, 0.05f)),
                              .intensity = 1.0f,
                              .shadows = true,
                              .shadowStrength = 1.0f});
    m_frame.settings.ambientColor = Vec3(0.2f);

    const Image image = Render("copies");
    // Halfway between two boxes and 1.5 m in front of them, clear of the shadows, which start at
    // about z = -0.45.
    const float open = Luminance(At(image, Project(Vec3(1.25f, 0.0f, -1.5f))));
    for (const float x : xs)
    {
        SCOPED_TRACE(x);
        // The top face looks at the light: bright in the box's colour.
        const Vec4 top = At(image, Project(Vec3(x, 2.0f, 0.0f)));
        // The strongest channel of either colour is 0.9, in red or in blue, so the larger of the
        // two serves for all three boxes.
        EXPECT_GT(std::max(top.x, top.z), 0.6f);
        EXPECT_EQ(top.x > top.z, x == 0.0f) << "red in the middle, blue at the sides";
        EXPECT_LT(Luminance(At(image, Project(Vec3(x, 0.0f, -0.3f)))), open * 0.5f) << "its shadow on the ground";
    }
}

TEST_F(GlRender, AStreetOfPropsShowsItsFullMeshNearItsCheapOneFarAndEveryCell)
{
    // Posts 3 m tall every 20 m along a street, seen from above, merged and split into 40 m cells, in two levels of
    // detail: red ones out to 60 m, blue ones of the same shape beyond. Each cell must show up, in the colour of its
    // distance, though cells that share a look go out as one call.
    LookAt(Vec3(0.0f, 30.0f, -10.0f), Vec3(0.0f, 0.0f, 70.0f));
    // Posts alternate between x = -2 and x = 2 at z = 30, 50, 70 and so on to 170. In 40 m cells
    // split at x = 0 each post gets a cell to itself: the left side fills cells 0 to 3 along the
    // street, the right side cells 1 to 4, eight in all. A lost cell is therefore one missing
    // post.
    auto street = [](float width)
    {
        MeshData row;
        for (int i = 0; i < 8; ++i)
        {
            row.Append(MakeBox(Vec3(width, 3.0f, width)),
                       PartMatrix(Vec3(i % 2 == 0 ? -2.0f : 2.0f, 1.5f, 30.0f + static_cast<float>(i) * 20.0f)),
                       Vec4(1.0f));
        }
        return row;
    };
    // Unlit, so a post's colour tells directly which of the two meshes was drawn, whatever side of
    // it faces the camera.
    auto unlit = [&](const Vec4& color)
    {
        Material m(ShaderKind::Unlit);
        m.SetMainColor(color);
        return m_assets.CreateMaterial(m);
    };
    const MeshHandle full = m_assets.CreateMesh(street(3.0f));
    const MeshHandle cheap = m_assets.CreateMesh(street(3.0f));
    const MaterialHandle red = unlit(Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    const MaterialHandle blue = unlit(Vec4(0.1f, 0.2f, 0.9f, 1.0f));
    // The two ranges meet at 60 m. The second sets no far end, and its posts are expected right to
    // the end of the street.
    for (const auto& [mesh, material, range] :
         {std::tuple{full, red, DetailRange{.toMetres = 60.0f}}, {cheap, blue, DetailRange{.fromMetres = 60.0f}}})
    {
        const SubMesh& sub = m_assets.GetMesh(mesh)->data.GetSubMeshes()[0];
        ASSERT_EQ(sub.chunkCount, 8u) << "five cells along the street, on either side of x = 0";
        for (uint32_t c = sub.firstChunk; c < sub.firstChunk + sub.chunkCount; ++c)
        {
            // One draw per cell, so that the distance is judged for each cell and not for the
            // street as a whole.
            m_frame.draws.push_back({.mesh = mesh, .chunk = c, .material = material, .detail = range});
        }
    }

    const Image image = Render("detail-street");
    for (int i = 0; i < 8; ++i)
    {
        const float z = 30.0f + static_cast<float>(i) * 20.0f;
        SCOPED_TRACE(z);
        // Both meshes have the same shape, so a post is found at the same pixel whichever of them
        // was drawn.
        const Vec4 post = At(image, Project(Vec3(i % 2 == 0 ? -2.0f : 2.0f, 1.5f, z)));
        // Cells are 40 m deep from z = 0; the camera stands 10 m before the first and 27 m above the posts' tops.
        const bool near = std::hypot(std::floor(z / 40.0f) * 40.0f + 10.0f, 27.0f) < 60.0f;
        // Cell 1 starts at z = 40, and hypot(50, 27) is about 57 m, so the posts at 50 and 70 are
        // still red. Cell 2 starts at 80, and hypot(90, 27) is about 94 m, so from z = 90 on they
        // are blue. The switch goes by the cell, not by the post.
        EXPECT_GT(near ? post.x : post.z, 0.7f);
        EXPECT_LT(near ? post.z : post.x, 0.3f);
    }
}

TEST_F(GlRender, UiTextDrawsGlyphPixelsInsideItsRectOnly)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    // Black with no draws in the frame, so each bright pixel must come from the text.
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    const Rect box{40.0f, 60.0f, 240.0f, 40.0f};
    UiText text;
    text.runs.push_back(
        {.text = "Shiftframe", .position = Vec2(box.x, box.y), .sizePx = 32.0f, .color = Vec4(1), .bold = true});
    m_frame.ui.AddText(text);
    const Image image = Render("ui_text");

    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Half brightness leaves out the faint pixels at the glyphs' smoothed edges; a glyph
            // cut short or placed wrongly would still be caught.
            if (Luminance(image.GetPixel(x, y)) > 0.5f)
            {
                box.Contains(Vec2(static_cast<float>(x), static_cast<float>(y))) ? ++inside : ++outside;
            }
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    // Layout relies on these widths, so they must follow both the weight and the size of the text.
    EXPECT_GT(m_backend->MeasureText("Shiftframe", 32.0f, true), m_backend->MeasureText("Shiftframe", 32.0f, false));
    EXPECT_GT(m_backend->MeasureText("Shiftframe", 32.0f, false), m_backend->MeasureText("Shiftframe", 16.0f, false));
}

TEST_F(GlRender, ItalicTextIsSlanted)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    UiText text;
    text.runs.push_back({.text = "Slanted", .position = Vec2(20, 20), .sizePx = 40.0f, .color = Vec4(1)});
    m_frame.ui.AddText(text);
    const Image upright = Render("ui_upright");
    // Without this the upright text would remain in the list and be drawn beneath the slanted one.
    m_frame.ui.Clear();
    text.runs[0].italic = true;
    m_frame.ui.AddText(text);
    const Image italic = Render("ui_italic");
    int differing = 0;
    // Steps by four bytes to read one channel per pixel. The text is white on black, so the first
    // channel speaks for the others; the bytes widen to int before the subtraction, so a negative
    // difference does not wrap.
    for (size_t i = 0; i < upright.pixels.size(); i += 4)
    {
        differing += std::abs(upright.pixels[i] - italic.pixels[i]) > 64 ? 1 : 0;
    }
    EXPECT_GT(differing, 200);
    // Slanting moves the glyphs' tops and hardly their advance, so the two widths may differ by a
    // few pixels but not by a letter.
    EXPECT_NEAR(m_backend->MeasureText("Slanted", 40.0f, false, true), m_backend->MeasureText("Slanted", 40.0f, false),
                8.0f);
}

TEST_F(GlRender, FilledImageAtHalfCoversHalfItsRect)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    UiQuad quad;
    quad.rect = {60.0f, 40.0f, 200.0f, 100.0f};
    quad.color = Vec4(0, 1, 0, 1);
    // The polygon's points are fractions of the rectangle, so x = 0.5 stands for column 60 + 0.5 *
    // 200 = 160.
    quad.fillPolygon = {Vec2(0, 0), Vec2(0.5f, 0), Vec2(0.5f, 1), Vec2(0, 1)}; // horizontal fill at 0.5
    m_frame.ui.AddQuad(quad);
    const Image image = Render("ui_fill");

    int green = 0;
    int greenRightHalf = 0;
    for (int y = 40; y < 140; ++y)
    {
        for (int x = 60; x < 260; ++x)
        {
            if (image.GetPixel(x, y).y > 0.5f)
            {
                ++green;
                greenRightHalf += x >= 160 ? 1 : 0;
            }
        }
    }
    // Half of 200 x 100 is 10000 pixels. The slack of 200 is two columns of 100 rows, for an edge
    // that falls on a pixel border.
    EXPECT_NEAR(green, 200 * 100 / 2, 200);
    EXPECT_EQ(greenRightHalf, 0);
}

TEST_F(GlRender, TexturedQuadShowsItsTextureAndLaterUpdates)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    Image picture = Image::Solid(2, 1, Vec4(1, 0, 0, 1));
    picture.SetPixel(1, 0, Vec4(0, 0, 1, 1));
    // Smoothing is off so that the two texels do not mix and each half of the screen keeps its
    // exact colour.
    const TextureHandle texture = m_assets.CreateTexture(picture, {.smooth = false});
    UiQuad quad;
    quad.rect = {0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    quad.texture = texture;
    m_frame.ui.AddQuad(quad);
    const Image first = Render("ui_texture");
    EXPECT_EQ(first.GetPixel(10, kHeight / 2), Vec4(1, 0, 0, 1));
    EXPECT_EQ(first.GetPixel(kWidth - 10, kHeight / 2), Vec4(0, 0, 1, 1));

    // The handle stays valid and the UI list is not touched; the new image even has another size,
    // so the backend must replace the texture and not just its pixels.
    ASSERT_TRUE(m_assets.UpdateTexture(texture, Image::Solid(1, 1, Vec4(0, 1, 0, 1))));
    EXPECT_EQ(Render("ui_texture_updated").GetPixel(10, kHeight / 2), Vec4(0, 1, 0, 1));
}

TEST_F(GlRender, ATextureOnTheGpuLetsItsPixelsGoAndKeepsDrawing)
{
    Result<std::unique_ptr<gl::GlBackend>> releasing =
        gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false, .releaseTextureCopies = true});
    ASSERT_TRUE(releasing.IsOk()) << releasing.GetError().message;
    m_backend = std::move(releasing.Value());
    LookAt(Vec3(0, 0, -5), Vec3(0));
    Image picture = Image::Solid(2, 1, Vec4(1, 0, 0, 1));
    picture.SetPixel(1, 0, Vec4(0, 0, 1, 1));
    const TextureHandle texture = m_assets.CreateTexture(picture, {.smooth = false});
    // Holds the same picture but is used by no quad, to show that drawing is what releases the
    // pixels.
    const TextureHandle unseen = m_assets.CreateTexture(picture, {.smooth = false});
    UiQuad quad;
    quad.rect = {0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    quad.texture = texture;
    m_frame.ui.AddQuad(quad);
    // The first frame uploads the pixels and drops them from the cache; the second must draw with
    // nothing left there to upload.
    for (const char* shot : {"released_texture_first", "released_texture_again"})
    {
        const Image image = Render(shot);
        EXPECT_EQ(image.GetPixel(10, kHeight / 2), Vec4(1, 0, 0, 1)) << shot;
        EXPECT_EQ(image.GetPixel(kWidth - 10, kHeight / 2), Vec4(0, 0, 1, 1)) << shot;
        EXPECT_TRUE(m_assets.GetTexture(texture)->image.pixels.empty()) << shot;
        EXPECT_EQ(m_assets.GetTexture(texture)->image.width, 2) << "the size stays for the layout";
    }
    EXPECT_EQ(m_assets.GetTexture(unseen)->image.pixels, picture.pixels) << "a texture never drawn keeps its pixels";

    // New pixels arrive in the cache after the old ones were released. They have to be uploaded on
    // the next draw and then be released in turn.
    ASSERT_TRUE(m_assets.UpdateTexture(texture, Image::Solid(1, 1, Vec4(0, 1, 0, 1))));
    EXPECT_EQ(Render("released_texture_updated").GetPixel(10, kHeight / 2), Vec4(0, 1, 0, 1));
    EXPECT_TRUE(m_assets.GetTexture(texture)->image.pixels.empty());

    // Another backend on the same cache finds nothing to upload and draws the texture white, as a missing one.
    Result<std::unique_ptr<gl::GlBackend>> other =
        gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false});
    ASSERT_TRUE(other.IsOk());
    m_backend = std::move(other.Value());
    EXPECT_EQ(Render("released_texture_elsewhere").GetPixel(10, kHeight / 2), Vec4(1, 1, 1, 1));
}

TEST_F(GlRender, UiTextQuadsAndPicturesDrawInListOrderWithTheirOwnTextures)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    const TextureHandle red = m_assets.CreateTexture(Image::Solid(2, 2, Vec4(1, 0, 0, 1)), {.smooth = false});
    const TextureHandle green = m_assets.CreateTexture(Image::Solid(2, 2, Vec4(0, 1, 0, 1)), {.smooth = false});
    // Adds one quad; with no texture handle it is flat in its colour, and without a clip rectangle
    // it is drawn whole.
    auto quad = [&](const Rect& rect, TextureHandle texture, const Vec4& color, const Rect* clip = nullptr)
    {
        UiQuad q;
        q.rect = rect;
        q.texture = texture;
        q.color = color;
        m_frame.ui.AddQuad(q, clip);
    };
    // Red picture, white text over it, a flat blue quad over part of both, the green picture over its corner,
    // red again over the green's corner, and a flat yellow quad cut by a clip rectangle.
    quad({20, 20, 160, 80}, red, Vec4(1));
    UiText text;
    text.runs.push_back({.text = "MMMM", .position = Vec2(30, 40), .sizePx = 32.0f, .color = Vec4(1), .bold = true});
    m_frame.ui.AddText(text);
    quad({120, 30, 100, 60}, {}, Vec4(0, 0, 1, 1));
    // Overlaps the blue quad in x 200 to 220 and y 70 to 90, where the pixel at (210, 80) tells
    // which of the two was drawn last.
    quad({200, 70, 80, 80}, green, Vec4(1));
    // Uses the first texture again after another one, so sorting the quads by texture would put it
    // under the green picture and fail at (270, 140).
    quad({260, 130, 40, 40}, red, Vec4(1));
    const Rect clip{20, 180, 50, 30};
    quad({0, 170, 300, 60}, {}, Vec4(1, 1, 0, 1), &clip);
    const Image image = Render("ui_order");

    EXPECT_EQ(image.GetPixel(25, 95), Vec4(1, 0, 0, 1)) << "the first picture";
    EXPECT_EQ(image.GetPixel(215, 40), Vec4(0, 0, 1, 1)) << "the flat quad takes no picture's colour";
    EXPECT_EQ(image.GetPixel(210, 80), Vec4(0, 1, 0, 1)) << "the green picture over the flat quad";
    EXPECT_EQ(image.GetPixel(270, 140), Vec4(1, 0, 0, 1)) << "red again, over the green";
    EXPECT_EQ(image.GetPixel(240, 120), Vec4(0, 1, 0, 1));
    EXPECT_EQ(image.GetPixel(40, 190), Vec4(1, 1, 0, 1)) << "inside the clip";
    // The clip leaves x 20 to 70 and y 180 to 210 of the yellow quad. This pixel is to the right
    // of that, and the next one is to its left and above.
    EXPECT_EQ(image.GetPixel(100, 190), Vec4(0, 0, 0, 1)) << "outside the clip";
    EXPECT_EQ(image.GetPixel(10, 175), Vec4(0, 0, 0, 1));
    int white = 0;
    int blueOverText = 0;
    for (int y = 40; y < 80; ++y)
    {
        // Stops at 120, where the blue quad begins, so this counts glyph pixels that lie over the
        // red picture.
        for (int x = 30; x < 120; ++x)
        {
            white += image.GetPixel(x, y) == Vec4(1) ? 1 : 0;
        }
        // Stays between the blue quad's left edge at 120 and the red picture's right edge at 180,
        // where text could shine through if the order were wrong.
        for (int x = 125; x < 180; ++x)
        {
            blueOverText += image.GetPixel(x, y) == Vec4(0, 0, 1, 1) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 300) << "glyphs drawn white over the red picture";
    EXPECT_EQ(blueOverText, 55 * 40) << "the flat quad covers the text drawn before it";
    // Six items in five calls: the flat quad needs no picture and can join the text's call, while
    // each change of picture starts a new one. Drawing order must not be given up to save more.
    EXPECT_EQ(m_backend->GetLastFrameStats().drawCalls, 5)
        << "red, the text with the flat quad, green, red, the clipped quad";
}

/// A menu screen: an opaque backdrop in two bands, a translucent card with its label and picture, a lock shade.
struct MenuScreen
{
    // These fields are what the test cases change, one at a time. Each alters the contents of the
    // UI list in its own way: a colour, the glyphs, one item fewer or one item more.
    Vec4 cardColor{1.0f, 1.0f, 1.0f, 0.3f};
    std::string label = "Level 1";
    bool locked = true;
    bool focusRing = false;

    // Adds the items from back to front, as the list is drawn in order. The two bands fill the
    // screen with opaque colour, so nothing behind the menu shows.
    void Fill(UiDrawList* list, TextureHandle picture, Vec2 screen) const
    {
        UiQuad band;
        band.rect = {0, 0, screen.x, screen.y * 0.5f};
        band.color = Vec4(0.05f, 0.08f, 0.15f, 1.0f);
        list->AddQuad(band);
        // Only position and colour change; the band keeps its height of half the screen, so the
        // two meet without a gap.
        band.rect.y = screen.y * 0.5f;
        band.color = Vec4(0.08f, 0.12f, 0.2f, 1.0f);
        list->AddQuad(band);
        UiQuad card;
        card.rect = {40, 40, 160, 160};
        card.color = cardColor;
        list->AddQuad(card);
        UiText text;
        text.runs.push_back({.text = label, .position = Vec2(50, 60), .sizePx = 28.0f, .color = Vec4(1), .bold = true});
        list->AddText(text);
        UiQuad icon;
        icon.rect = {60, 120, 60, 60};
        icon.texture = picture;
        list->AddQuad(icon);
        if (locked)
        {
            // Comes after the label and the icon, so it darkens them along with the card.
            UiQuad shade;
            shade.rect = card.rect;
            shade.color = Vec4(0, 0, 0, 0.45f);
            list->AddQuad(shade);
        }
        if (focusRing)
        {
            // A strip along the card's upper edge: 4 pixels high, ending where the card begins,
            // and reaching 4 pixels past it on both sides.
            UiQuad ring;
            ring.rect = {36, 36, 168, 4};
            ring.color = Vec4(1.0f, 0.85f, 0.25f, 1.0f);
            list->AddQuad(ring);
        }
    }
};

// A menu that stays the same is kept as a picture and redrawn from it. Each case lets that happen,
// makes one change and compares three frames byte for byte with those of a new backend that has
// nothing kept. No camera is added, so the UI is all there is to draw.
TEST_F(GlRender, AMenuDrawnFromItsKeptPictureLooksAsOneDrawnAfreshAfterEveryChange)
{
    struct Case
    {
        const char* what;
        std::function<void(MenuScreen&, AssetCache&, TextureHandle)> change;
        // The size of the target after the change; unless a case sets it, it stays as it was.
        Vec2 size{kWidth, kHeight};
    };
    const std::vector<Case> cases = {
        {"the card lights up", [](MenuScreen& m, AssetCache&, TextureHandle) { m.cardColor.w = 0.5f; }},
        {"the card's face changes", [](MenuScreen& m, AssetCache&, TextureHandle) { m.label = "Open"; }},
        {"the level unlocks", [](MenuScreen& m, AssetCache&, TextureHandle) { m.locked = false; }},
        {"the focus ring comes", [](MenuScreen& m, AssetCache&, TextureHandle) { m.focusRing = true; }},
        {"the picture's pixels change", [](MenuScreen&, AssetCache& assets, TextureHandle picture)
         { ASSERT_TRUE(assets.UpdateTexture(picture, Image::Solid(2, 2, Vec4(0, 0.8f, 0.2f, 1)))); }},
        {"the window grows", [](MenuScreen&, AssetCache&, TextureHandle) {}, Vec2(kWidth + 80, kHeight + 40)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts each case with a new backend and so with no kept picture from the case before.
        // The frame and the cache carry over, which is why the UI list is cleared before each
        // fill.
        SetUp();
        const TextureHandle picture = m_assets.CreateTexture(Image::Solid(2, 2, Vec4(0.9f, 0.2f, 0.1f, 1)));
        MenuScreen menu;
        // The list is emptied and filled again for each frame, so the backend has to recognise the
        // menu by its contents.
        for (int frame = 0; frame < 3; ++frame)
        {
            m_frame.ui.Clear();
            menu.Fill(&m_frame.ui, picture, Vec2(kWidth, kHeight));
            (void)Render("menu_kept");
        }
        // Drawn item by item the menu needs more calls, because the icon's picture lies between
        // text and flat quads. A count of 1 therefore shows that the kept picture is in use,
        // without which the comparison below would prove little.
        ASSERT_EQ(m_backend->GetLastFrameStats().drawCalls, 1) << "the still menu comes from its picture";

        c.change(menu, m_assets, picture);
        const int width = static_cast<int>(c.size.x);
        const int height = static_cast<int>(c.size.y);
        // Called in each case, also with the size unchanged.
        m_backend->SetTargetSize(width, height);
        m_frame.ui.Clear();
        menu.Fill(&m_frame.ui, picture, c.size);
        // The first frame after the change must not show the old picture; the later ones cover the
        // time when the new menu is being kept and then drawn from its picture.
        for (int frame = 0; frame < 3; ++frame)
        {
            const Image kept = Render("menu_changed");
            Result<std::unique_ptr<gl::GlBackend>> fresh =
                gl::GlBackend::Create({.widthPx = width, .heightPx = height, .present = false});
            ASSERT_TRUE(fresh.IsOk());
            // Drawn and read directly, since Render would go to the fixture's backend, whose kept
            // picture is the thing under test.
            fresh.Value()->Draw(m_frame, m_assets);
            const Result<Image> drawn = fresh.Value()->ReadPixels();
            ASSERT_TRUE(drawn.IsOk());
            EXPECT_EQ(kept.pixels, drawn.Value().pixels) << "frame " << frame << " after the change";
        }
        EXPECT_EQ(m_backend->GetLastFrameStats().drawCalls, 1) << "the changed menu is kept again";
    }
}

TEST_F(GlRender, SurfaceTextureTilesByMainTexSt)
{
    // Looking straight down at a 2 x 2 plane that fills the view.
    CameraView top;
    // LookAt does not work for this view, as its up vector would be parallel to the view
    // direction; a pitch of 90 degrees does the same job.
    top.cameraToWorld = PartMatrix(Vec3(0, 5, 0), core::Euler(90.0f, 0.0f, 0.0f));
    top.orthographic = true;
    // Half the visible height, so the view is 2 high and 2 * 320 / 240 = 2.67 wide, which is also
    // the size of the plane below.
    top.orthographicSize = 1.0f;
    top.clear = CameraClear::SolidColor;
    m_frame.cameras.push_back(top);
    Image stripes = Image::Solid(2, 1, Vec4(1, 0, 0, 1));
    stripes.SetPixel(1, 0, Vec4(0, 0, 1, 1));
    Material m(ShaderKind::Unlit);
    m.SetTexture("_MainTex", m_assets.CreateTexture(stripes, {.smooth = false, .repeat = true}));
    // The first two numbers scale the texture coordinates and the last two shift them. Across the
    // plane u runs from 0 to 2, so the red and blue pair shows twice; that needs the repeat
    // option.
    m.SetColor("_MainTex_ST", Vec4(2.0f, 1.0f, 0.0f, 0.0f));
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakePlane(2.0f * kWidth / kHeight, 2.0f)),
                             .material = m_assets.CreateMaterial(m)});
    const Image image = Render("tiled");
    // Four stripes across: red, blue, red, blue.
    const int y = kHeight / 2;
    // Each stripe is 80 pixels wide; the samples at 40, 120, 200 and 280 are the stripes' middles,
    // away from the borders.
    EXPECT_EQ(image.GetPixel(kWidth / 8, y), Vec4(1, 0, 0, 1));
    EXPECT_EQ(image.GetPixel(kWidth * 3 / 8, y), Vec4(0, 0, 1, 1));
    EXPECT_EQ(image.GetPixel(kWidth * 5 / 8, y), Vec4(1, 0, 0, 1));
    EXPECT_EQ(image.GetPixel(kWidth * 7 / 8, y), Vec4(0, 0, 1, 1));
}

TEST_F(GlRender, CamerasDrawByDepthIntoTheirViewports)
{
    // Two cameras in the same place with nothing to draw: each one's background colour marks the
    // area it painted.
    LookAt(Vec3(0, 0, -5), Vec3(0));
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 1, 1);
    m_frame.cameras[1].backgroundColor = Vec4(1, 1, 0, 1);
    m_frame.cameras[1].viewport = {0.75f, 0.75f, 0.25f, 0.25f}; // top right, as a minimap
    m_frame.cameras[1].depth = 1.0f;
    const Image image = Render("viewports");
    // The small viewport covers columns 240 to 319 and rows 0 to 59 of the image, because its y
    // counts from the bottom while image rows count from the top.
    EXPECT_EQ(image.GetPixel(kWidth - 10, 10), Vec4(1, 1, 0, 1));
    EXPECT_EQ(image.GetPixel(10, kHeight - 10), Vec4(0, 0, 1, 1));

    // With the depths swapped the full-screen camera paints over the small one.
    m_frame.cameras[1].depth = -1.0f;
    EXPECT_EQ(Render("viewports_swapped").GetPixel(kWidth - 10, 10), Vec4(0, 0, 1, 1));
}

// At a render scale below 1 the full-screen camera draws fewer pixels and its edges come up soft, while the UI and
// a camera over a corner keep the window's own pixels.
TEST_F(GlRender, ALowerRenderScaleSoftensTheViewAndKeepsTheInterfaceAndTheCornerCameraSharp)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    Material white(ShaderKind::Unlit);
    // A bar 0.3 m wide, about 17 pixels of the window, upright in the middle of the view.
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox()),
                             .material = m_assets.CreateMaterial(white),
                             .localToWorld = glm::scale(core::Mat4(1.0f), Vec3(0.3f, 2.0f, 0.1f))});
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[1].backgroundColor = Vec4(1, 1, 0, 1);
    m_frame.cameras[1].viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    m_frame.cameras[1].depth = 1.0f;
    // A UI line one window pixel wide, across the bar's row.
    UiQuad line;
    line.rect = {20.0f, 180.0f, 280.0f, 1.0f};
    line.color = Vec4(1, 0, 0, 1);
    m_frame.ui.AddQuad(line);

    // Pixels of the bar's row (y = 120) that are neither background nor bar.
    const auto softEdge = [](const Image& image)
    {
        // The row at y = 120 is clear of the corner camera, which ends at row 59, and of the UI
        // line at row 180, so a grey pixel in it can come from nothing but the bar.
        int count = 0;
        for (int x = 0; x < kWidth; ++x)
        {
            const float l = Luminance(image.GetPixel(x, kHeight / 2));
            count += (l > 0.05f && l < 0.95f) ? 1 : 0;
        }
        return count;
    };
    // Holds at full and at half scale alike, since neither the line nor the corner camera may pass
    // through the smaller view.
    const auto checkSharp = [](const Image& image)
    {
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        for (int x = 20; x < 300; x += 7)
        {
            // A line of one pixel is the strictest check: drawn at half size and enlarged, it
            // would be spread over its neighbours and lose its pure red.
            EXPECT_EQ(image.GetPixel(x, 180), Vec4(1, 0, 0, 1)) << x;
            EXPECT_EQ(image.GetPixel(x, 179).x, image.GetPixel(x, 181).x) << "the line's neighbours show the view";
            EXPECT_LT(image.GetPixel(x, 179).y + image.GetPixel(x, 181).y, 0.01f) << "and none of its red";
        }
        // The corner camera's edge falls on its own pixel, unblended.
        EXPECT_EQ(image.GetPixel(240, 30), Vec4(1, 1, 0, 1));
        // The corner view starts at column 0.75 * 320 = 240 and is 0.25 * 240 = 60 rows high.
        // Column 239 and row 60 are thus the first pixels outside it and must show the main
        // camera's black.
        EXPECT_EQ(image.GetPixel(239, 30), Vec4(0, 0, 0, 1));
        EXPECT_EQ(image.GetPixel(300, 59), Vec4(1, 1, 0, 1));
        EXPECT_EQ(image.GetPixel(300, 60), Vec4(0, 0, 0, 1));
    };

    const Image full = Render("render_scale_full");
    EXPECT_EQ(m_backend->GetLastFrameStats().viewWidthPx, kWidth);
    EXPECT_EQ(softEdge(full), 0) << "at full scale a pixel is in the bar or out of it";
    checkSharp(full);

    m_backend->SetRenderScale(0.5f);
    const Image half = Render("render_scale_half");
    // The size of the main view alone, 160 x 120; the image read back keeps 320 x 240, as
    // checkSharp verifies.
    EXPECT_EQ(m_backend->GetLastFrameStats().viewWidthPx, kWidth / 2);
    EXPECT_EQ(m_backend->GetLastFrameStats().viewHeightPx, kHeight / 2);
    // The bar has two edges in this row, and each must give at least one blended pixel.
    EXPECT_GE(softEdge(half), 2) << "the bar's edges are blended by the upscale";
    EXPECT_GT(Luminance(At(half, Vec2(kWidth / 2, kHeight / 2))), 0.95f) << "its middle stays lit";
    checkSharp(half);

    // Back at full scale the view is drawn straight into the target again, as sharp as before.
    m_backend->SetRenderScale(1.0f);
    EXPECT_EQ(softEdge(Render("render_scale_back")), 0);
}

TEST_F(GlRender, ParticlesAndLinesDrawCameraFacing)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    // The dark point checked last is 0.45 off the centre in both x and y, about 0.64 away. That is
    // inside a square of side 1 but outside a disc of radius 0.5, so it tells a round particle
    // from a square one.
    m_frame.particles.push_back({.position = Vec3(-1.0f, 0.0f, 0.0f), .size = 1.0f, .color = Vec4(0, 1, 0, 1)});
    // A batch names a run of the shared particle list by start and count, and particles outside
    // every batch are in no draw. The empty material handle is allowed here.
    m_frame.particleBatches.push_back({.material = {}, .layer = 0, .first = 0, .count = 1});
    // The line's middle is (1, 0, 0), the point sampled below; the ends would be less certain to
    // be covered.
    m_frame.linePoints = {Vec3(0.5f, -1.0f, 0.0f), Vec3(1.5f, 1.0f, 0.0f)};
    m_frame.lines.push_back({.pointCount = 2,
                             .startWidth = 0.2f,
                             .endWidth = 0.2f,
                             .startColor = Vec4(1, 0, 0, 1),
                             .endColor = Vec4(1, 0, 0, 1)});
    const Image image = Render("particles_lines");
    const Vec4 particle = At(image, Project(Vec3(-1.0f, 0.0f, 0.0f)));
    const Vec4 lineMiddle = At(image, Project(Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_GT(particle.y, 0.8f);
    EXPECT_GT(lineMiddle.x, 0.8f);
    // The disc is soft: its corner stays dark.
    EXPECT_LT(Luminance(At(image, Project(Vec3(-1.45f, 0.45f, 0.0f)))), 0.1f);
}

TEST_F(GlRender, BlendedParticlesDrawBackToFront)
{
    LookAt(Vec3(0, 0, -5), Vec3(0));
    m_frame.cameras[0].backgroundColor = Vec4(0, 0, 0, 1);
    // Listed near first: drawn in that order the far one would end up on top.
    m_frame.particles.push_back({.position = Vec3(0, 0, -1), .size = 1.0f, .color = Vec4(1, 0, 0, 0.8f)});
    // Farther from the camera at z = -5, 6 m against 4 m, but second in the list.
    m_frame.particles.push_back({.position = Vec3(0, 0, 1), .size = 1.0f, .color = Vec4(0, 1, 0, 0.8f)});
    m_frame.particleBatches.push_back({.material = {}, .layer = 0, .first = 0, .count = 2});
    // In the right order red is 0.8 and green is 0.8 * 0.2 = 0.16, five to one. In list order the
    // two values would be swapped.
    const Vec4 centre = Render("particles_sorted").GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.x, centre.y * 2.0f) << "the near red particle covers the far green one";
}

TEST_F(GlRender, SkyFillsTheBackgroundAndTurnsWithItsRotation)
{
    LookAt(Vec3(0, 1, 0), Vec3(0, 1.3f, 5));
    // The sky comes from the material in the frame's settings; the camera merely asks for it in
    // place of a plain colour.
    m_frame.cameras[0].clear = CameraClear::Skybox;
    m_frame.settings.skyMaterial = m_assets.CreateMaterial(Material(ShaderKind::Sky, "Sky"));
    m_frame.lights.push_back({.type = LightType::Directional, .direction = glm::normalize(Vec3(0.3f, -0.4f, -1.0f))});
    const Image still = Render("sky");
    const Vec4 top = still.GetPixel(kWidth / 2, 5);
    EXPECT_GT(top.z, top.x) << "blue above";
    EXPECT_GT(top.z, 0.3f);
    const Vec4 bottom = still.GetPixel(kWidth / 2, kHeight - 5);
    // The camera looks up by a little over 3 degrees, so the horizon lies just below the middle
    // row, and a row near the bottom shows what the sky draws beneath it.
    EXPECT_LT(Luminance(bottom), Luminance(still.GetPixel(kWidth / 2, kHeight / 2)))
        << "darker ground below the horizon";

    // Nothing in the frame has changed, so not a byte may differ, whether the backend draws the
    // sky anew or reuses it.
    EXPECT_EQ(Render("sky_again").pixels, still.pixels) << "the second frame draws the same sky";

    // Changes the material in place; a sky reused from the earlier frames without a look at this
    // value would not turn.
    m_assets.GetMaterial(m_frame.settings.skyMaterial)->SetFloat("_Rotation", 40.0f);
    const Image turned = Render("sky_turned");
    int changed = 0;
    // The upper half is all above the horizon, so the count is of sky and not of the ground part.
    for (int y = 0; y < kHeight / 2; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            changed += glm::length(still.GetPixel(x, y) - turned.GetPixel(x, y)) > 0.05f ? 1 : 0;
        }
    }
    // A fiftieth of the image is 1536 pixels, enough to rule out rounding as the cause of the
    // change.
    EXPECT_GT(changed, kWidth * kHeight / 50) << "the clouds moved";
}

TEST_F(GlRender, SkyShowsAroundOpaqueGeometryAndNotThroughIt)
{
    LookAt(Vec3(0, 1, 0), Vec3(0, 1.3f, 5));
    m_frame.cameras[0].clear = CameraClear::Skybox;
    m_frame.settings.skyMaterial = m_assets.CreateMaterial(Material(ShaderKind::Sky, "Sky"));
    // The reference without the box. The sky around the box must later match it exactly, however
    // the backend orders sky and geometry.
    const Image skyOnly = Render("sky_only");
    Material red(ShaderKind::Unlit);
    red.SetMainColor(Vec4(1, 0, 0, 1));
    m_frame.draws.push_back({.mesh = m_assets.CreateMesh(MakeBox()),
                             .material = m_assets.CreateMaterial(red),
                             .localToWorld = PartMatrix(Vec3(0.0f, 1.3f, 5.0f))});
    const Image withBox = Render("sky_box");
    EXPECT_EQ(withBox.GetPixel(kWidth / 2, kHeight / 2), Vec4(1, 0, 0, 1)) << "the box hides the sky";
    // Two pixels in from each corner, far from the box in the middle of the view.
    for (const auto& [x, y] : {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}})
    {
        EXPECT_EQ(withBox.GetPixel(x, y), skyOnly.GetPixel(x, y)) << "the sky around it at " << x << ", " << y;
    }
}

TEST_F(GlRender, VisibleWindowWithoutADisplayFailsWithTheFix)
{
    // SDL's video runs on its offscreen driver here; a visible window asked for without saying so must fail
    // rather than run unseen.
    unsetenv("SDL_VIDEODRIVER");
    const Result<std::unique_ptr<gl::GlWindow>> window = gl::GlWindow::Create({.widthPx = 64, .heightPx = 64});
    // Put back before the first assertion: a failing ASSERT leaves the test at once, and the tests
    // after it would then run without the driver they need.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_FALSE(window.IsOk());
    EXPECT_EQ(window.GetError().code, ErrorCode::Unsupported);
    // The message has to name the option that solves the problem, not just state the failure.
    EXPECT_NE(window.GetError().message.find("--headless"), std::string::npos);
}

// Starts a backend three times on one cache folder: empty, with one file cut short, and whole
// again. The pixels must be the same each time, and the files' write times tell which programs
// were built and which were merely loaded.
TEST_F(GlRender, LinkedProgramsAreKeptAndADamagedOneIsBuiltAgain)
{
    test::TempFolder folder;
    test::LogCapture log;
    const gl::GlBackendDesc desc{
        .widthPx = kWidth, .heightPx = kHeight, .present = false, .programCacheFolder = folder.Path()};
    LookAt(Vec3(0, 0, -5), Vec3(0));
    UiText text;
    text.runs.push_back({.text = "Kept", .position = Vec2(20, 20), .sizePx = 40.0f, .color = Vec4(1)});
    m_frame.ui.AddText(text);
    auto draw = [&]
    {
        Result<std::unique_ptr<gl::GlBackend>> backend = gl::GlBackend::Create(desc);
        // An EXPECT and not an ASSERT, because the lambda returns an image and ASSERT works just
        // in functions that return nothing.
        EXPECT_TRUE(backend.IsOk()) << backend.GetError().message;
        m_backend = std::move(backend.Value());
        return Render("ui_kept_programs");
    };
    const Image compiled = draw();
    std::map<std::filesystem::path, std::filesystem::file_time_type> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        kept[entry.path()] = entry.last_write_time();
    }
    // Not a failure: drivers may offer no binary format, and then there is nothing to keep.
    if (kept.empty())
    {
        GTEST_SKIP() << "the GL driver offers no program binary formats: every start compiles";
    }
    // One file loses its last byte: it is reported, built again and kept anew; the others are linked as kept.
    const std::filesystem::path damaged = kept.begin()->first;
    // One byte less leaves the contents almost intact, so the damage must be found by a check and
    // not by luck.
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 1);
    EXPECT_EQ(draw().pixels, compiled.pixels);
    EXPECT_EQ(log.Count(kLogProgramCacheDamaged), 1);
    // The rebuilt file has a new time, so its entry is renewed. The entries of the other files
    // keep their times from the first start, which lets the loop at the end cover both later
    // starts.
    kept[damaged] = std::filesystem::last_write_time(damaged);
    // Every program comes from its file now: none is compiled, so none is written again.
    EXPECT_EQ(draw().pixels, compiled.pixels);
    // The log counts from the start of the test, so staying at 1 means that the third start
    // reported nothing.
    EXPECT_EQ(log.Count(kLogProgramCacheDamaged), 1);
    for (const auto& [file, written] : kept)
    {
        EXPECT_EQ(std::filesystem::last_write_time(file), written) << file;
    }
}

TEST_F(GlRender, BrokenShaderReportsItsNameAndInfoLog)
{
    // The vertex source is valid and the fragment source is not, so the error must come from the
    // second stage.
    const Result<gl::detail::Program> program =
        gl::detail::Program::Build("broken", "#version 330 core\nvoid main() { gl_Position = vec4(0); }",
                                   "#version 330 core\nvoid main() { this is not glsl; }");
    ASSERT_FALSE(program.IsOk());
    EXPECT_EQ(program.GetError().code, ErrorCode::Unsupported);
    EXPECT_NE(program.GetError().message.find("broken"), std::string::npos);
    // Longer than the fixed words alone means that the driver's own text follows them. What it
    // says differs between drivers, so just its presence is checked.
    EXPECT_GT(program.GetError().message.size(), std::string("shader 'broken' (fragment) does not compile: ").size());
}

} // namespace
} // namespace sf::render
