// A facade as the GL draws it: after dark some of its windows glow in the look's window light and the others stay
// as dark as their wall; by day none glows.

#include "engine/render/asset_cache.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_frame.h"
#include "scenes/city_facades.h"
#include "scenes/city_layout.h"
#include "scenes/city_looks.h"
#include "scenes/city_world.h"
#include "support/gl_test_context.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const Vec4 kBackground(0.0f, 0.0f, 1.0f, 1.0f);

float Luminance(const Vec4& c)
{
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

class FacadePixels : public testing::Test
{
  protected:
    static void SetUpTestSuite() { (void)test::GlTestContext::Open(kWidth, kHeight); }
    static void TearDownTestSuite() { test::GlTestContext::Close(); }
    void SetUp() override
    {
        if (!test::GlTestContext::IsOpen())
        {
            GTEST_SKIP() << "no GL context: " << test::GlTestContext::FailureReason();
        }
    }

    /// The front wall of a tall building of the city in `look`, whole, lit by the look's sun.
    static render::Image Facade(const CityLookDesc& look, const std::string& name)
    {
        auto backend = render::gl::GlBackend::Create({.widthPx = kWidth, .heightPx = kHeight, .present = false});
        EXPECT_TRUE(backend.IsOk());
        CityLayout one = GetCityLayout();
        const auto tall = std::find_if(one.buildings.begin(), one.buildings.end(),
                                       [](const CityBuilding& b) { return b.storeys >= 10; });
        EXPECT_NE(tall, one.buildings.end());
        one.buildings = {*tall};
        const CityBox box = tall->box;

        render::AssetCache assets;
        render::RenderFrame frame;
        frame.settings.ambientColor = look.ambient;
        frame.lights.push_back({.type = render::LightType::Directional,
                                .direction = glm::normalize(Vec3(0.3f, -0.5f, -1.0f)),
                                .color = look.sunColor,
                                .intensity = look.sunIntensity});
        const Vec3 wall = box.centre + Vec3(0.0f, box.size.y * 0.5f, box.size.z * 0.5f);
        render::CameraView camera;
        camera.cameraToWorld = glm::inverse(glm::lookAtLH(wall + Vec3(0.0f, 0.0f, box.size.y), wall, Vec3(0, 1, 0)));
        camera.clear = render::CameraClear::SolidColor;
        camera.backgroundColor = kBackground;
        frame.cameras.push_back(camera);
        const render::TextureHandle picture = assets.CreateTexture(FacadeImage(), {.smooth = false, .repeat = true});
        frame.draws.push_back({.mesh = assets.CreateMesh(FacadesMesh(one)),
                               .material = assets.CreateMaterial(FacadeMaterial(look, picture))});
        backend.Value()->Draw(frame, assets);
        return test::ReadBack(*backend.Value(), "facade_" + name);
    }
};

// The pixels of the wall, and those brighter than the same wall with its lights off.
struct Glow
{
    int wall = 0;
    int glowing = 0;
    float glowLuminance = 1.0f; ///< The dimmest glowing pixel.
};

Glow Compare(const render::Image& lit, const render::Image& unlit)
{
    Glow glow;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const Vec4 on = lit.GetPixel(x, y);
            if (on == kBackground)
            {
                continue;
            }
            ++glow.wall;
            if (Luminance(on) > Luminance(unlit.GetPixel(x, y)) + 0.2f)
            {
                ++glow.glowing;
                glow.glowLuminance = std::min(glow.glowLuminance, Luminance(on));
            }
        }
    }
    return glow;
}

TEST_F(FacadePixels, AfterDarkSomeWindowsGlowAndTheRestStayDark)
{
    for (const CityLook which : {CityLook::Dusk, CityLook::Night})
    {
        SCOPED_TRACE(static_cast<int>(which));
        const CityLookDesc& look = DescribeCityLook(which);
        CityLookDesc lightsOff = look;
        lightsOff.windowsLit = false;
        const Glow glow = Compare(Facade(look, "lit"), Facade(lightsOff, "lights_off"));
        EXPECT_GT(glow.wall, kWidth * kHeight / 4) << "the wall fills much of the view";
        // The panes are a third of the wall: some of them glow, not all and not none.
        EXPECT_GT(glow.glowing, glow.wall / 20);
        EXPECT_LT(glow.glowing, glow.wall * 3 / 10);
        EXPECT_GT(glow.glowLuminance, 0.4f);
    }
}

TEST_F(FacadePixels, ByDayNoWindowGlows)
{
    for (const CityLook which : {CityLook::Day, CityLook::Fog})
    {
        SCOPED_TRACE(static_cast<int>(which));
        CityLookDesc look = DescribeCityLook(which);
        const render::Image day = Facade(look, "day");
        // The same day with the night's window light given: nothing may change.
        look.windows = DescribeCityLook(CityLook::Night).windows;
        const Glow glow = Compare(Facade(look, "day_with_window_light"), day);
        EXPECT_GT(glow.wall, kWidth * kHeight / 4);
        EXPECT_EQ(glow.glowing, 0);
    }
}

} // namespace
} // namespace sf::scenes
