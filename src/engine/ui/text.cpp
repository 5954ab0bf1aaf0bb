/*
 * Derives styled runs from the stored text on each call and lays them out in pixels, keeping no
 * cached result that a setter would have to invalidate.
 */
#include "engine/ui/text.h"

namespace sf::ui
{

std::string Text::GetPlainText() const
{
    return m_desc.richText ? StripMarkup(m_desc.text) : m_desc.text;
}

std::vector<TextRun> Text::GetRuns() const
{
    const TextStyle base{.fontSize = m_desc.fontSize, .color = GetColor(), .bold = m_desc.bold};
    std::vector<TextRun> runs = ParseMarkup(m_desc.text, base, m_desc.richText);
    for (TextRun& run : runs)
    {
        // Applied after parsing, so the tint also reaches runs whose markup sets their own colour.
        run.style.color *= GetTint();
    }
    return runs;
}

TextLayout Text::LayoutInRect(const Rect& rectPx, float scale, const TextMetrics& metrics) const
{
    std::vector<TextRun> runs = GetRuns();
    // Lay out at the pixel size the glyphs are drawn at, so real font metrics fit exactly.
    for (TextRun& run : runs)
    {
        run.style.fontSize *= scale;
    }
    TextLayoutDesc desc;
    desc.boxSize = rectPx.Size();
    desc.alignment = m_desc.alignment;
    desc.wrap = m_desc.wrap;
    desc.lineSpacing = m_desc.lineSpacing;
    // Gives empty lines their height, so it needs the same scale as the runs: 14 units at scale 2
    // are 28 pixels.
    desc.baseStyle = {.fontSize = m_desc.fontSize * scale, .bold = m_desc.bold};
    TextLayout layout = LayoutText(runs, desc, metrics);
    for (PlacedRun& run : layout.runs)
    {
        // LayoutText works from a box corner at 0,0; this moves the runs to the rect's place on
        // screen.
        run.position += rectPx.Min();
    }
    return layout;
}

} // namespace sf::ui
