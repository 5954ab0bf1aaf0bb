// The kept picture of the UI stands for the start of the list only while that start is the same as when it was
// painted and covers the screen with opaque quads; any change in it, or in the screen's size, paints it again.

#include "engine/render/asset_cache.h"
#include "engine/render/ui_occlusion.h"
#include "engine/render/ui_still_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sf::render
{
namespace
{

using core::Vec2;
using core::Vec4;

// The two 200 by 50 bands of the menu cover exactly this size, so a wider screen or a missing band
// leaves part of it open.
constexpr Vec2 kScreen(200.0f, 100.0f);

UiQuad Flat(const Rect& rect, const Vec4& color = Vec4(0.2f, 0.3f, 0.4f, 1.0f))
{
    UiQuad quad;
    quad.rect = rect;
    quad.color = color;
    return quad;
}

// Place, size and colour are fixed, so two labels differ only in their words.
UiText Label(const std::string& words)
{
    UiText text;
    text.runs.push_back({.text = words, .position = Vec2(20, 20), .sizePx = 16.0f, .color = Vec4(1)});
    return text;
}

/// A menu: a backdrop of two opaque bands, a translucent card, its label, a picture, a lock shade.
struct Menu
{
    // An alpha below 1 keeps the card from counting towards the cover of the screen, so the two
    // bands alone decide that.
    Vec4 cardColor{1.0f, 1.0f, 1.0f, 0.3f};
    std::string label = "Level 1";
    Rect clip{0, 0, 200, 100};
    bool locked = true;
    // Without this band the upper half of the screen is open, and every later item moves down by
    // one index.
    bool topBand = true;

    // With both bands the order is: bands 0 and 1, card 2, label 3, picture 4, lock shade 5. The
    // kept counts expected in the tests are indexes into this order, so adding or moving an item
    // changes them.
    UiDrawList Build(TextureHandle picture) const
    {
        UiDrawList list;
        if (topBand)
        {
            list.AddQuad(Flat({0, 0, 200, 50}));
        }
        list.AddQuad(Flat({0, 50, 200, 50}));
        list.AddQuad(Flat({10, 10, 80, 80}, cardColor));
        list.AddText(Label(label), &clip);
        UiQuad icon = Flat({120, 10, 40, 40}, Vec4(1));
        icon.texture = picture;
        list.AddQuad(icon);
        if (locked)
        {
            list.AddQuad(Flat({10, 10, 80, 80}, Vec4(0, 0, 0, 0.45f)));
        }
        return list;
    }
};

class UiStillLayerTest : public testing::Test
{
  protected:
    // The list is a temporary that is gone after the call. Two frames can therefore match only by
    // what the items contain, not by being the same object.
    UiStillPlan Next(const Menu& menu, Vec2 screen = kScreen)
    {
        return m_layer.Next(menu.Build(m_picture), m_assets, screen);
    }

    // Must stay declared before the picture, whose initialiser creates a texture in it; members
    // are initialised in order of declaration.
    AssetCache m_assets;
    TextureHandle m_picture = m_assets.CreateTexture(Image::Solid(2, 2, Vec4(1)));
    UiStillLayer m_layer;
};

TEST_F(UiStillLayerTest, AListThatStandsStillIsPaintedOnceThenCopied)
{
    const Menu menu;
    EXPECT_EQ(Next(menu), UiStillPlan{}) << "the first frame has nothing to compare with";
    // The second frame equals the first, so all six items are worth keeping, but the picture has
    // yet to be painted. From the third frame on the same plan comes without the repaint.
    EXPECT_EQ(Next(menu), (UiStillPlan{.keptItems = 6, .remake = true}));
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(Next(menu), (UiStillPlan{.keptItems = 6, .remake = false}));
    }
}

// The kept count on the frame of the change is the index of the first item that differs: 2 for the
// card, 3 for the label or its clip. Removing the lock changes none of the five items before it,
// so 5 remain. Each count is at least 2, so the bands still cover the screen.
TEST_F(UiStillLayerTest, AChangeKeepsWhatStandsBeforeItAndPaintsThePictureAgain)
{
    struct Case
    {
        const char* what;
        std::function<void(Menu&)> change;
        size_t kept; ///< The items still kept on the frame of the change.
    };
    const std::vector<Case> cases = {
        {"the card's colour (a highlight)", [](Menu& m) { m.cardColor.w = 0.4f; }, 2},
        {"the label's words (a card's face)", [](Menu& m) { m.label = "Level 2"; }, 3},
        {"the label's clip (a scroll)", [](Menu& m) { m.clip.x = 5.0f; }, 3},
        {"the lock taken away (a level opens)", [](Menu& m) { m.locked = false; }, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new layer forgets the previous case, so each one goes through the same two frames
        // before its change.
        m_layer = UiStillLayer();
        Menu menu;
        (void)Next(menu);
        ASSERT_EQ(Next(menu).keptItems, 6u);
        c.change(menu);
        EXPECT_EQ(Next(menu), (UiStillPlan{.keptItems = c.kept, .remake = true}));
        // Five when the lock was taken away, otherwise six, hence the count from a freshly built
        // list instead of a constant.
        const size_t total = menu.Build(m_picture).GetItems().size();
        EXPECT_EQ(Next(menu).keptItems, total) << "what stands again is kept";
        EXPECT_EQ(Next(menu), (UiStillPlan{.keptItems = total, .remake = false}));
    }
}

TEST_F(UiStillLayerTest, NewPixelsOfAKeptPictureMakeItAgain)
{
    const Menu menu;
    (void)Next(menu);
    ASSERT_EQ(Next(menu).keptItems, 6u);
    ASSERT_TRUE(m_assets.UpdateTexture(m_picture, Image::Solid(2, 2, Vec4(0, 1, 0, 1))));
    // The list is the same as before, handle included, so the difference can only come from the
    // asset cache. The picture is item 4, which leaves the four items before it.
    EXPECT_EQ(Next(menu), (UiStillPlan{.keptItems = 4, .remake = true}));
}

TEST_F(UiStillLayerTest, ANewScreenSizeStartsAgain)
{
    const Menu menu;
    (void)Next(menu);
    ASSERT_EQ(Next(menu).keptItems, 6u);
    const Vec2 wider(300.0f, 100.0f);
    // The bands no longer reach across: nothing covers the screen, so nothing is kept.
    EXPECT_EQ(Next(menu, wider), UiStillPlan{});
    EXPECT_EQ(Next(menu, wider), UiStillPlan{});
    // The list has not changed at all, yet nothing is kept: frames of different screen sizes are
    // not compared, even when the size is one seen earlier.
    EXPECT_EQ(Next(menu), UiStillPlan{}) << "back to the first size: compared afresh";
    EXPECT_EQ(Next(menu), (UiStillPlan{.keptItems = 6, .remake = true}));
}

TEST_F(UiStillLayerTest, NothingIsKeptWhereTheViewUnderTheInterfaceShows)
{
    Menu open;
    open.topBand = false;
    (void)Next(open);
    EXPECT_EQ(Next(open), UiStillPlan{}) << "half the screen shows what is drawn before the list";
    const Menu menu;
    (void)Next(menu);
    ASSERT_EQ(Next(menu).keptItems, 6u);
    Menu backdropChanged;
    backdropChanged.topBand = false;
    // The list now starts with the lower band where the upper one was, so it differs at item 0 and
    // no unchanged start remains.
    EXPECT_EQ(Next(backdropChanged), UiStillPlan{}) << "fewer items than cover the screen stand still";
}

// The answer is a count, one more than the index of the item that completes the cover: item 2
// gives 3, and quarters ending at item 7 give 8. The small quad at item 4 adds nothing, since the
// bands were complete at item 1. A gap half a pixel wide is enough for no answer.
TEST(UiCover, CountsTheItemsWhoseOpaqueQuadsFirstCoverTheScreen)
{
    const Rect screen{0, 0, 100, 100};
    struct Case
    {
        const char* what;
        std::vector<UiOccluder> occluders;
        std::optional<size_t> items;
    };
    const std::vector<Case> cases = {
        {"one quad over all", {{2, {-5, -5, 110, 110}}}, 3},
        {"bands top to bottom", {{0, {0, 0, 100, 50}}, {1, {0, 50, 100, 50}}, {4, {0, 0, 10, 10}}}, 2},
        {"a sliver left", {{0, {0, 0, 100, 50}}, {1, {0, 50, 99.5f, 50}}}, std::nullopt},
        {"quarters in any order",
         {{0, {50, 50, 50, 50}}, {3, {0, 0, 50, 50}}, {5, {50, 0, 50, 50}}, {7, {0, 50, 50, 50}}},
         8},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ItemsToCover(screen, c.occluders), c.items) << c.what;
    }
}

} // namespace
} // namespace sf::render
