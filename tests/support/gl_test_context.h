#pragma once
// One offscreen GL context for a suite of pixel tests (SDL's offscreen driver on llvmpipe), and the read-back of a
// drawn frame. Tests skip when no context can be made.

#include "engine/render/gl/gl_backend.h"
#include "engine/render/image.h"

#include <string>

namespace sf::test
{

/// The suite's GL context: open it in SetUpTestSuite, close it in TearDownTestSuite.
class GlTestContext
{
  public:
    /// Opens a context of `widthPx` × `heightPx`; false (the reason in FailureReason) when none can be made.
    static bool Open(int widthPx, int heightPx);
    static void Close();
    static bool IsOpen();
    static const std::string& FailureReason();
};

/// The backend's last drawn frame; saved as <name>.png when SF_RENDER_TEST_SHOTS names a folder.
render::Image ReadBack(render::gl::GlBackend& backend, const std::string& name);

} // namespace sf::test
