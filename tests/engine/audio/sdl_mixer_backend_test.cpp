#include "engine/audio/mixer.h"
#include "engine/audio/sdl/sdl_mixer_backend.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sf::audio
{
namespace
{

TEST(SdlMixerBackend, OpensTheDummyDevice)
{
    // The dummy driver needs no sound card; it consumes the stream on SDL's thread like a real device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer;
    Result<std::unique_ptr<SdlMixerBackend>> backend = SdlMixerBackend::Open(mixer);
    if (!backend)
    {
        GTEST_SKIP() << "SDL's dummy audio driver did not open here: " << backend.GetError().message;
    }
    EXPECT_EQ(backend.Value()->GetDriverName(), "dummy");
    EXPECT_EQ(backend.Value()->GetName(), "sdl-mixer");
    backend.Value().reset();
    // The device can be opened again after closing, as when the settings change the output.
    EXPECT_TRUE(SdlMixerBackend::Open(mixer).IsOk());
}

TEST(SdlMixerBackend, MissingDriverIsAClearError)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer;
    test::LogCapture capture;
    const Result<std::unique_ptr<SdlMixerBackend>> backend = SdlMixerBackend::Open(mixer);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(backend.IsOk());
    EXPECT_EQ(backend.GetError().code, ErrorCode::Unsupported);
    EXPECT_NE(backend.GetError().message.find("silently"), std::string::npos) << backend.GetError().message;
    EXPECT_EQ(capture.Count("audio.device-failed"), 1);
}

} // namespace
} // namespace sf::audio
