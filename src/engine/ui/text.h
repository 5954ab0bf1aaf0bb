#pragma once
// Text: a UI label with optional markup (<size=N>, <color=...>, <b>, <i>), a font size in canvas units, an
// alignment in its rect, a colour and word wrapping. The text is kept as written (markup included); the runs and
// their layout are derived on demand. Main thread only.

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace sf::ui
{

/// How a text is set.
struct TextDesc
{
    std::string text;
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool shadow = false; ///< A soft dark copy under the text, down and right, for labels over a busy picture.
    /// A see-through plate just behind the lines (zero alpha: none), for small labels over bright, busy ground.
    Color plate{0.0f};
};

/// A label.
class Text final : public Graphic
{
  public:
    /// An empty grey 14-unit label.
    Text() : Graphic(false) { SetColor(m_desc.color); }
    /// A label set up from `desc`.
    explicit Text(const TextDesc& desc) : Graphic(false), m_desc(desc) { SetColor(desc.color); }

    /// The text as written, markup included.
    const std::string& GetText() const { return m_desc.text; }
    void SetText(std::string_view text) { m_desc.text = text; }
    /// The text as it reads on screen (markup removed).
    std::string GetPlainText() const;

    /// The base font size in canvas units (<size=N> overrides it per run).
    float GetFontSize() const { return m_desc.fontSize; }
    void SetFontSize(float size) { m_desc.fontSize = size; }
    /// Where the lines sit in the rect.
    TextAnchor GetAlignment() const { return m_desc.alignment; }
    void SetAlignment(TextAnchor alignment) { m_desc.alignment = alignment; }
    /// Bold for the whole text (<b> adds it per run).
    bool IsBold() const { return m_desc.bold; }
    void SetBold(bool bold) { m_desc.bold = bold; }
    /// Whether markup is applied (off: tags show as written).
    bool IsRichText() const { return m_desc.richText; }
    void SetRichText(bool rich) { m_desc.richText = rich; }
    /// Whether lines break at spaces to fit the rect's width.
    bool GetWrap() const { return m_desc.wrap; }
    void SetWrap(bool wrap) { m_desc.wrap = wrap; }

    /// Whether a dark copy is drawn under the text (see TextDesc::shadow).
    bool HasShadow() const { return m_desc.shadow; }
    void SetShadow(bool shadow) { m_desc.shadow = shadow; }
    /// The plate behind the lines (see TextDesc::plate).
    const Color& GetPlate() const { return m_desc.plate; }
    void SetPlate(const Color& plate) { m_desc.plate = plate; }

    /// The styled runs in canvas units, colours tinted as drawn.
    std::vector<TextRun> GetRuns() const;
    /// The text laid out in `rectPx` (screen pixels, y down) at `scale` pixels per canvas unit: runs with
    /// screen positions and pixel font sizes.
    TextLayout LayoutInRect(const Rect& rectPx, float scale, const TextMetrics& metrics) const;

  private:
    TextDesc m_desc;
};

} // namespace sf::ui
