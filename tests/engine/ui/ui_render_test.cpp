/*
 * Checks what the UI hands to the renderer for a frame. Each test places elements on the fixture's
 * canvas, has them emitted into a fresh draw list, and reads back the items, quads and texts.
 * Items keep the drawing order, while quads and texts are stored in lists of their own, so an
 * index into one is not an index into another. Rects arrive in screen pixels with y down.
 */
#include "ui_fixture.h"

#include "engine/render/asset_cache.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_render.h"

#include <string>

namespace sf::ui
{
namespace
{

TEST_F(UiTest, EmitterHandsQuadsTextsAndClipsToTheRenderer)
{
    ui.SetScreenSize({1920.0f, 1080.0f});
    render::AssetCache assets;
    // The sprite's name is the key that links an image to its texture, so this texture must be
    // registered as "panel" before the list is emitted.
    const render::TextureHandle panelTexture =
        assets.CreateTexture(render::Image::Solid(32, 32, core::Vec4(1.0f)), {}, "panel");

    Image& panel = CreateImage(*canvas, "Panel", At(0, 0, 400, 300), {.name = "panel", .borderPx = {8, 8, 8, 8}});
    panel.SetType(ImageType::Sliced);
    // No texture is registered under this name, which exercises the fallback to a plain coloured
    // quad.
    Image& bar = CreateImage(*canvas, "Bar", At(0, 400, 200, 20), {.name = "unknown"});
    bar.SetType(ImageType::Filled);
    bar.SetFillAmount(0.25f);
    ScrollView& view = CreateScrollView(*canvas, "View", At(500, 0, 200, 200), 400.0f);
    CreateText(view.GetContent()->GetGameObject(), "Line", Stretch(), {.text = "<b>hi</b>"});

    render::UiDrawList list;
    EmitDrawList(ui, assets, &list);
    // Two images, the scroll view's own background quad and the text make four items, three of
    // them quads.
    ASSERT_EQ(list.GetItems().size(), 4u);
    ASSERT_EQ(list.GetQuads().size(), 3u);
    const render::UiQuad& sliced = list.GetQuads()[0];
    EXPECT_EQ(sliced.texture, panelTexture);
    EXPECT_EQ(sliced.border, core::Vec4(8.0f));
    // The border stays at the sprite's own 8 pixels, and the 1.5 canvas scale is carried
    // separately for the renderer to apply.
    EXPECT_FLOAT_EQ(sliced.borderScale, 1.5f);
    EXPECT_TRUE(sliced.fillPolygon.empty());
    EXPECT_EQ(sliced.rect, (render::Rect{0.0f, 1080.0f - 450.0f, 600.0f, 450.0f}));

    const render::UiQuad& filled = list.GetQuads()[1];
    EXPECT_TRUE(filled.texture.IsNull()) << "an unknown sprite draws as its colour";
    ASSERT_EQ(filled.fillPolygon.size(), 4u);
    // Polygon points are fractions of the rect, not pixels, so a quarter fill puts this corner at
    // 0.25 whatever the bar's width.
    EXPECT_FLOAT_EQ(filled.fillPolygon[1].x, 0.25f);

    const render::UiDrawList::Item& textItem = list.GetItems()[3];
    EXPECT_EQ(textItem.kind, render::UiDrawList::Kind::Text);
    EXPECT_TRUE(textItem.clipped);
    // The clip is the scroll view's 200 x 200 viewport at 1.5 scale, not the 400 unit content that
    // holds the text.
    EXPECT_EQ(textItem.clip, (render::Rect{750.0f, 1080.0f - 300.0f, 300.0f, 300.0f}));
    ASSERT_EQ(list.GetTexts().size(), 1u);
    ASSERT_EQ(list.GetTexts()[0].runs.size(), 1u);
    EXPECT_TRUE(list.GetTexts()[0].runs[0].bold);
    // The default font size of 14 units becomes 21 pixels.
    EXPECT_FLOAT_EQ(list.GetTexts()[0].runs[0].sizePx, 21.0f);
}

// A text with a plate has a flat see-through quad drawn right before it, around its lines; none without words or
// without a plate colour.
TEST_F(UiTest, APlatedTextHasItsPlateDrawnJustBeforeIt)
{
    ui.SetScreenSize({1280.0f, 720.0f});
    render::AssetCache assets;
    struct Case
    {
        const char* words;
        float plateAlpha;
        bool plated;
    };
    const Case cases[] = {{"5", 0.55f, true}, {"drive W/S", 0.4f, true}, {"", 0.55f, false}, {"5", 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.words) + " at " + std::to_string(c.plateAlpha));
        Text& label = CreateText(*canvas, "Label", At(100, 100, 200, 40), {.text = c.words, .fontSize = 18.0f});
        label.SetPlate({0.0f, 0.0f, 0.0f, c.plateAlpha});
        render::UiDrawList list;
        EmitDrawList(ui, assets, &list);
        // A text with no words still gives its own item, so a case without a plate counts one
        // item, not zero.
        ASSERT_EQ(list.GetItems().size(), c.plated ? 2u : 1u);
        if (c.plated)
        {
            const render::UiQuad& plate = list.GetQuads()[0];
            EXPECT_EQ(list.GetItems()[0].kind, render::UiDrawList::Kind::Quad);
            EXPECT_EQ(plate.color, core::Vec4(0.0f, 0.0f, 0.0f, c.plateAlpha));
            EXPECT_TRUE(plate.texture.IsNull());
            const render::UiTextRun& run = list.GetTexts()[0].runs[0];
            EXPECT_LT(plate.rect.x, run.position.x);
            // The half pixel of slack lets the plate's top coincide with the top of the run.
            EXPECT_LT(plate.rect.y, run.position.y + 0.5f);
            EXPECT_GT(plate.rect.Right(), run.position.x + 8.0f);
            EXPECT_LT(plate.rect.width, 200.0f) << "fitted to the words, not the label's box";
        }
        // The cases share one canvas, so the label is hidden before the next one; otherwise its
        // items would add to the next count.
        label.GetGameObject().SetActive(false);
    }
}

} // namespace
} // namespace sf::ui
