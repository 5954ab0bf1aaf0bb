#include "engine/render/ui_draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sf::render
{
namespace
{

using core::Vec2;

float Area(const std::vector<UiVertex>& v)
{
    float area = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
    {
        const Vec2 a = v[i + 1].position - v[i].position;
        const Vec2 b = v[i + 2].position - v[i].position;
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

TEST(UiDrawList, FillPolygonMapsUnitSquareYUpOntoTheRect)
{
    // The left half of the image, as the UI's horizontal fill at 0.5 gives it.
    UiQuad quad;
    quad.rect = {100, 50, 200, 40};
    quad.fillPolygon = {Vec2(0, 0), Vec2(0.5f, 0), Vec2(0.5f, 1), Vec2(0, 1)};
    std::vector<UiVertex> v;
    AppendQuadTriangles(quad, Vec2(0), &v);
    EXPECT_NEAR(Area(v), 200.0f * 40.0f * 0.5f, 1e-3f);
    for (const UiVertex& vx : v)
    {
        EXPECT_LE(vx.position.x, 200.0f + 1e-4f);
        EXPECT_NEAR(vx.uv.x, (vx.position.x - 100.0f) / 200.0f, 1e-5f);
    }
    // y up in the unit square: its bottom edge (0) is the rect's bottom on the screen, which is v = 1.
    quad.fillPolygon = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 0.25f), Vec2(0, 0.25f)};
    v.clear();
    AppendQuadTriangles(quad, Vec2(0), &v);
    for (const UiVertex& vx : v)
    {
        EXPECT_GE(vx.position.y, 90.0f - 10.0f - 1e-4f);
        EXPECT_GE(vx.uv.y, 0.75f - 1e-5f);
    }
}

TEST(UiDrawList, NineSliceKeepsBorderSizesAndCoversTheRect)
{
    UiQuad quad;
    quad.rect = {0, 0, 300, 100};
    quad.border = core::Vec4(10, 20, 30, 40); // left, bottom, right, top
    std::vector<UiVertex> v;
    AppendQuadTriangles(quad, Vec2(100, 100), &v);
    ASSERT_EQ(v.size(), 9u * 6u);
    EXPECT_NEAR(Area(v), 300.0f * 100.0f, 1e-2f);
    // The top-left cell is left × top pixels and maps to the texture's top-left border.
    const UiVertex& topLeftCellEnd = v[2]; // bottom-right corner of the first cell
    EXPECT_NEAR(topLeftCellEnd.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(topLeftCellEnd.position.y, 40.0f, 1e-4f);
    EXPECT_NEAR(topLeftCellEnd.uv.x, 0.1f, 1e-5f);
    EXPECT_NEAR(topLeftCellEnd.uv.y, 0.4f, 1e-5f);

    // Borders larger than the rect shrink evenly instead of overlapping.
    quad.rect = {0, 0, 20, 30};
    v.clear();
    AppendQuadTriangles(quad, Vec2(100, 100), &v);
    EXPECT_NEAR(Area(v), 20.0f * 30.0f, 1e-2f);
}

TEST(UiDrawList, ItemsKeepOrderKindAndClip)
{
    UiDrawList list;
    const Rect clip{10, 10, 50, 50};
    UiQuad quad;
    quad.rect = {0, 0, 5, 5};
    list.AddQuad(quad);
    UiText text;
    text.runs.push_back(
        UiTextRun{.text = "Go", .position = Vec2(0), .sizePx = 14.0f, .color = core::Vec4(1), .bold = false});
    list.AddText(text, &clip);
    quad.rect = {1, 1, 5, 5};
    list.AddQuad(quad);
    ASSERT_EQ(list.GetItems().size(), 3u);
    EXPECT_EQ(list.GetItems()[1].kind, UiDrawList::Kind::Text);
    EXPECT_TRUE(list.GetItems()[1].clipped);
    EXPECT_EQ(list.GetItems()[1].clip, clip);
    EXPECT_EQ(list.GetItems()[2].index, 1u);
    EXPECT_EQ(list.GetQuads()[list.GetItems()[2].index].rect.x, 1.0f);
    EXPECT_EQ((Rect{0, 0, 10, 10}.Intersect(Rect{5, 8, 10, 10})), (Rect{5, 8, 5, 2}));
    EXPECT_EQ((Rect{0, 0, 10, 10}.Intersect(Rect{20, 20, 1, 1})).width, 0.0f);
}

} // namespace
} // namespace sf::render
