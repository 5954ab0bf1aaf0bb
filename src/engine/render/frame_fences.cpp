/*
 * Spaces out fences by counting frames and triangles.
 */
#include "engine/render/frame_fences.h"

namespace sf::render
{

bool FrameFences::EndFrame(int64_t triangles)
{
    ++m_frames;
    m_triangles += triangles;
    // The 30th frame fences even with no triangles drawn.
    if (!m_everyFrame && m_frames < kFramesInFlight && m_triangles < kTrianglesInFlight)
    {
        return false;
    }
    m_frames = 0;
    m_triangles = 0;
    return true;
}

} // namespace sf::render
