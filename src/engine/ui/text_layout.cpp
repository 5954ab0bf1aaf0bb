/*
 * Breaks styled runs into lines and places them in a box. SplitItems first regroups the runs into
 * words, gaps and line breaks; LayoutText then feeds these in order to a LineBuilder, which fills
 * one line at a time. Alignment waits for Finish, since it depends on each line's width and on the
 * total height. Items point into the caller's runs, and the builder points into the items, so both
 * must outlive the building.
 */
#include "engine/ui/text_layout.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cstdint>

namespace sf::ui
{
namespace
{

/// One stretch of a word, space gap or line break in one style.
struct Segment
{
    // A view into the run's text, as the style is a pointer into the run; neither is a copy.
    std::string_view text;
    const TextStyle* style;
};

enum class ItemKind : uint8_t
{
    Word,
    Space,
    Newline,
};

/// A word (possibly spanning styles: "ab<b>cd</b>"), a run of spaces, or a line break.
struct Item
{
    ItemKind kind;
    std::vector<Segment> segments;
};

// Only these ASCII characters separate words. None of them occurs inside a multi-byte UTF-8
// sequence, so splitting by byte never cuts a character.
ItemKind KindOf(char c)
{
    if (c == '\n')
    {
        return ItemKind::Newline;
    }
    return c == ' ' || c == '\t' ? ItemKind::Space : ItemKind::Word;
}

std::vector<Item> SplitItems(std::span<const TextRun> runs)
{
    std::vector<Item> items;
    for (const TextRun& run : runs)
    {
        const std::string_view text = run.text;
        size_t start = 0;
        while (start < text.size())
        {
            const ItemKind kind = KindOf(text[start]);
            size_t end = start + 1;
            while (kind != ItemKind::Newline && end < text.size() && KindOf(text[end]) == kind)
            {
                ++end;
            }
            const Segment segment{text.substr(start, end - start), &run.style};
            // Words and spaces continue across style changes; every line break is its own item.
            if (kind != ItemKind::Newline && !items.empty() && items.back().kind == kind)
            {
                items.back().segments.push_back(segment);
            }
            else
            {
                items.push_back({kind, {segment}});
            }
            start = end;
        }
    }
    return items;
}

// The share of the spare width that goes to the left of a line.
float HorizontalFactor(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

// The share of the spare height that goes above the lines; y grows downwards, so Lower anchors
// take all of it.
float VerticalFactor(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return 1.0f;
    default:
        return 0.0f;
    }
}

/// Builds lines left to right; runs are placed at y = 0 and moved into place once the lines are known.
class LineBuilder
{
  public:
    LineBuilder(const TextLayoutDesc& desc, const TextMetrics& metrics) : m_desc(desc), m_metrics(metrics) {}

    float Width(const Item& item) const
    {
        float width = 0.0f;
        for (const Segment& segment : item.segments)
        {
            width += m_metrics.Advance(segment.text, *segment.style);
        }
        return width;
    }

    void AddWord(const Item& word)
    {
        const float wordWidth = Width(word);
        const float gapWidth = m_pendingGap ? Width(*m_pendingGap) : 0.0f;
        const bool lineHasText = m_lineStart < m_layout.runs.size();
        // In a box 100 wide, with 60 used and a gap of 5, a word of 35 just fits and one of 40
        // wraps. A word too wide for the box is not broken: at the start of a line it is placed
        // anyway and sticks out. An indent counts as text here.
        if (m_desc.wrap && lineHasText && m_x + gapWidth + wordWidth > m_desc.boxSize.x)
        {
            EndLine();
        }
        else if (m_pendingGap)
        {
            Place(*m_pendingGap);
        }
        // EndLine has already dropped the gap on a wrap; this clears it after it was placed, so
        // that it isn't placed twice.
        m_pendingGap = nullptr;
        Place(word);
    }

    /// Spaces after a word are held back so that they vanish at a wrap or at the end of a line; spaces that begin
    /// a line (an indent) stay.
    void AddSpace(const Item& gap)
    {
        if (m_lineStart < m_layout.runs.size())
        {
            m_pendingGap = &gap;
        }
        else
        {
            Place(gap);
        }
    }

    void EndLine()
    {
        float height = 0.0f;
        for (size_t i = m_lineStart; i < m_layout.runs.size(); ++i)
        {
            height = std::max(height, m_layout.runs[i].lineHeight);
        }
        // A line without runs, as between two line breaks, has nothing to measure and takes the
        // base style's height.
        if (m_lineStart == m_layout.runs.size())
        {
            height = m_metrics.LineHeight(m_desc.baseStyle);
        }
        // The width is m_x, which leaves out a held-back gap, so trailing spaces don't shift
        // centred or right-aligned lines.
        m_lines.push_back({m_lineStart, m_layout.runs.size(), m_x, height * m_desc.lineSpacing});
        m_lineStart = m_layout.runs.size();
        m_x = 0.0f;
        m_pendingGap = nullptr;
    }

