#include "engine/ui/rect.h"

#include <algorithm>
#include <cmath>

namespace sf::ui
{

Rect Intersect(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 < x0 || y1 < y0)
    {
        return {a.x, a.y, 0.0f, 0.0f};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect ComputeLocalRect(const Rect& parent, const RectLayout& layout)
{
    const Vec2 anchorLo = parent.Min() + parent.Size() * layout.anchorMin;
    const Vec2 anchorHi = parent.Min() + parent.Size() * layout.anchorMax;
    const Vec2 size = (anchorHi - anchorLo) + layout.sizeDelta;
    // The anchored position is the pivot's offset from the point of the anchor span at the pivot's fraction, so a
    // stretched element with a zero position fills its anchors whatever its pivot.
    const Vec2 pivotPos = anchorLo + (anchorHi - anchorLo) * layout.pivot + layout.anchoredPosition;
    const Vec2 lo = pivotPos - size * layout.pivot;
    return {lo.x, lo.y, size.x, size.y};
}

RectLayout LayoutForRect(const Rect& parent, const Rect& target, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot)
{
    const Vec2 anchorLo = parent.Min() + parent.Size() * anchorMin;
    const Vec2 anchorHi = parent.Min() + parent.Size() * anchorMax;
    RectLayout layout;
    layout.anchorMin = anchorMin;
    layout.anchorMax = anchorMax;
    layout.pivot = pivot;
    layout.sizeDelta = target.Size() - (anchorHi - anchorLo);
    layout.anchoredPosition = (target.Min() + target.Size() * pivot) - (anchorLo + (anchorHi - anchorLo) * pivot);
    return layout;
}

Rect RectFrame::Map(const Rect& local) const
{
    const Vec2 lo = offset + local.Min() * scale;
    const Vec2 hi = offset + local.Max() * scale;
    // A negative scale mirrors the rect; keep the result's size positive.
    const Vec2 mn = glm::min(lo, hi);
    const Vec2 mx = glm::max(lo, hi);
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vec2 RectFrame::Unmap(Vec2 root) const
{
    return (root - offset) / scale;
}

RectFrame ChildFrame(const RectFrame& parent, const Rect& localRect, Vec2 pivot, Vec2 localScale)
{
    // A child point q maps into the parent as P + (q - P) * k (P the pivot, k the child's scale), then into the root
    // through the parent's frame.
    const Vec2 p = localRect.Min() + localRect.Size() * pivot;
    return {parent.offset + parent.scale * p * (Vec2(1.0f) - localScale), parent.scale * localScale};
}

float CanvasScaleFactor(const CanvasScalerDesc& desc, Vec2 screenPx)
{
    if (desc.mode == ScaleMode::ConstantPixelSize)
    {
        return desc.scaleFactor > 0.0f ? desc.scaleFactor : 1.0f;
    }
    if (screenPx.x <= 0.0f || screenPx.y <= 0.0f || desc.referenceResolution.x <= 0.0f ||
        desc.referenceResolution.y <= 0.0f)
    {
        return 1.0f;
    }
    if (desc.mode == ScaleMode::FitReference)
    {
        return std::min(screenPx.x / desc.referenceResolution.x, screenPx.y / desc.referenceResolution.y);
    }
    // Blending in log space makes a screen twice as wide and half as high come out at scale 1 with match 0.5.
    const float match = std::clamp(desc.matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screenPx.x / desc.referenceResolution.x);
    const float logH = std::log2(screenPx.y / desc.referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

float ApplyInterfaceScale(float baseFactor, float interfaceScale, Vec2 screenPx)
{
    if (!(interfaceScale > 0.0f))
    {
        return baseFactor;
    }
    const float scaled = baseFactor * interfaceScale;
    if (interfaceScale <= 1.0f)
    {
        return scaled;
    }
    const float fits = std::min(screenPx.x / kSmallestScaledCanvas.x, screenPx.y / kSmallestScaledCanvas.y);
    return std::max(baseFactor, std::min(scaled, fits));
}

Rect CanvasToScreen(const Rect& canvasRect, float scaleFactor, Vec2 screenPx)
{
    const float w = canvasRect.width * scaleFactor;
    const float h = canvasRect.height * scaleFactor;
    return {canvasRect.x * scaleFactor, screenPx.y - (canvasRect.y * scaleFactor + h), w, h};
}

Vec2 ScreenToCanvas(Vec2 screenPoint, float scaleFactor, Vec2 screenPx)
{
    return Vec2(screenPoint.x, screenPx.y - screenPoint.y) / scaleFactor;
}

} // namespace sf::ui
