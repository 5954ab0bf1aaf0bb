/*
 * Keeps an editable list of points and, in AppendTo, copies it into the frame's shared linePoints
 * array together with one lines entry that says which run of points to draw and how. Enabling and
 * disabling register and unregister the component with the RenderSystem, and do nothing when the
 * engine has none.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_system.h"

namespace sf::render
{

SF_DEFINE_CLASS(LineRenderer)

void LineRenderer::Describe(Builder& c)
{
    c.Field("loop", &LineRenderer::m_loop);
    c.Field("startWidth", &LineRenderer::m_startWidth);
    c.Field("endWidth", &LineRenderer::m_endWidth);
}

void LineRenderer::SetPositionCount(int count)
{
    // A negative count empties the list. Shrinking drops points from the end, and growing keeps
    // the existing ones.
    m_points.resize(static_cast<size_t>(std::max(count, 0)), core::Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const core::Vec3& position)
{
    // Tested while still signed: cast to size_t, an index of -1 would become a huge one.
    SF_FAIL_IF(index < 0 || index >= GetPositionCount(), "render.line-index");
    m_points[static_cast<size_t>(index)] = position;
}

core::Vec3 LineRenderer::GetPosition(int index) const
{
    SF_FAIL_IF(index < 0 || index >= GetPositionCount(), "render.line-index", core::Vec3(0.0f));
    return m_points[static_cast<size_t>(index)];
}

void LineRenderer::SetWidth(float metres)
{
    m_startWidth = metres;
    m_endWidth = metres;
}

void LineRenderer::AppendTo(RenderFrame& frame) const
{
    if (m_points.size() < 2)
    {
        return;
    }
    // Taken before any point is pushed, since all lines share the array: with 10 points already
    // there and 3 here, the entry gets firstPoint 10 and pointCount 3, covering 10 to 12.
    const uint32_t first = static_cast<uint32_t>(frame.linePoints.size());
    const core::Mat4 toWorld = GetGameObject().GetTransform().GetLocalToWorldMatrix();
    for (const core::Vec3& p : m_points)
    {
        // The w of 1 makes the object's translation apply as well as its rotation and scale.
        frame.linePoints.push_back(m_worldSpace ? p : core::Vec3(toWorld * core::Vec4(p, 1.0f)));
    }
    frame.lines.push_back({.firstPoint = first,
                           .pointCount = static_cast<uint32_t>(m_points.size()),
                           .startWidth = m_startWidth,
                           .endWidth = m_endWidth,
                           .startColor = m_startColor,
                           .endColor = m_endColor,
                           .loop = m_loop,
                           .layer = static_cast<uint32_t>(GetGameObject().GetLayer())});
}

void LineRenderer::OnEnable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Register(*this);
    }
}

void LineRenderer::OnDisable()
{
    if (RenderSystem* system = GetEngine().GetSubsystem<RenderSystem>())
    {
        system->Unregister(*this);
    }
}

} // namespace sf::render
