/*
 * Turns an image's settings into the rect to paint and the polygon showing inside it, leaving the
 * geometry to FitAspect and ComputeFillPolygon.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace sf::ui
{

void Image::SetFillAmount(float amount)
{
    m_fill.amount = std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::FitRect(const Rect& elementPx) const
{
    // An unknown sprite size has no usable aspect, so the element's rect stands.
    if (!m_preserveAspect || m_type == ImageType::Sliced || m_sprite.sizePx.x <= 0.0f || m_sprite.sizePx.y <= 0.0f)
    {
        return elementPx;
    }
    const FittedBox fit = FitAspect(elementPx.Size(), m_sprite.sizePx.x / m_sprite.sizePx.y);
    return {elementPx.x + fit.offset.x, elementPx.y + fit.offset.y, fit.size.x, fit.size.y};
}

std::vector<Vec2> Image::GetVisiblePolygon() const
{
    if (m_type == ImageType::Filled)
    {
        return ComputeFillPolygon(m_fill);
    }
    // The default horizontal fill from the left at 1 yields the whole square, ignoring m_fill.
    return ComputeFillPolygon({.amount = 1.0f});
}

} // namespace sf::ui
