#pragma once
// Canvas: the root of a UI tree drawn over the 3D view. Its rect is the screen in canvas units, scaled from a
// 1280x720 reference (or a constant pixel size); root canvases draw and take input in sort order. A canvas under
// another canvas is laid out like any element and draws with its parent. Main thread only.

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace sf::ui
{

struct UiNode;

/// The root of a UI tree.
class Canvas final : public core::Component
{
  public:
    /// Scaled from 1280x720, matching width and height equally, sort order 0.
    Canvas() = default;
    /// With its own scaling and sort order.
    explicit Canvas(const CanvasScalerDesc& scaler, int sortOrder = 0) : m_scaler(scaler), m_sortOrder(sortOrder) {}

    /// Higher sort orders draw later, on top, and get the pointer first.
    int GetSortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }
    /// How screen pixels map to canvas units.
    const CanvasScalerDesc& GetScaler() const { return m_scaler; }
    void SetScaler(const CanvasScalerDesc& scaler) { m_scaler = scaler; }

    /// Pixels per canvas unit for the current screen.
    float GetScaleFactor() const;
    /// True when no parent carries a canvas.
    bool IsRootCanvas() const;
    /// The layout node of a root canvas: the whole screen.
    UiNode GetRootNode() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    CanvasScalerDesc m_scaler;
    int m_sortOrder = 0;
};

/// Clips the pointer and drawing of its children to its own rect (a scroll view's viewport).
class RectMask final : public core::Component
{
};

} // namespace sf::ui
