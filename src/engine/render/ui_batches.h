#pragma once
// Turns the frame's 2D draw list into triangles and cuts them into as few draw calls as the drawing order allows.
// Glyphs and flat-coloured quads sample the backend's glyph atlas (a fully covered spot of it for flat colour), so
// text and flat quads share a call however they alternate; a picture starts a call of its own unless the item
// before it showed the same one. Each pixel samples one texture, which a software rasteriser pays for per pixel.
// Clip rectangles are applied to the triangles here, not by the GL scissor, so they break no batch either.
// Headless; main thread only.

#include "engine/core/math.h"
#include "engine/render/handle.h"
#include "engine/render/ui_draw_list.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sf::render
{

class AssetCache;

/// Decodes the UTF-8 code point at *index and moves past it; a malformed byte gives U+FFFD and is skipped.
char32_t NextCodepoint(std::string_view text, size_t* index);

/// A glyph as the backend's atlas holds it.
struct UiGlyph
{
    float advance = 0.0f;
    core::Vec2 offset{0.0f}; ///< From the pen at the top of the line box to the bitmap's top-left, pixels.
    core::Vec2 size{0.0f};   ///< Bitmap size in pixels (zero for blanks).
    Rect uv;                 ///< Where the bitmap lies in the atlas, 0..1.
};

/// The backend's glyph atlas, as the batching sees it.
class UiGlyphSource
{
  public:
    virtual ~UiGlyphSource() = default;
    /// The glyph at that size and face, packed into the atlas if it was not yet.
    virtual const UiGlyph& GetGlyph(char32_t codepoint, float sizePx, bool bold, bool italic) = 0;
    /// A point of the atlas that is fully covered: flat-coloured quads sample it.
    virtual core::Vec2 GetSolidUv() const = 0;
};

/// Vertices drawn by one call and the picture they sample; null: the glyph atlas.
struct UiBatch
{
    TextureHandle texture;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

/// The frame's UI triangles and their batches, in drawing order.
struct UiGeometry
{
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
};

/// Fills `out` (emptied first, memory kept) from the list: each item's triangles in list order, clipped to its
/// rectangle, glyphs from `glyphs`; a quad whose texture is not in `assets` draws as a flat colour.
void BuildUiGeometry(const UiDrawList& list, const AssetCache& assets, UiGlyphSource& glyphs, UiGeometry* out);

/// Clips the triangles from `first` to the end of `vertices` to `clip`, in place; attributes are interpolated
/// along the cut edges. Triangles wholly outside are dropped.
void ClipTriangles(const Rect& clip, size_t first, std::vector<UiVertex>* vertices);

} // namespace sf::render
