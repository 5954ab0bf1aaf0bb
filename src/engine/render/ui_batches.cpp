#include "engine/render/ui_batches.h"

#include "engine/render/asset_cache.h"
#include "engine/render/ui_occlusion.h"

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace sf::render
{
namespace
{

using core::Vec2;

/// The vertex where the edge a..b crosses the line at which `side` is zero (a and b on either side).
UiVertex Cut(const UiVertex& a, const UiVertex& b, float sideA, float sideB)
{
    const float t = sideA / (sideA - sideB);
    return UiVertex{.position = glm::mix(a.position, b.position, t),
                    .uv = glm::mix(a.uv, b.uv, t),
                    .color = glm::mix(a.color, b.color, t)};
}

/// How far inside each edge of the clip a point lies (negative: outside).
std::array<float, 4> Sides(const Rect& clip, Vec2 p)
{
    return {p.x - clip.x, clip.Right() - p.x, p.y - clip.y, clip.Bottom() - p.y};
}

/// Sutherland-Hodgman: the part of a triangle inside the clip, as a convex polygon, fanned into `out`.
void ClipTriangle(const Rect& clip, const std::array<UiVertex, 3>& triangle, std::vector<UiVertex>* out)
{
    // A triangle cut by four edges has at most seven corners.
    std::array<UiVertex, 8> polygon{};
    std::array<UiVertex, 8> next{};
    size_t count = 3;
    std::copy(triangle.begin(), triangle.end(), polygon.begin());
    for (size_t edge = 0; edge < 4 && count > 0; ++edge)
    {
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const UiVertex& a = polygon[i];
            const UiVertex& b = polygon[(i + 1) % count];
            const float sideA = Sides(clip, a.position)[edge];
            const float sideB = Sides(clip, b.position)[edge];
            if (sideA >= 0.0f)
            {
                next[kept++] = a;
            }
            if ((sideA >= 0.0f) != (sideB >= 0.0f))
            {
                next[kept++] = Cut(a, b, sideA, sideB);
            }
        }
        polygon = next;
        count = kept;
    }
    for (size_t i = 1; i + 1 < count; ++i)
    {
        out->insert(out->end(), {polygon[0], polygon[i], polygon[i + 1]});
    }
}

Rect BoundsOf(const std::vector<UiVertex>& vertices)
{
    Vec2 low(vertices.front().position);
    Vec2 high(low);
    for (const UiVertex& v : vertices)
    {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Rect Union(const Rect& a, const Rect& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top};
}

/// True when the two share an area; rectangles that only touch do not.
bool Overlaps(const Rect& a, const Rect& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

/// Glyph quads of one text block.
void AppendText(const UiText& text, UiGlyphSource& glyphs, std::vector<UiVertex>* out)
{
    for (const UiTextRun& run : text.runs)
    {
        if (run.color.w <= 0.0f)
        {
            continue;
        }
        float pen = run.position.x;
        size_t i = 0;
        while (i < run.text.size())
        {
            const UiGlyph& g = glyphs.GetGlyph(NextCodepoint(run.text, &i), run.sizePx, run.bold, run.italic);
            if (g.size.x > 0.0f)
            {
                UiQuad glyph;
                // Whole pixels: a glyph's bitmap is sampled texel for pixel.
                glyph.rect = {std::round(pen + g.offset.x), std::round(run.position.y + g.offset.y), g.size.x,
                              g.size.y};
                glyph.uv = g.uv;
                glyph.color = run.color;
                AppendQuadTriangles(glyph, Vec2(0.0f), out);
            }
            pen += g.advance;
        }
    }
}

} // namespace

char32_t NextCodepoint(std::string_view text, size_t* index)
{
    const auto b0 = static_cast<unsigned char>(text[*index]);
    const size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || *index + length > text.size())
    {
        ++*index;
        return U'\uFFFD';
    }
    char32_t c = length == 1 ? b0 : (b0 & (0x7Fu >> length));
    for (size_t k = 1; k < length; ++k)
    {
        const auto b = static_cast<unsigned char>(text[*index + k]);
        if ((b >> 6) != 0x2)
        {
            ++*index;
            return U'\uFFFD';
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    *index += length;
    return c;
}

void ClipTriangles(const Rect& clip, size_t first, std::vector<UiVertex>* vertices)
{
    std::vector<UiVertex>& v = *vertices;
    // In the triangles' own order: glyph boxes of one text may overlap at their blank margins.
    std::vector<UiVertex> kept;
    for (size_t i = first; i + 2 < v.size(); i += 3)
    {
        const std::array<UiVertex, 3> triangle{v[i], v[i + 1], v[i + 2]};
        bool inside = true;
        bool outside = false;
        for (size_t edge = 0; edge < 4; ++edge)
        {
            const float a = Sides(clip, triangle[0].position)[edge];
            const float b = Sides(clip, triangle[1].position)[edge];
            const float c = Sides(clip, triangle[2].position)[edge];
            inside = inside && a >= 0.0f && b >= 0.0f && c >= 0.0f;
            outside = outside || (a < 0.0f && b < 0.0f && c < 0.0f);
        }
        if (inside)
        {
            kept.insert(kept.end(), triangle.begin(), triangle.end());
        }
        else if (!outside)
        {
            ClipTriangle(clip, triangle, &kept);
        }
    }
    v.resize(first);
    v.insert(v.end(), kept.begin(), kept.end());
}

UiBatcher::Open& UiBatcher::CallFor(UiBatchKind kind, TextureHandle texture, const Rect& bounds)
{
    // Back from the last call: the item may go into any call of its kind down to the latest one holding something
    // it overlaps (into that one too, after what is there). The earliest such call leaves the most room for the
    // items after it.
    Open* chosen = nullptr;
    for (size_t i = m_openCount; i-- > 0;)
    {
        Open& call = m_open[i];
        if (call.batch.kind == kind && call.batch.texture == texture)
        {
            chosen = &call;
        }
        if (Overlaps(call.bounds, bounds) &&
            std::any_of(call.items.begin(), call.items.end(), [&](const Rect& r) { return Overlaps(r, bounds); }))
        {
            break;
        }
    }
    if (chosen != nullptr)
    {
        return *chosen;
    }
    if (m_openCount == m_open.size())
    {
        m_open.emplace_back();
    }
    Open& call = m_open[m_openCount++];
    call.batch = {.kind = kind, .texture = texture, .firstVertex = 0, .vertexCount = 0};
    call.vertices.clear();
    call.items.clear();
    call.bounds = bounds;
    return call;
}

const UiGeometry& UiBatcher::Build(const UiDrawList& list, const AssetCache& assets, UiGlyphSource& glyphs,
                                   size_t first, size_t end)
{
    m_openCount = 0;
    const std::vector<UiDrawList::Item>& items = list.GetItems();
    end = std::min(end, items.size());
    std::vector<UiOccluder> occluders = FindOccluders(list, assets);
    std::erase_if(occluders, [&](const UiOccluder& o) { return o.item < first || o.item >= end; });
    for (size_t i = first; i < end; ++i)
    {
        const UiDrawList::Item& item = items[i];
        // Fully transparent: alpha blending leaves every pixel as it was (a button's clear sheet).
        if (item.kind == UiDrawList::Kind::Quad && list.GetQuads()[item.index].color.w <= 0.0f)
        {
            continue;
        }
        m_item.clear();
        // False while the item's clip rectangle still has to cut its triangles.
        bool clipApplied = !item.clipped;
        UiBatchKind kind = UiBatchKind::Flat;
        TextureHandle texture;
        if (item.kind == UiDrawList::Kind::Text)
        {
            kind = UiBatchKind::Glyphs;
            AppendText(list.GetTexts()[item.index], glyphs, &m_item);
        }
        else if (const UiQuad& quad = list.GetQuads()[item.index];
                 const Texture* picture = assets.GetTexture(quad.texture))
        {
            kind = UiBatchKind::Picture;
            texture = quad.texture;
            const Vec2 size(static_cast<float>(picture->image.width), static_cast<float>(picture->image.height));
            AppendQuadTriangles(quad, size, &m_item);
        }
        else if (quad.fillPolygon.empty())
        {
            // A flat rectangle: only the parts no later opaque quad paints over.
            UiQuad part = quad;
            for (const Rect& visible :
                 VisibleParts(i, item.clipped ? quad.rect.Intersect(item.clip) : quad.rect, occluders))
            {
                part.rect = visible;
                AppendQuadTriangles(part, Vec2(0.0f), &m_item);
            }
            clipApplied = true;
        }
        else
        {
            AppendQuadTriangles(quad, Vec2(0.0f), &m_item);
        }
        if (!clipApplied)
        {
            ClipTriangles(item.clip, 0, &m_item);
        }
        if (m_item.empty())
        {
            continue;
        }
        const Rect bounds = BoundsOf(m_item);
        if (IsHidden(i, bounds, occluders))
        {
            continue;
        }
        Open& call = CallFor(kind, texture, bounds);
        call.vertices.insert(call.vertices.end(), m_item.begin(), m_item.end());
        call.items.push_back(bounds);
        call.bounds = Union(call.bounds, bounds);
    }
    m_geometry.vertices.clear();
    m_geometry.batches.clear();
    for (size_t i = 0; i < m_openCount; ++i)
    {
        const Open& call = m_open[i];
        UiBatch batch = call.batch;
        batch.firstVertex = static_cast<uint32_t>(m_geometry.vertices.size());
        batch.vertexCount = static_cast<uint32_t>(call.vertices.size());
        m_geometry.batches.push_back(batch);
        m_geometry.vertices.insert(m_geometry.vertices.end(), call.vertices.begin(), call.vertices.end());
    }
    return m_geometry;
}

} // namespace sf::render
