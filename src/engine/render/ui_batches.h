#pragma once
// Turns the frame's 2D draw list into triangles and cuts them into as few draw calls as the drawing order allows.
// Three kinds of call: flat-coloured quads (which sample nothing: a software rasteriser pays for every texture
// read), text (the backend's glyph atlas) and each picture. An item joins the earliest call of its kind that nothing
// drawn after that call overlaps, so a menu of panels, labels and icons takes a call of each kind, however they
// alternate in the list, and every pixel still ends up as the list order paints it. Clip rectangles are applied to
// the triangles here, not by the GL scissor, so they split no call either, and what a later opaque quad paints over
// is left out (ui_occlusion.h). Headless; main thread only.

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
};

/// What a call samples.
enum class UiBatchKind : uint8_t
{
    Flat,    ///< Nothing: vertex colours only.
    Glyphs,  ///< The glyph atlas.
    Picture, ///< The batch's texture.
};

/// Vertices drawn by one call and what they sample.
struct UiBatch
{
    UiBatchKind kind = UiBatchKind::Flat;
    TextureHandle texture{}; ///< The picture of a Picture call.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

/// The frame's UI triangles and their calls, in drawing order.
struct UiGeometry
{
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
};

/// Builds UiGeometry frame after frame, keeping its memory.
class UiBatcher
{
  public:
    /// The geometry of the items [first, end) of `list`: each item's triangles clipped to its rectangle, less what
    /// later opaque quads of the range hide, glyphs from `glyphs`; a quad whose texture is not in `assets` draws as a
    /// flat colour. Valid until the next call.
    const UiGeometry& Build(const UiDrawList& list, const AssetCache& assets, UiGlyphSource& glyphs, size_t first = 0,
                            size_t end = SIZE_MAX);

  private:
    /// A call being gathered: its vertices and the bounds of each item in it.
    struct Open
    {
        UiBatch batch;
        std::vector<UiVertex> vertices;
        std::vector<Rect> items;
        Rect bounds;
    };
    /// The call the item of that kind and bounds goes into, opened at the end when no earlier one can take it.
    Open& CallFor(UiBatchKind kind, TextureHandle texture, const Rect& bounds);

    std::vector<Open> m_open;
    size_t m_openCount = 0;
    std::vector<UiVertex> m_item;
    UiGeometry m_geometry;
};

/// Clips the triangles from `first` to the end of `vertices` to `clip`, in place; attributes are interpolated
/// along the cut edges. Triangles wholly outside are dropped.
void ClipTriangles(const Rect& clip, size_t first, std::vector<UiVertex>* vertices);

} // namespace sf::render
