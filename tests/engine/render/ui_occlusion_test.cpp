// What a later opaque flat quad hides is left out of the UI's triangles: items wholly under one are dropped, flat
// quads partly under one keep only what shows, and nothing translucent, textured or earlier hides anything.

#include "engine/render/asset_cache.h"
#include "engine/render/ui_batches.h"
#include "engine/render/ui_occlusion.h"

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

// Overlapping rectangles are counted twice here, so a matching sum proves exact coverage only
// together with the pairwise overlap check in the table test.
float Area(const std::vector<Rect>& rects)
{
    float area = 0.0f;
    for (const Rect& r : rects)
    {
        area += r.width * r.height;
    }
    return area;
}

// Both sides must be positive, so rectangles that merely share an edge do not overlap. The row
// with a quad at x = 100 beside one that ends at 100 relies on this.
bool Overlap(const Rect& a, const Rect& b)
{
    return a.Intersect(b).width > 0.0f && a.Intersect(b).height > 0.0f;
}

// Gives every character the same metrics, so the batching test needs no font. The size is not
// zero, which lets each character produce a quad that can be counted. The reference points at a
// member and is valid only as long as this object.
class NoGlyphs final : public UiGlyphSource
{
  public:
    const UiGlyph& GetGlyph(char32_t, float, bool, bool) override { return m_glyph; }

  private:
    UiGlyph m_glyph{.advance = 10.0f, .offset = Vec2(0), .size = Vec2(8, 10), .uv = {}};
};

// With no texture and no fill polygon set, alpha alone decides whether the quad can hide anything.
// The default of 1 makes it opaque.
UiQuad Flat(const Rect& rect, float alpha = 1.0f)
{
    UiQuad quad;
    quad.rect = rect;
    quad.color = Vec4(0.2f, 0.3f, 0.4f, alpha);
    return quad;
}

// Items 1 to 3 cover the same area as item 0 and each breaks one condition: opaque, untextured,
// whole rectangle. Their absence from the result shows that each condition is tested by itself.
TEST(UiOcclusion, OnlyLaterOpaqueFlatRectanglesHide)
{
    AssetCache assets;
    const TextureHandle picture = assets.CreateTexture(Image::Solid(2, 2, Vec4(1)));
    UiDrawList list;
    const Rect clip{0, 0, 50, 50};
    list.AddQuad(Flat({0, 0, 100, 100}));
    list.AddQuad(Flat({0, 0, 100, 100}, 0.5f)); // translucent
    UiQuad textured = Flat({0, 0, 100, 100});
    textured.texture = picture;
    list.AddQuad(textured);
    UiQuad filled = Flat({0, 0, 100, 100});
    filled.fillPolygon = {Vec2(0), Vec2(1, 0), Vec2(1)};
    list.AddQuad(filled);
    list.AddQuad(Flat({10, 10, 100, 100}), &clip); // hides its clipped part only
    const std::vector<UiOccluder> occluders = FindOccluders(list, assets);
    ASSERT_EQ(occluders.size(), 2u);
    // The item number is the position in the draw list, not in the occluder list. It has to be,
    // because hiding is decided by comparing it with the number of the item asked about.
    EXPECT_EQ(occluders[0].item, 0u);
    EXPECT_EQ(occluders[1].item, 4u);
    // The clip ends at 50 on both axes and the quad starts at 10, so 50 - 10 = 40 is left each
    // way.
    EXPECT_EQ(occluders[1].rect, (Rect{10, 10, 40, 40}));

    EXPECT_TRUE(IsHidden(1, {20, 20, 10, 10}, occluders));
    EXPECT_FALSE(IsHidden(4, {20, 20, 10, 10}, occluders)) << "an occluder hides only what comes before it";
    // The rectangle starts at x = 5, left of the occluder's 10. Item 0 does cover it, but it is
    // drawn before item 1 and so does not count.
    EXPECT_FALSE(IsHidden(1, {5, 20, 10, 10}, occluders)) << "partly outside";
}

