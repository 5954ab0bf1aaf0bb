#pragma once
// Glyphs of the regular, bold, italic and bold italic fonts rasterised by SDL2_ttf into one single-channel GL
// texture (coverage in red), packed in shelves and uploaded as they are first used. Sizes are whole pixels; each
// (size, face) opens its font once. When the atlas is full it is cleared and refilled. Needs a current GL context.

#include "engine/core/math.h"
#include "engine/core/result.h"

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

/// Decodes the UTF-8 code point at *index and moves past it; a malformed byte gives U+FFFD and is skipped.
char32_t NextCodepoint(std::string_view text, size_t* index);

/// A glyph in the atlas.
struct AtlasGlyph
{
    float advance = 0.0f;
    core::Vec2 offset{0.0f}; ///< From the pen at the top of the line box to the bitmap's top-left.
    core::Vec2 size{0.0f};   ///< Bitmap size in pixels (zero for blanks).
    core::Vec4 uv{0.0f};     ///< u0, v0, u1, v1.
};

/// The font files of the four faces; an italic face that cannot be opened is slanted from its upright one.
struct FontFiles
{
    std::string regular;
    std::string bold;
    std::string italic;
    std::string boldItalic;
};

class FontAtlas
{
  public:
    FontAtlas() = default;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Starts SDL_ttf, checks the upright fonts open and makes the texture; the error names the font file.
    [[nodiscard]] Status Init(const FontFiles& files, int sidePx);

    /// The glyph at that size (rounded, clamped to 4..256 px) and face; the replacement glyph for code points
    /// the font lacks.
    const AtlasGlyph& GetGlyph(char32_t codepoint, float sizePx, bool bold, bool italic = false);
    /// Baseline to baseline.
    float GetLineHeight(float sizePx, bool bold);
    /// Sum of the advances of a UTF-8 string (kerning is off, as in drawing).
    float MeasureAdvance(std::string_view utf8, float sizePx, bool bold, bool italic = false);

    GLuint GetTexture() const { return m_texture; }
    /// Bumped when the atlas was cleared, so glyph quads built earlier in the frame are stale.
    uint32_t GetEpoch() const { return m_epoch; }

  private:
    using Key = std::tuple<char32_t, int, int>;
    /// Face index: 0 regular, 1 bold, 2 italic, 3 bold italic.
    static int Face(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }
    _TTF_Font* Font(int sizePx, int face);
    static int Pixels(float sizePx);
    void Clear();

    std::string m_paths[4];
    std::map<std::pair<int, int>, _TTF_Font*> m_fonts;
    std::map<Key, AtlasGlyph> m_glyphs;
    GLuint m_texture = 0;
    int m_side = 0;
    int m_penX = 0;
    int m_penY = 0;
    int m_shelfHeight = 0;
    uint32_t m_epoch = 0;
    bool m_ttfStarted = false;
};

} // namespace sf::render::gl::detail
