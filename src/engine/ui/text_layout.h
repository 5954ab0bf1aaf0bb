#pragma once
// Lays styled runs out in a box: explicit line breaks, word wrapping at spaces, nine alignments. Widths come
// from a TextMetrics hook so the renderer can supply real glyph metrics; MonospaceMetrics serves headless runs.
// Units are whatever the caller measures in (screen pixels for drawing). Pure, any thread.

#include "engine/ui/markup.h"
#include "engine/ui/rect.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sf::ui
{

/// Measures text for layout. Implementations must be deterministic for equal inputs.
class TextMetrics
{
  public:
    virtual ~TextMetrics() = default;
    /// The advance width of `utf8` drawn in `style` (style.fontSize is the pixel size).
    virtual float Advance(std::string_view utf8, const TextStyle& style) const = 0;
    /// The distance between the tops of two lines of this style.
    virtual float LineHeight(const TextStyle& style) const = 0;
};

/// Every code point is 0.6 font sizes wide, lines 1.2 font sizes high: a stand-in when no font is loaded.
class MonospaceMetrics final : public TextMetrics
{
  public:
    float Advance(std::string_view utf8, const TextStyle& style) const override;
    float LineHeight(const TextStyle& style) const override;
};

/// The shared headless metrics.
const TextMetrics& DefaultTextMetrics();

/// Where text sits in its box.
enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A run placed in the box: `position` is its top-left, measured from the box's top-left with y down.
struct PlacedRun
{
    std::string text;
    TextStyle style;
    Vec2 position{0.0f};
    float width = 0.0f;
    float lineHeight = 0.0f;
};

/// The layout request.
struct TextLayoutDesc
{
    Vec2 boxSize{0.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at spaces so they fit boxSize.x; a word wider than the box stays whole and overflows.
    bool wrap = true;
    /// Multiplies every line's height.
    float lineSpacing = 1.0f;
    /// Style of empty lines (and so the height of a text with no runs).
    TextStyle baseStyle;
};

/// The laid-out text.
struct TextLayout
{
    std::vector<PlacedRun> runs;
    int lineCount = 0;
    /// Width of the widest line and total height of the lines.
    Vec2 size{0.0f};
};

/// Places `runs` in the box. Text may overflow the box; nothing is cut.
TextLayout LayoutText(std::span<const TextRun> runs, const TextLayoutDesc& desc, const TextMetrics& metrics);

/// The box around the placed runs that hold something to draw (each its advance wide and its line high), in the
/// runs' own units; none when no run does.
std::optional<Rect> LinesBox(std::span<const PlacedRun> runs);

} // namespace sf::ui
