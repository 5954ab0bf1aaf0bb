#pragma once
// LineRenderer: a polyline through its points drawn as a ribbon that faces the camera, its width and colour
// interpolated from start to end. Points are in world space, or in the object's space when useWorldSpace is off.
// Joins the RenderSystem while active and enabled. Main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace sf::render
{

struct RenderFrame;

/// A drawn polyline.
class LineRenderer final : public core::Component
{
    SF_CLASS(LineRenderer, sf::core::Component)

  public:
    /// Resizes the point list (new points at the origin).
    void SetPositionCount(int count);
    int GetPositionCount() const { return static_cast<int>(m_points.size()); }
    /// Sets one point; out-of-range indices are ignored (logged once).
    void SetPosition(int index, const core::Vec3& position);
    /// The point; the origin for an out-of-range index.
    core::Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<core::Vec3> points) { m_points = std::move(points); }
    const std::vector<core::Vec3>& GetPositions() const { return m_points; }

    /// Points in world space (default) or in the object's own space.
    bool GetUseWorldSpace() const { return m_worldSpace; }
    void SetUseWorldSpace(bool worldSpace) { m_worldSpace = worldSpace; }
    /// Joins the last point to the first.
    bool GetLoop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    /// Widths at the first and last point, metres.
    float GetStartWidth() const { return m_startWidth; }
    void SetStartWidth(float metres) { m_startWidth = metres; }
    float GetEndWidth() const { return m_endWidth; }
    void SetEndWidth(float metres) { m_endWidth = metres; }
    /// Sets both widths.
    void SetWidth(float metres);
    /// Colours at the first and last point.
    const core::Vec4& GetStartColor() const { return m_startColor; }
    void SetStartColor(const core::Vec4& color) { m_startColor = color; }
    const core::Vec4& GetEndColor() const { return m_endColor; }
    void SetEndColor(const core::Vec4& color) { m_endColor = color; }

    /// Appends the line (points in world space) to the frame; nothing with fewer than two points.
    void AppendTo(RenderFrame& frame) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<core::Vec3> m_points;
    bool m_worldSpace = true;
    bool m_loop = false;
    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
    core::Vec4 m_startColor{1.0f};
    core::Vec4 m_endColor{1.0f};
};

} // namespace sf::render