// Area, containment and the two overlap checks work together: the parts must add up to the right
// size, stay inside the quad, avoid every hole and not repeat each other. The area alone would
// also accept a wrong split whose errors cancel out.
TEST(UiOcclusion, VisiblePartsAreWhatTheLaterQuadsLeaveAndDoNotOverlap)
{
    struct Row
    {
        const char* name;
        std::vector<Rect> later;
        float visibleArea;
    };
    const Rect quad{0, 0, 100, 60};
    // In the edge row the hole spans x from -10 to 40, so it takes 40 by the full height of 60.
    // The overlapping holes share a 10 by 10 corner, which gives 400 + 400 - 100 = 700.
    const std::vector<Row> rows{
        {"nothing over it", {}, 6000.0f},
        {"a hole in the middle", {{20, 20, 30, 10}}, 6000.0f - 300.0f},
        {"over one edge", {{-10, -10, 50, 200}}, 6000.0f - 40.0f * 60.0f},
        {"two holes", {{10, 10, 10, 10}, {50, 30, 20, 20}}, 6000.0f - 100.0f - 400.0f},
        {"overlapping holes", {{10, 10, 20, 20}, {20, 20, 20, 20}}, 6000.0f - 700.0f},
        {"beside it", {{100, 0, 50, 60}}, 6000.0f},
        {"covered whole", {{0, 0, 100, 60}}, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<UiOccluder> occluders;
        for (const Rect& r : row.later)
        {
            // The size is read before the push, so the numbers run from 1 upwards. The quad itself
            // is passed as item 0, which makes every hole a later item.
            occluders.push_back({occluders.size() + 1, r});
        }
        const std::vector<Rect> parts = VisibleParts(0, quad, occluders);
        EXPECT_NEAR(Area(parts), row.visibleArea, 1e-3f);
        for (size_t i = 0; i < parts.size(); ++i)
        {
            // Cutting a part to the quad changes nothing exactly when the part already lies within
            // it.
            EXPECT_EQ(parts[i].Intersect(quad), parts[i]) << "inside the quad";
            for (const Rect& hole : row.later)
            {
                EXPECT_FALSE(Overlap(parts[i], hole)) << "under a later quad";
            }
            for (size_t j = i + 1; j < parts.size(); ++j)
            {
                EXPECT_FALSE(Overlap(parts[i], parts[j])) << "drawn twice";
            }
        }
    }
}

TEST(UiOcclusion, TheBatchingLeavesOutWhatAPanelHides)
{
    AssetCache assets;
    NoGlyphs glyphs;
    UiDrawList list;
    list.AddQuad(Flat({0, 0, 200, 100})); // the backdrop
    UiText hidden;
    hidden.runs.push_back({.text = "AB", .position = Vec2(30, 30), .sizePx = 10.0f, .color = Vec4(1)});
    list.AddText(hidden);                        // under the panel: dropped
    list.AddQuad(Flat({20, 20, 100, 50}, 0.5f)); // translucent: hides nothing
    list.AddQuad(Flat({20, 20, 100, 50}));       // the panel
    // The copy has the same words at the same place as the hidden text, so only its position in
    // the list can explain why one is dropped and the other kept.
    UiText label = hidden;
    list.AddText(label); // on the panel: kept
    UiBatcher batcher;
    const UiGeometry& g = batcher.Build(list, assets, glyphs);
    // The backdrop gives 20000 - 5000 = 15000 and the panel adds 5000, which makes 20000. Had the
    // translucent quad survived under the panel, the sum would be 25000.
    float flatArea = 0.0f;
    size_t glyphVertices = 0;
    for (const UiBatch& batch : g.batches)
    {
        for (uint32_t v = batch.firstVertex; v + 2 < batch.firstVertex + batch.vertexCount; v += 3)
        {
            const Vec2 a = g.vertices[v + 1].position - g.vertices[v].position;
            const Vec2 b = g.vertices[v + 2].position - g.vertices[v].position;
            flatArea += batch.kind == UiBatchKind::Flat ? 0.5f * std::abs(a.x * b.y - a.y * b.x) : 0.0f;
        }
        glyphVertices += batch.kind == UiBatchKind::Glyphs ? batch.vertexCount : 0;
    }
    // The backdrop less the panel, the translucent quad dropped whole under the panel, the panel.
    EXPECT_NEAR(flatArea, 200.0f * 100.0f, 1e-2f);
    EXPECT_EQ(glyphVertices, 2u * 6u) << "only the label's two glyphs";
}

} // namespace
} // namespace sf::render
