/*
 * Empties a frame's lists and restores its default settings, so one object can be refilled.
 */
#include "engine/render/render_frame.h"

namespace sf::render
{

void RenderFrame::Clear()
{
    settings = {};
    cameras.clear();
    draws.clear();
    lights.clear();
    particles.clear();
    particleBatches.clear();
    linePoints.clear();
    lines.clear();
    ui.Clear();
}

} // namespace sf::render
