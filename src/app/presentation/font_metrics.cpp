/*
 * Answers the text layout's questions about widths and line heights by passing the style's fields
 * on to the backend.
 */
#include "app/presentation/font_metrics.h"

#include "engine/render/gl/gl_backend.h"
#include "engine/ui/text_layout.h"

namespace sf::app
{

float FontMetrics::Advance(std::string_view utf8, const ui::TextStyle& style) const
{
    return m_backend.MeasureText(utf8, style.fontSize, style.bold, style.italic);
}

float FontMetrics::LineHeight(const ui::TextStyle& style) const
{
    // Line height depends on size and weight; italic is not passed.
    return m_backend.GetLineHeight(style.fontSize, style.bold);
}

} // namespace sf::app
