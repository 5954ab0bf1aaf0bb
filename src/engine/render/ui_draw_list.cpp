/*
 * Records quads and texts in the order they are added and turns single quads into triangles. The
 * list keeps one ordered array of items that index two arrays stored by type, so the order between
 * quads and texts survives; clip rectangles are stored with the items but not applied here. A quad
 * becomes triangles in one of three ways: nine-slice cells, a plain pair of triangles, or a fan
 * for a partial fill. The triangles are appended to the caller's vector, whose earlier contents
 * stay.
 */
#include "engine/render/ui_draw_list.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace sf::render
{
namespace
{

using core::Vec2;

/// A piece of the quad: screen rectangle and the matching texture rectangle.
struct Cell
{
    Rect rect;
    Rect uv;
};

void EmitCell(const Cell& c, const core::Vec4& color, std::vector<UiVertex>* out)
{
    const UiVertex tl{{c.rect.x, c.rect.y}, {c.uv.x, c.uv.y}, color};
    const UiVertex tr{{c.rect.Right(), c.rect.y}, {c.uv.Right(), c.uv.y}, color};
    const UiVertex br{{c.rect.Right(), c.rect.Bottom()}, {c.uv.Right(), c.uv.Bottom()}, color};
    const UiVertex bl{{c.rect.x, c.rect.Bottom()}, {c.uv.x, c.uv.Bottom()}, color};
    // Two triangles that share the diagonal from top left to bottom right, both wound the same
    // way.
    out->insert(out->end(), {tl, tr, br, tl, br, bl});
}

/// The 3 × 3 cells of a nine-slice panel, borders shrunk evenly when the rectangle is smaller than they are.
std::vector<Cell> NineSlice(const UiQuad& q, Vec2 textureSizePx)
{
    const Rect& r = q.rect;
    const Rect& uv = q.uv;
    // Borders come as left, bottom, right, top; screen rows run from the top.
    const float texLeft = q.border.x;
    const float texBottom = q.border.y;
    const float texRight = q.border.z;
    const float texTop = q.border.w;
    float left = texLeft * q.borderScale;
    float bottom = texBottom * q.borderScale;
    float right = texRight * q.borderScale;
    float top = texTop * q.borderScale;
    // Borders of 12 + 12 pixels in a width of 16 give 16 / 24, so each shrinks to 8 and the middle
    // column vanishes. Without borders the comparison is false for a positive width, so nothing is
    // divided by zero.
    const float fitX = (left + right) > r.width ? r.width / (left + right) : 1.0f;
    const float fitY = (top + bottom) > r.height ? r.height / (top + bottom) : 1.0f;
    left *= fitX;
    right *= fitX;
    top *= fitY;
    bottom *= fitY;
    const std::array<float, 4> xs = {r.x, r.x + left, r.Right() - right, r.Right()};
    const std::array<float, 4> ys = {r.y, r.y + top, r.Bottom() - bottom, r.Bottom()};
    const float du = uv.width / textureSizePx.x;
    const float dv = uv.height / textureSizePx.y;
    // The texture is cut at the borders as they were before scaling and shrinking, so a squeezed
    // corner still shows its whole image.
    const std::array<float, 4> us = {uv.x, uv.x + texLeft * du, uv.Right() - texRight * du, uv.Right()};
    const std::array<float, 4> vs = {uv.y, uv.y + texTop * dv, uv.Bottom() - texBottom * dv, uv.Bottom()};
    std::vector<Cell> cells;
    for (size_t j = 0; j < 3; ++j)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            const Cell c{{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                         {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}};
            // Drops cells without area, such as the column of a border that is 0.
            if (c.rect.width > 0.0f && c.rect.height > 0.0f)
            {
                cells.push_back(c);
            }
        }
    }
    return cells;
}

/// Maps a point of the rect's unit square (y up) to the screen and the texture.
UiVertex UnitToVertex(const UiQuad& q, Vec2 p)
{
    // Both y terms flip, since p runs upwards while the screen and v run down: with a rect at y
    // 100 and height 40, p.y = 0.25 lands at 140 - 10 = 130.
    return UiVertex{Vec2(q.rect.x + p.x * q.rect.width, q.rect.Bottom() - p.y * q.rect.height),
                    Vec2(q.uv.x + p.x * q.uv.width, q.uv.y + (1.0f - p.y) * q.uv.height), q.color};
}

} // namespace

Rect Rect::Intersect(const Rect& other) const
{
    const float left = std::max(x, other.x);
    const float topEdge = std::max(y, other.y);
    const float right = std::min(Right(), other.Right());
    const float bottom = std::min(Bottom(), other.Bottom());
    // Rectangles apart would give a negative size: spans 0..10 and 20..25 give 10 - 20 = -10,
    // raised to 0.
    return {left, topEdge, std::max(right - left, 0.0f), std::max(bottom - topEdge, 0.0f)};
}

void UiDrawList::AddQuad(const UiQuad& quad, const Rect* clip)
{
    // The index is the array's size before the push below, so the item must be added first. The
    // separate flag tells an item without a clip from one whose clip is empty.
    m_items.push_back({Kind::Quad, static_cast<uint32_t>(m_quads.size()), clip != nullptr, clip ? *clip : Rect{}});
    m_quads.push_back(quad);
}

void UiDrawList::AddText(UiText text, const Rect* clip)
{
    m_items.push_back({Kind::Text, static_cast<uint32_t>(m_texts.size()), clip != nullptr, clip ? *clip : Rect{}});
    m_texts.push_back(std::move(text));
}

void UiDrawList::Clear()
{
    m_items.clear();
    m_quads.clear();
    m_texts.clear();
}

void AppendQuadTriangles(const UiQuad& quad, core::Vec2 textureSizePx, std::vector<UiVertex>* outVertices)
{
    if (quad.rect.width <= 0.0f || quad.rect.height <= 0.0f)
    {
        return;
    }
    // NineSlice divides by the texture's size, so a quad with borders but no known size is drawn
    // by the paths below instead.
    const bool sliced = glm::length(quad.border) > 0.0f && textureSizePx.x > 0.0f && textureSizePx.y > 0.0f;
    if (sliced)
    {
        for (const Cell& c : NineSlice(quad, textureSizePx))
        {
            EmitCell(c, quad.color, outVertices);
        }
        return;
    }
    if (quad.fillPolygon.empty())
    {
        EmitCell({quad.rect, quad.uv}, quad.color, outVertices);
        return;
    }
    // The fill is a fan around its first point.
    const std::vector<Vec2>& fan = quad.fillPolygon;
    // A fan of n points gives n - 2 triangles: five points give (0,1,2), (0,2,3) and (0,3,4).
    // Fewer than three give none, and adding to i avoids wrapping an unsigned size below zero.
    for (size_t i = 1; i + 1 < fan.size(); ++i)
    {
        outVertices->push_back(UnitToVertex(quad, fan[0]));
        outVertices->push_back(UnitToVertex(quad, fan[i]));
        outVertices->push_back(UnitToVertex(quad, fan[i + 1]));
    }
}

} // namespace sf::render
