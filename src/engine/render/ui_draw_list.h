#pragma once
// The 2D draw list of one frame: coloured or textured quads (sprites with fill amount and nine-slice borders) and
// text, in screen pixels with the origin at the top left, drawn in list order on top of the 3D cameras. Each item
// may carry a clip rectangle (scroll views, masks). The UI module fills it; backends draw it. Main thread only.

#include "engine/core/math.h"
#include "engine/render/handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sf::render
{

/// Axis-aligned rectangle: x, y of the top-left corner and the size, in pixels (or 0..1 for viewports).
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    /// Right and bottom edges.
    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    /// True when the point lies inside (right and bottom edges excluded).
    bool Contains(core::Vec2 p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
    /// The overlap of two rectangles; zero size when they do not overlap.
    Rect Intersect(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// One textured or coloured quad. With no texture it is a flat colour.
struct UiQuad
{
    Rect rect;                       ///< Where it goes, pixels.
    core::Vec4 color{1.0f};          ///< Multiplied with the texture.
    TextureHandle texture;           ///< Null: white.
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f}; ///< Part of the texture (sprite in an atlas), 0..1, v down.
    core::Vec4 border{0.0f};         ///< Nine-slice borders in texture pixels: left, bottom, right, top; 0 = none.
    float borderScale = 1.0f;        ///< Screen pixels per texture pixel of the borders.
    /// The visible part of a filled image as a triangle fan in the rect's unit square (0..1, y up), as the UI's
    /// fill computes it; empty: the whole quad. Ignored for nine-slice quads.
    std::vector<core::Vec2> fillPolygon;
    friend bool operator==(const UiQuad&, const UiQuad&) = default;
};

/// A stretch of text on one line in one style, placed by the UI's layout.
struct UiTextRun
{
    std::string text;          ///< UTF-8, one line.
    core::Vec2 position{0.0f}; ///< Top-left of the run's line box, pixels.
    float sizePx = 14.0f;      ///< Font size, pixels.
    core::Vec4 color{1.0f};
    bool bold = false;
    bool italic = false;
    friend bool operator==(const UiTextRun&, const UiTextRun&) = default;
};

/// A block of placed text runs.
struct UiText
{
    std::vector<UiTextRun> runs;
    friend bool operator==(const UiText&, const UiText&) = default;
};

/// The frame's 2D items in drawing order.
class UiDrawList
{
  public:
    /// Adds a quad, clipped to `clip` when given.
    void AddQuad(const UiQuad& quad, const Rect* clip = nullptr);
    /// Adds a text block, clipped to `clip` when given.
    void AddText(UiText text, const Rect* clip = nullptr);
    /// Empties the list, keeping the memory.
    void Clear();

    /// What an item is.
    enum class Kind : uint8_t
    {
        Quad,
        Text,
    };
    /// One entry: kind, index into GetQuads() or GetTexts(), clip.
    struct Item
    {
        Kind kind = Kind::Quad;
        uint32_t index = 0;
        bool clipped = false;
        Rect clip;
    };

    /// Items in drawing order, and the quads and texts they index.
    const std::vector<Item>& GetItems() const { return m_items; }
    const std::vector<UiQuad>& GetQuads() const { return m_quads; }
    const std::vector<UiText>& GetTexts() const { return m_texts; }
    bool IsEmpty() const { return m_items.empty(); }

  private:
    std::vector<Item> m_items;
    std::vector<UiQuad> m_quads;
    std::vector<UiText> m_texts;
};

/// A 2D vertex of UI geometry: position in pixels, texture coordinate, colour.
struct UiVertex
{
    core::Vec2 position{0.0f};
    core::Vec2 uv{0.0f};
    core::Vec4 color{1.0f};
};

/// Appends the triangles of a quad (three vertices each) with its fill or nine-slice applied; `textureSizePx` is
/// the texture's size for the borders (ignored when there are none). Nothing is added for an empty rectangle.
void AppendQuadTriangles(const UiQuad& quad, core::Vec2 textureSizePx, std::vector<UiVertex>* outVertices);

} // namespace sf::render
