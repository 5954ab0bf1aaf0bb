// The UI's draw list cut into draw calls: text and flat quads share a call, a picture takes one of its own (shared
// by the same picture's quads in a row), nothing is drawn out of list order, and clip rectangles cut the triangles
// themselves.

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
    Vec2 GetSolidUv() const override { return Vec2(0.001f); }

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
    void AddQuad(const Rect& rect, TextureHandle texture = {}, const Rect* clip = nullptr)
    {
        UiQuad quad;
        quad.rect = rect;
        quad.texture = texture;
        m_list.AddQuad(quad, clip);
    }
    void AddText(const std::string& text, Vec2 at, const Rect* clip = nullptr)
    {
        UiText block;
        block.runs.push_back({.text = text, .position = at, .sizePx = 12.0f, .color = Vec4(1), .bold = true});
        m_list.AddText(block, clip);
    }
    std::span<const UiVertex> Of(const UiBatch& batch) const
    {
        return std::span(m_geometry.vertices).subspan(batch.firstVertex, batch.vertexCount);
    }
    UiGeometry Build()
    {
        BuildUiGeometry(m_list, m_assets, m_glyphs, &m_geometry);
        return m_geometry;
    }

    AssetCache m_assets;
    BoxGlyphs m_glyphs;
    UiDrawList m_list;
    UiGeometry m_geometry;
};

TEST_F(UiBatches, TextAndFlatQuadsShareACallHoweverTheyAlternate)
{
    AddQuad({0, 0, 100, 40});
    AddText("Go", Vec2(20, 12));
    AddQuad({10, 50, 80, 20});
    AddText("Back", Vec2(20, 52));
    AddQuad({0, 80, 100, 2});
    const UiGeometry g = Build();
    ASSERT_EQ(g.batches.size(), 1u);
    EXPECT_TRUE(g.batches[0].texture.IsNull()) << "the glyph atlas";
    EXPECT_EQ(g.batches[0].firstVertex, 0u);
    // Three quads and six glyphs, two triangles each, in list order.
    ASSERT_EQ(g.batches[0].vertexCount, (3u + 6u) * 6u);
    ASSERT_EQ(g.vertices.size(), g.batches[0].vertexCount);
    EXPECT_EQ(g.vertices[0].uv, m_glyphs.GetSolidUv()) << "a flat quad samples the covered spot of the atlas";
    EXPECT_EQ(g.vertices[6].uv, Vec2(0.5f, 0.25f)) << "a glyph samples its own spot";
    EXPECT_EQ(g.vertices[6].position, Vec2(21, 14));
    EXPECT_EQ(g.vertices[3 * 6].position, Vec2(10, 50));
}

TEST_F(UiBatches, APictureTakesACallAndTheOrderHolds)
{
    const TextureHandle red = Picture(Vec4(1, 0, 0, 1));
    const TextureHandle green = Picture(Vec4(0, 1, 0, 1));
    AddQuad({0, 0, 50, 50}, red);
    AddQuad({5, 5, 50, 50}, red);
    AddText("A", Vec2(0, 0));
    AddQuad({10, 10, 50, 50}, green);
    AddQuad({20, 20, 50, 50}, red);
    AddQuad({30, 30, 50, 50});
    const UiGeometry g = Build();
    // Red, the atlas, green, red again, the atlas: merging the two reds would draw the last one under the green.
    ASSERT_EQ(g.batches.size(), 5u);
    const std::vector<TextureHandle> textures{red, {}, green, red, {}};
    const std::vector<uint32_t> counts{12, 6, 6, 6, 6};
    uint32_t next = 0;
    for (size_t i = 0; i < g.batches.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.batches[i].texture, textures[i]);
        EXPECT_EQ(g.batches[i].firstVertex, next);
        EXPECT_EQ(g.batches[i].vertexCount, counts[i]);
        next += g.batches[i].vertexCount;
    }
    EXPECT_EQ(next, g.vertices.size());
    EXPECT_EQ(Of(g.batches[3]).front().position, Vec2(20, 20));
    EXPECT_EQ(Of(g.batches[3]).front().uv, Vec2(0, 0)) << "a picture samples all of its texture";
}

TEST_F(UiBatches, APictureMissingFromTheCacheDrawsFlat)
{
    const TextureHandle gone = Picture(Vec4(1));
    ASSERT_TRUE(m_assets.DestroyTexture(gone));
    AddText("A", Vec2(0, 0));
    AddQuad({0, 0, 10, 10}, gone);
    const UiGeometry g = Build();
    ASSERT_EQ(g.batches.size(), 1u);
    EXPECT_TRUE(g.batches[0].texture.IsNull());
    EXPECT_EQ(g.vertices.back().uv, m_glyphs.GetSolidUv());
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
    const UiGeometry g = Build();
    ASSERT_EQ(g.batches.size(), 2u) << "the picture, then the glyph and the flat quad";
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
    AddText("   ", Vec2(0));
    AddQuad({0, 0, 10, 10}, Picture(Vec4(1)), &nowhere);
    EXPECT_TRUE(Build().batches.empty());
    EXPECT_EQ(m_geometry.vertices.size(), 0u);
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
