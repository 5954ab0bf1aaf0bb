#pragma once
// Glyphs of the regular, bold, italic and bold italic fonts rasterised by SDL2_ttf into one single-channel GL
// texture, packed in shelves and uploaded as they are first used. The texture reads as white with the coverage as
// alpha, so the UI draws glyphs as it draws pictures. Nothing is opened or made before the first glyph: each
// (size, face) opens its font on first use, the texture appears with the first glyph. Sizes are whole pixels. When
// the atlas is full it is cleared and refilled. Needs a current GL context.

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/ui_batches.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace sf::render::gl::detail
{

/// The font files of the four faces; an italic face that cannot be opened is slanted from its upright one.
struct FontFiles
{
    std::string regular;
    std::string bold;
    std::string italic;
    std::string boldItalic;
};

class FontAtlas final : public UiGlyphSource
{
  public:
    FontAtlas() = default;
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Starts SDL_ttf and checks that the upright font files can be read; the error names the file.
    [[nodiscard]] Status Init(const FontFiles& files, int sidePx);

    /// The glyph at that size (rounded, clamped to 4..256 px) and face; the replacement glyph for code points
    /// the font lacks.
    const UiGlyph& GetGlyph(char32_t codepoint, float sizePx, bool bold, bool italic) override;
    /// Baseline to baseline.
    float GetLineHeight(float sizePx, bool bold);
    /// Sum of the advances of a UTF-8 string (kerning is off, as in drawing).
    float MeasureAdvance(std::string_view utf8, float sizePx, bool bold, bool italic = false);

    /// The texture; made (empty) on the first call when no glyph made it yet.
    GLuint GetTexture();
    /// Bumped when the atlas was cleared, so glyph quads built earlier in the frame are stale.
    uint32_t GetEpoch() const { return m_epoch; }

  private:
    using Key = std::tuple<char32_t, int, int>;
    /// Face index: 0 regular, 1 bold, 2 italic, 3 bold italic.
    static int Face(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }
    _TTF_Font* Font(int sizePx, int face);
    static int Pixels(float sizePx);
    /// Uploads the empty atlas and starts packing at its top.
    void FillBlank();
    /// Empties the atlas and forgets its glyphs.
    void Clear();

    std::string m_paths[4];
    std::map<std::pair<int, int>, _TTF_Font*> m_fonts;
    std::map<Key, UiGlyph> m_glyphs;
    GLuint m_texture = 0;
    int m_side = 0;
    int m_penX = 0;
    int m_penY = 0;
    int m_shelfHeight = 0;
    uint32_t m_epoch = 0;
    bool m_ttfStarted = false;
};

} // namespace sf::render::gl::detail
