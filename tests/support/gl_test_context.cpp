#include "support/gl_test_context.h"

#include "engine/render/gl/gl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The GL driver (llvmpipe's JIT) keeps allocations until the process ends, which the leak checker of sanitizer
// builds would report as ours; the headless suites keep leak checking for their own code.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace sf::test
{
namespace
{

std::unique_ptr<render::gl::GlWindow> s_window;
std::string s_failure;

} // namespace

bool GlTestContext::Open(int widthPx, int heightPx)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Result<std::unique_ptr<render::gl::GlWindow>> window =
        render::gl::GlWindow::Create({.widthPx = widthPx, .heightPx = heightPx, .offscreen = true});
    if (!window)
    {
        s_failure = window.GetError().message;
        return false;
    }
    s_window = std::move(window.Value());
    return true;
}

void GlTestContext::Close()
{
    s_window.reset();
}

bool GlTestContext::IsOpen()
{
    return s_window != nullptr;
}

const std::string& GlTestContext::FailureReason()
{
    return s_failure;
}

render::Image ReadBack(render::gl::GlBackend& backend, const std::string& name)
{
    Result<render::Image> image = backend.ReadPixels();
    EXPECT_TRUE(image.IsOk());
    if (!image)
    {
        return {};
    }
    if (const char* dir = std::getenv("SF_RENDER_TEST_SHOTS"))
    {
        EXPECT_TRUE(render::SavePng(image.Value(), std::string(dir) + "/" + name + ".png").IsOk());
    }
    return std::move(image.Value());
}

} // namespace sf::test
