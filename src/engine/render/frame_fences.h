#pragma once
// How far a backend lets the rasteriser fall behind the game. A window's swap ends every frame, so a presenting
// backend fences each one and waits for the one before: at most one frame in flight. Offscreen nothing is shown and
// a frame only has to be drawn before it is read back; on a software rasteriser sending a frame wakes every
// rasteriser thread, which costs more than a still menu's whole frame. There frames go out together until they hold
// kTrianglesInFlight triangles or kFramesInFlight frames, which still bounds what the driver keeps for them.
// Headless.

#include <cstdint>

namespace sf::render
{

class FrameFences
{
  public:
    static constexpr int64_t kTrianglesInFlight = 20'000;
    static constexpr int kFramesInFlight = 30;

    /// `everyFrame`: each frame ends with a fence (a presenting backend).
    explicit FrameFences(bool everyFrame) : m_everyFrame(everyFrame) {}

    /// Counts a frame that drew `triangles`; true when it ends with a fence, after waiting for the last fence.
    bool EndFrame(int64_t triangles);

  private:
    bool m_everyFrame = true;
    int m_frames = 0;
    int64_t m_triangles = 0;
};

} // namespace sf::render
