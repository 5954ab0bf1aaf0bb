/*
 * Turns characters into cached metrics and rectangles of one texture. GetGlyph does the main work:
 * it rounds the size, looks in the glyph map and, on a miss, gets a font, rasterises, crops and
 * uploads the bitmap at the pen. MeasureAdvance goes through GetGlyph as well, so measuring text
 * also packs it and can clear the atlas. Init has to run first, as it supplies the font paths and
 * the texture's side.
 */
#include "engine/render/gl/internal/font_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sf::render::gl::detail
{
// Fonts close before TTF_Quit, which shuts down the library they rely on. The GL context must
// still be current if the texture was made.
FontAtlas::~FontAtlas()
{
    for (auto& [key, font] : m_fonts)
    {
        TTF_CloseFont(font);
    }
    if (m_texture != 0)
    {
        glDeleteTextures(1, &m_texture);
    }
    if (m_ttfStarted)
    {
        TTF_Quit();
    }
}

Status FontAtlas::Init(const FontFiles& files, int sidePx)
{
    if (TTF_Init() != 0)
    {
        return Error{ErrorCode::Unsupported, fmt::format("cannot start the font renderer: {}", TTF_GetError())};
    }
    // Set before the file check, so the destructor balances TTF_Init even when Init returns
    // NotFound.
    m_ttfStarted = true;
    m_paths[0] = files.regular;
    m_paths[1] = files.bold;
    m_paths[2] = files.italic;
    m_paths[3] = files.boldItalic;
    // The fonts open at their first use; a missing file is still said at start-up.
    for (int face = 0; face < 2; ++face)
    {
        if (!std::ifstream(m_paths[face], std::ios::binary))
        {
            return Error{ErrorCode::NotFound,
                         fmt::format("cannot read font {} (install fonts-dejavu-core)", m_paths[face])};
        }
    }
    m_side = sidePx;
    return Ok{};
}

GLuint FontAtlas::GetTexture()
{
    if (m_texture == 0)
    {
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_side, m_side, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        // Glyphs are drawn texel for pixel (whole-pixel places, bitmap-sized quads), where the nearest texel is what
        // a linear filter would give, for less work a pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Read as white with the coverage as alpha, so the UI shader treats glyphs like any picture.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        // Storage made from a null pointer has undefined contents. This zeroes it and sets the
        // pen, and it needs m_texture to be set already.
        FillBlank();
    }
    return m_texture;
}

int FontAtlas::Pixels(float sizePx)
{
    // Rounding lets near sizes share a font and its glyphs: 12.6 and 13.4 both become 13, while 2
    // becomes 4 and 300 becomes 256.
    return std::clamp(static_cast<int>(std::lround(sizePx)), 4, 256);
}

TTF_Font* FontAtlas::Font(int sizePx, int face)
{
    const auto key = std::make_pair(sizePx, face);
    const auto it = m_fonts.find(key);
    if (it != m_fonts.end())
    {
        return it->second;
    }
    // At the default 72 dpi a point is a pixel.
    TTF_Font* font = m_paths[face].empty() ? nullptr : TTF_OpenFont(m_paths[face].c_str(), sizePx);
    // Subtracting 2 keeps the weight: face 3 falls back to face 1, giving slanted bold. Faces 0
    // and 1 have no fallback and yield null.
    if (font == nullptr && face >= 2)
    {
        // No italic file: slant the upright face.
        font = TTF_OpenFont(m_paths[face - 2].c_str(), sizePx);
        if (font != nullptr)
        {
            TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
        }
    }
    if (font != nullptr)
    {
        TTF_SetFontKerning(font, 0);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        // Only opened fonts are stored, so a failed open is tried again at the next call.
        m_fonts.emplace(key, font);
    }
    return font;
}

void FontAtlas::FillBlank()
{
    // A zeroed texture keeps stale glyphs from showing beside the new ones.
    const std::vector<uint8_t> zeros(static_cast<size_t>(m_side) * static_cast<size_t>(m_side), 0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_side, m_side, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    m_penX = 1;
    m_penY = 1;
    m_shelfHeight = 0;
}

// The entries must go together with the texels, because their uv would point at blank or reused
// space. References handed out by GetGlyph end here; the open fonts stay.
void FontAtlas::Clear()
{
    FillBlank();
    m_glyphs.clear();
    ++m_epoch;
}

// Failures are cached too: without a font or metrics the entry is a default UiGlyph. The returned
// reference survives later insertions, as std::map nodes do not move, but not a Clear.
const UiGlyph& FontAtlas::GetGlyph(char32_t codepoint, float sizePx, bool bold, bool italic)
{
    const int px = Pixels(sizePx);
    const Key key{codepoint, px, Face(bold, italic)};
    const auto found = m_glyphs.find(key);
    if (found != m_glyphs.end())
    {
        return found->second;
    }
    UiGlyph glyph;
    TTF_Font* font = Font(px, Face(bold, italic));
    char32_t c = codepoint;
    if (font != nullptr && TTF_GlyphIsProvided32(font, c) == 0)
    {
        // Only the drawn character changes. The key keeps the requested code point, so the next
        // request for it is a plain map hit.
        c = TTF_GlyphIsProvided32(font, U'\uFFFD') != 0 ? U'\uFFFD' : U'?';
    }
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
    if (font == nullptr || TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance) != 0)
    {
        return m_glyphs.emplace(key, glyph).first->second;
    }
    glyph.advance = static_cast<float>(advance);
    // A glyph with an empty box, such as a space, is not rendered; it keeps its advance and takes
    // no room in the atlas.
    SDL_Surface* rendered =
        (maxX > minX && maxY > minY) ? TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (surface == nullptr)
    {
        return m_glyphs.emplace(key, glyph).first->second;
    }
    // Crop the bitmap to its covered pixels; the surface spans the whole line box.
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    // The bounds start inside out, so the first covered pixel sets all four. With no covered pixel
    // x1 stays -1 and the upload is skipped.
    int x0 = surface->w;
    int y0 = surface->h;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < surface->h; ++y)
    {
        for (int x = 0; x < surface->w; ++x)
        {
            // Rows are stepped by pitch, since a surface may pad them; byte 3 of an RGBA32 pixel
            // is its alpha.
            if (pixels[y * surface->pitch + x * 4 + 3] != 0)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 >= x0)
    {
        const int w = x1 - x0 + 1;
        const int h = y1 - y0 + 1;
        // GetTexture comes before the pen is read, because making the texture resets the pen to
        // (1, 1).
        glBindTexture(GL_TEXTURE_2D, GetTexture());
        // With a side of 512, a pen at 500 and a glyph 12 wide, 500 + 12 + 1 = 513 is too far, so
        // a new shelf starts below the tallest glyph of this one.
        if (m_penX + w + 1 > m_side)
        {
            m_penX = 1;
            m_penY += m_shelfHeight + 1;
            m_shelfHeight = 0;
        }
        if (m_penY + h + 1 > m_side)
        {
            // Full: start again; glyphs needed later in the frame are packed anew.
            Clear();
        }
        std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                coverage[static_cast<size_t>(y * w + x)] = pixels[(y0 + y) * surface->pitch + (x0 + x) * 4 + 3];
            }
        }
        // Coverage rows are packed tightly. At the default alignment of 4, a glyph 5 wide would be
        // read in steps of 8 bytes and come out sheared.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, m_penX, m_penY, w, h, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
        // The surface's left edge sits at the glyph's minimum x when that reaches left of the pen.
        glyph.offset = core::Vec2(static_cast<float>(std::min(minX, 0) + x0), static_cast<float>(y0));
        glyph.size = core::Vec2(static_cast<float>(w), static_cast<float>(h));
        const float side = static_cast<float>(m_side);
        // Origin and extent as fractions of the side: a 10 × 12 glyph at (1, 1) in a 512 atlas
        // gives 1/512, 1/512, 10/512, 12/512.
        glyph.uv = {static_cast<float>(m_penX) / side, static_cast<float>(m_penY) / side, static_cast<float>(w) / side,
                    static_cast<float>(h) / side};
        m_penX += w + 1;
        m_shelfHeight = std::max(m_shelfHeight, h);
    }
    SDL_FreeSurface(surface);
    return m_glyphs.emplace(key, glyph).first->second;
}

float FontAtlas::GetLineHeight(float sizePx, bool bold)
{
    TTF_Font* font = Font(Pixels(sizePx), Face(bold, false));
    // Without a font the height is estimated from the unrounded size: 20 px gives 24.
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : sizePx * 1.2f;
}

float FontAtlas::MeasureAdvance(std::string_view utf8, float sizePx, bool bold, bool italic)
{
    float width = 0.0f;
    size_t i = 0;
    while (i < utf8.size())
    {
        width += GetGlyph(render::NextCodepoint(utf8, &i), sizePx, bold, italic).advance;
    }
    return width;
}

} // namespace sf::render::gl::detail
