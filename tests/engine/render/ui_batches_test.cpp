// The UI's draw list cut into draw calls: flat quads, text and each picture gather into a call of each kind however
// they alternate, no item is drawn before one it overlaps that comes earlier in the list, and clip rectangles cut
// the triangles themselves.

#include "engine/render/asset_cache.h"
#include "engine/render/ui_batches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sf::render
{
namespace
{

using core::Vec2;
using core::Vec4;

/// Every glyph a 10 x 12 box advancing 11 px, at a uv that tells the face apart; a blank for spaces.
class BoxGlyphs final : public UiGlyphSource
{
  public:
    const UiGlyph& GetGlyph(char32_t codepoint, float, bool bold, bool) override
    {
        ++requests;
        m_glyph = codepoint == U' ' ? UiGlyph{.advance = 11.0f, .offset = Vec2(0), .size = Vec2(0), .uv = {}}
                                    : UiGlyph{.advance = 11.0f,
                                              .offset = Vec2(1, 2),
                                              .size = Vec2(10, 12),
                                              .uv = {bold ? 0.5f : 0.25f, 0.25f, 0.125f, 0.125f}};
        return m_glyph;
    }
    int requests = 0;

  private:
    UiGlyph m_glyph;
};

float Area(std::span<const UiVertex> v)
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

class UiBatches : public testing::Test
{
  protected:
    TextureHandle Picture(const Vec4& color)
    {
        return m_assets.CreateTexture(Image::Solid(4, 4, color), {.smooth = false});
    }
    void AddQuad(const Rect& rect, TextureHandle texture = {}, const Rect* clip = nullptr, float alpha = 1.0f)
    {
        UiQuad quad;
        quad.rect = rect;
        quad.texture = texture;
        quad.color.w = alpha;
        m_list.AddQuad(quad, clip);
    }
    void AddText(const std::string& text, Vec2 at, const Rect* clip = nullptr)
    {
        UiText block;
        block.runs.push_back({.text = text, .position = at, .sizePx = 12.0f, .color = Vec4(1), .bold = true});
        m_list.AddText(block, clip);
    }
    const UiGeometry& Build()
    {
        m_geometry = &m_batcher.Build(m_list, m_assets, m_glyphs);
        return *m_geometry;
    }
    std::span<const UiVertex> Of(const UiBatch& batch) const
    {
        return std::span(m_geometry->vertices).subspan(batch.firstVertex, batch.vertexCount);
    }
    /// The calls' kinds, textures and vertex counts, each call starting where the one before ended.
    void ExpectCalls(const std::vector<UiBatch>& expected) const
    {
        ASSERT_EQ(m_geometry->batches.size(), expected.size());
        uint32_t next = 0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            const UiBatch& b = m_geometry->batches[i];
            EXPECT_EQ(b.kind, expected[i].kind);
            EXPECT_EQ(b.texture, expected[i].texture);
            EXPECT_EQ(b.firstVertex, next);
            EXPECT_EQ(b.vertexCount, expected[i].vertexCount);
            next += b.vertexCount;
        }
        EXPECT_EQ(next, m_geometry->vertices.size());
    }

    AssetCache m_assets;
    BoxGlyphs m_glyphs;
    UiDrawList m_list;
    UiBatcher m_batcher;
    const UiGeometry* m_geometry = nullptr;
};

TEST_F(UiBatches, ButtonsAndTheirLabelsTakeOneCallOfEachKind)
{
    AddQuad({0, 0, 100, 40});
    AddText("Go", Vec2(20, 12));
    AddQuad({10, 50, 80, 20});
    AddText("Back", Vec2(20, 52));
    AddQuad({0, 80, 100, 2});
    Build();
    // Three quads and six glyphs, two triangles each.
    ExpectCalls(
        {{.kind = UiBatchKind::Flat, .vertexCount = 3 * 6}, {.kind = UiBatchKind::Glyphs, .vertexCount = 6 * 6}});
    const std::span<const UiVertex> flat = Of(m_geometry->batches[0]);
    EXPECT_EQ(flat[0].position, Vec2(0, 0)) << "in list order within the call";
    EXPECT_EQ(flat[6].position, Vec2(10, 50));
    EXPECT_EQ(flat[12].position, Vec2(0, 80));
    const std::span<const UiVertex> glyphs = Of(m_geometry->batches[1]);
    EXPECT_EQ(glyphs[0].position, Vec2(21, 14));
    EXPECT_EQ(glyphs[0].uv, Vec2(0.5f, 0.25f)) << "a glyph samples its own spot of the atlas";
}

TEST_F(UiBatches, AnItemNeverGoesUnderOneBeforeItThatItOverlaps)
{
    const TextureHandle red = Picture(Vec4(1, 0, 0, 1));
    const TextureHandle green = Picture(Vec4(0, 1, 0, 1));
    AddQuad({0, 0, 50, 50}, red);
    AddText("A", Vec2(0, 0));
    AddQuad({10, 10, 50, 50}, green);
    AddQuad({20, 20, 50, 50});
    AddQuad({30, 30, 50, 50}, red);
    AddQuad({200, 0, 10, 10}, red);             // overlaps nothing: joins the first red call
    AddQuad({0, 0, 50, 50}, {}, nullptr, 0.5f); // over the second red: a flat call after it, not the earlier one
    Build();
    // Merging the two overlapping reds would draw the later one under the green.
    ExpectCalls({{.kind = UiBatchKind::Picture, .texture = red, .vertexCount = 12},
                 {.kind = UiBatchKind::Glyphs, .vertexCount = 6},
                 {.kind = UiBatchKind::Picture, .texture = green, .vertexCount = 6},
                 {.kind = UiBatchKind::Flat, .vertexCount = 6},
                 {.kind = UiBatchKind::Picture, .texture = red, .vertexCount = 6},
                 {.kind = UiBatchKind::Flat, .vertexCount = 6}});
    EXPECT_EQ(Of(m_geometry->batches[0])[6].position, Vec2(200, 0));
    EXPECT_EQ(Of(m_geometry->batches[4]).front().position, Vec2(30, 30));
    EXPECT_EQ(Of(m_geometry->batches[4]).front().uv, Vec2(0, 0)) << "a picture samples all of its texture";
}

TEST_F(UiBatches, APictureMissingFromTheCacheDrawsFlat)
{
    const TextureHandle gone = Picture(Vec4(1));
    ASSERT_TRUE(m_assets.DestroyTexture(gone));
    AddQuad({0, 0, 10, 10});
    AddQuad({20, 0, 10, 10}, gone);
    Build();
    ExpectCalls({{.kind = UiBatchKind::Flat, .vertexCount = 12}});
}

TEST_F(UiBatches, ClipRectanglesCutTrianglesWithoutACall)
{
    const TextureHandle picture = Picture(Vec4(1));
    const Rect view{0, 0, 100, 50};
    const Rect other{0, 0, 30, 30};
    AddQuad({50, 25, 100, 50}, picture, &view);  // a quarter of it inside
    AddQuad({200, 200, 10, 10}, picture, &view); // wholly outside
    AddText("Hi", Vec2(95, 10), &view);          // the first glyph cut, the second gone
    AddQuad({10, 10, 20, 20}, {}, &other);       // wholly inside another clip
    const UiGeometry& g = Build();
    ASSERT_EQ(g.batches.size(), 3u) << "the picture, the glyph, the flat quad";
    for (const UiVertex& v : g.vertices)
    {
        EXPECT_TRUE(v.position.x >= view.x - 1e-4f && v.position.x <= view.Right() + 1e-4f &&
                    v.position.y >= view.y - 1e-4f && v.position.y <= view.Bottom() + 1e-4f)
            << v.position.x << ", " << v.position.y;
    }
    EXPECT_NEAR(Area(g.vertices), 50.0f * 25.0f + 4.0f * 12.0f + 20.0f * 20.0f, 1e-2f);
    // The picture's texture coordinates follow the cut: its visible corner is its middle.
    bool middle = false;
    for (const UiVertex& v : Of(g.batches[0]))
    {
        if (v.position == Vec2(50, 25))
        {
            EXPECT_NEAR(v.uv.x, 0.0f, 1e-5f);
        }
        if (std::abs(v.position.x - 100.0f) < 1e-4f && std::abs(v.position.y - 50.0f) < 1e-4f)
        {
            EXPECT_NEAR(v.uv.x, 0.5f, 1e-5f);
            EXPECT_NEAR(v.uv.y, 0.5f, 1e-5f);
            middle = true;
        }
    }
    EXPECT_TRUE(middle);
}

TEST_F(UiBatches, AListThatDrawsNothingHasNoCall)
{
    const Rect nowhere{500, 500, 10, 10};
    AddQuad({0, 0, 0, 10});
    AddQuad({0, 0, 10, 10}, Picture(Vec4(1)), nullptr, 0.0f); // clear: blends to nothing
    AddText("   ", Vec2(0));
    UiText clear;
    clear.runs.push_back({.text = "Hidden", .position = Vec2(0), .sizePx = 12.0f, .color = Vec4(1, 1, 1, 0)});
    m_list.AddText(clear);
    AddQuad({0, 0, 10, 10}, Picture(Vec4(1)), &nowhere);
    EXPECT_TRUE(Build().batches.empty());
    EXPECT_TRUE(m_geometry->vertices.empty());
}

TEST(NextCodepoint, DecodesUtf8AndReplacesMalformedBytes)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97\xFF\xC3";
    std::vector<char32_t> decoded;
    size_t i = 0;
    while (i < text.size())
    {
        decoded.push_back(NextCodepoint(text, &i));
    }
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'A', U'\u00E9', U'\u20AC', U'\U0001F697', U'\uFFFD', U'\uFFFD'}));
}

} // namespace
} // namespace sf::render