    TextLayout Finish()
    {
        float totalHeight = 0.0f;
        float widest = 0.0f;
        for (const Line& line : m_lines)
        {
            totalHeight += line.height;
            widest = std::max(widest, line.width);
        }
        // Negative when the lines are taller than the box: centred text then sticks out equally
        // above and below. The same holds sideways, where a centred line of 140 in a box of 100
        // starts at -20.
        float y = (m_desc.boxSize.y - totalHeight) * VerticalFactor(m_desc.alignment);
        for (const Line& line : m_lines)
        {
            const float x = (m_desc.boxSize.x - line.width) * HorizontalFactor(m_desc.alignment);
            for (size_t i = line.first; i < line.end; ++i)
            {
                // Adds to the x that Place set within the line. Runs of different heights on one
                // line share its top edge.
                m_layout.runs[i].position += Vec2(x, y);
            }
            y += line.height;
        }
        m_layout.lineCount = static_cast<int>(m_lines.size());
        m_layout.size = {widest, totalHeight};
        // Moves the result out, so the builder is spent after this call.
        return std::move(m_layout);
    }

  private:
    struct Line
    {
        size_t first;
        size_t end;
        float width;
        float height;
    };

    void Place(const Item& item)
    {
        for (const Segment& segment : item.segments)
        {
            const float width = m_metrics.Advance(segment.text, *segment.style);
            // Null at the start of a line, so text never joins a run of the line before.
            PlacedRun* last = m_layout.runs.size() > m_lineStart ? &m_layout.runs.back() : nullptr;
            // Neighbours of equal style become one run, gaps included: "Hello world" in one style
            // ends as a single run if it fits on one line.
            if (last && last->style == *segment.style)
            {
                last->text.append(segment.text);
                last->width += width;
            }
            else
            {
                m_layout.runs.push_back({std::string(segment.text), *segment.style, Vec2(m_x, 0.0f), width,
                                         m_metrics.LineHeight(*segment.style)});
            }
            m_x += width;
        }
    }

    const TextLayoutDesc& m_desc;
    const TextMetrics& m_metrics;
    TextLayout m_layout;
    std::vector<Line> m_lines;
    // An index and not a pointer, because the run vector may reallocate as it grows.
    size_t m_lineStart = 0;
    float m_x = 0.0f;
    const Item* m_pendingGap = nullptr;
};

} // namespace

float MonospaceMetrics::Advance(std::string_view utf8, const TextStyle& style) const
{
    // Count code points: every byte that is not a UTF-8 continuation byte starts one.
    const auto codePoints = std::count_if(utf8.begin(), utf8.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u; });
    // At font size 10 each code point is 6 wide, so a two-letter text with one accented two-byte
    // letter measures 12, not 18.
    return static_cast<float>(codePoints) * style.fontSize * 0.6f;
}

float MonospaceMetrics::LineHeight(const TextStyle& style) const
{
    return style.fontSize * 1.2f;
}

const TextMetrics& DefaultTextMetrics()
{
    static const MonospaceMetrics s_metrics;
    return s_metrics;
}

TextLayout LayoutText(std::span<const TextRun> runs, const TextLayoutDesc& desc, const TextMetrics& metrics)
{
    const std::vector<Item> items = SplitItems(runs);
    LineBuilder builder(desc, metrics);
    for (const Item& item : items)
    {
        switch (item.kind)
        {
        case ItemKind::Word:
            builder.AddWord(item);
            break;
        case ItemKind::Space:
            builder.AddSpace(item);
            break;
        case ItemKind::Newline:
            builder.EndLine();
            break;
        }
    }
    // Closes the last line, which no line break ends. Empty text therefore still gives one line,
    // and text ending in a line break gives an empty line after it.
    builder.EndLine();
    return builder.Finish();
}

std::optional<Rect> LinesBox(std::span<const PlacedRun> runs)
{
    std::optional<Rect> box;
    for (const PlacedRun& run : runs)
    {
        // Runs without width show nothing and must not stretch the box; if no others exist, the
        // result is empty.
        if (run.width <= 0.0f)
        {
            continue;
        }
        const Vec2 low = box ? glm::min(box->Min(), run.position) : run.position;
        // Both corners are taken from the old box before it is replaced. Runs at (10, 0) sized 30
        // by 12 and at (10, 12) sized 50 by 12 give a box at (10, 0) sized 50 by 24.
        const Vec2 high = box ? glm::max(box->Max(), run.position + Vec2(run.width, run.lineHeight))
                              : run.position + Vec2(run.width, run.lineHeight);
        box = Rect{low.x, low.y, high.x - low.x, high.y - low.y};
    }
    return box;
}

} // namespace sf::ui
