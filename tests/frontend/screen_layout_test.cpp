// Every front-end screen and the city's HUD laid out at the window sizes players use, from 4:3 to 1440p: no button
// leaves the screen, no label that must stay on one line overflows its box, the backdrop covers the whole window,
// and the screen title stays clear of the Back button. Text is measured with the headless stand-in metrics, which
// are a little wider than the game's font, so a pass here leaves room in the window.

#include "frontend_game.h"

#include "engine/core/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "platform/virtual_joystick.h"
#include "scenes/binding_hint.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sf::frontend::test
{
namespace
{

struct WindowSize
{
    int width;
    int height;
};
constexpr WindowSize kSizes[] = {{800, 600}, {1024, 768}, {1366, 768}, {1920, 1080}, {2560, 1440}};

struct ScreenCase
{
    const char* scene;
    /// Where its backdrop's bands are ("" when the screen draws a 3D view instead).
    const char* backdrop;
};
constexpr ScreenCase kScreens[] = {
    {"Splash", ""},        {"MainMenu3", "Canvas"}, {"vehicleSelection", ""}, {"LevelSelection", "Background"},
    {"Levels1", "Canvas"}, {"Levels2", "Canvas"},   {"Levels3", "Canvas"},    {"Levels4", "Canvas"},
    {"The City 1", ""},
};

constexpr float kTolerancePx = 0.5f;

ui::Rect ScreenRectOf(const core::GameObject& object)
{
    return object.GetComponent<ui::RectTransform>()->GetScreenRect();
}

bool Apart(const ui::Rect& a, const ui::Rect& b)
{
    return a.x >= b.x + b.width - kTolerancePx || a.x + a.width <= b.x + kTolerancePx ||
           a.y >= b.y + b.height - kTolerancePx || a.y + a.height <= b.y + kTolerancePx;
}

bool InsideScrollView(core::GameObject& object)
{
    for (core::Transform* t = object.GetTransform().GetParent(); t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObject().GetComponent<ui::ScrollView>() != nullptr)
        {
            return true;
        }
    }
    return false;
}

class ScreenLayout : public testing::Test
{
  protected:
    void SetUp() override { ResetStatics(); }
    void TearDown() override { ResetStatics(); }

    /// The screen as the player first sees it at that size (the city with its HUD up).
    void Open(Game& game, const ScreenCase& screen, const WindowSize& size)
    {
        ui::FindUiSystem(game.engine)->SetScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
        game.Prefs().SetInt("LevelOpen", 4);
        game.Load(screen.scene);
        game.Frames(2);
        game.CloseAdvert();
        if (std::string(screen.scene) == "The City 1")
        {
            game.Press("GameDialogs_KR41.PlayGame");
            game.Frames(1);
            game.Press("startmission_KR41.StartMission");
        }
        game.Frames(2);
    }

    sf::test::TempFolder folder;
    PlayerFiles files{folder.Path()};
};

TEST_F(ScreenLayout, EveryScreenFitsEveryWindowShape)
{
    for (const WindowSize& size : kSizes)
    {
        for (const ScreenCase& screen : kScreens)
        {
            SCOPED_TRACE(std::string(screen.scene) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            ResetStatics();
            Game game(files);
            Open(game, screen, size);
            const ui::Rect window{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};

            for (const ui::ButtonInfo& info : ui::ListButtons(game.engine))
            {
                core::GameObject& object = info.button->GetGameObject();
                if (InsideScrollView(object))
                {
                    continue; // a scrolled row may run past the edge; its scrollbar says so
                }
                const ui::Rect rect = ScreenRectOf(object);
                EXPECT_TRUE(rect.x >= -kTolerancePx && rect.y >= -kTolerancePx &&
                            rect.x + rect.width <= window.width + kTolerancePx &&
                            rect.y + rect.height <= window.height + kTolerancePx)
                    << info.path << " leaves the window";
            }

            const ui::TextMetrics& metrics = ui::FindUiSystem(game.engine)->GetTextMetrics();
            for (const ui::TextInfo& info : ui::ListTexts(game.engine))
            {
                const ui::Text& text = *info.text;
                if (text.GetWrap() || InsideScrollView(text.GetGameObject()))
                {
                    continue;
                }
                const ui::Rect rect = ScreenRectOf(text.GetGameObject());
                const float scale =
                    text.GetGameObject().GetComponent<ui::RectTransform>()->GetCanvas()->GetScaleFactor();
                const ui::TextLayout layout = text.LayoutInRect(rect, scale, metrics);
                // One line, or the lines the label writes itself ("NEW\nMISSIONS").
                const int lines = 1 + static_cast<int>(std::count(info.value.begin(), info.value.end(), '\n'));
                EXPECT_EQ(layout.lineCount, lines) << info.path;
                EXPECT_LE(layout.size.x, rect.width + 1.0f) << info.path << " \"" << info.value << "\" overflows";
            }

            if (*screen.backdrop != '\0')
            {
                // The bands meet the top and the bottom edge: no uncovered strip on any shape.
                const std::string bands = std::string(screen.backdrop) + "/Band";
                const ui::Rect top = ScreenRectOf(game.Object(bands + "0"));
                const ui::Rect bottom = ScreenRectOf(game.Object(bands + "7"));
                EXPECT_LE(top.y, kTolerancePx);
                EXPECT_GE(bottom.y + bottom.height, window.height - kTolerancePx);
            }

            core::GameObject* title = game.engine.GetActiveScene().FindByPath("Canvas/Title");
            core::GameObject* back = game.engine.GetActiveScene().FindByPath("Canvas/Back");
            if (title != nullptr && back != nullptr)
            {
                const ui::Text& text = *title->GetComponent<ui::Text>();
                const ui::Rect box = ScreenRectOf(*title);
                const float scale = title->GetComponent<ui::RectTransform>()->GetCanvas()->GetScaleFactor();
                const float halfWidth = text.LayoutInRect(box, scale, metrics).size.x * 0.5f;
                const ui::Rect button = ScreenRectOf(*back);
                EXPECT_GT(box.Center().x - halfWidth, button.x + button.width) << "the title runs into Back";
            }
        }
    }
}

// The page and screenshot notice shows near the top edge and leaves every screen's buttons free.
TEST_F(ScreenLayout, TheNoticeCoversNoButton)
{
    for (const WindowSize& size : kSizes)
    {
        for (const ScreenCase& screen : kScreens)
        {
            SCOPED_TRACE(std::string(screen.scene) + " at " + std::to_string(size.width));
            ResetStatics();
            Game game(files);
            Open(game, screen, size);
            game.engine.GetSettings().SetString(platform::kSettingRatingUrl, "ftp://refused");
            (void)game.pages->Open(platform::WebPage::Rating);
            game.Frames(1);
            core::GameObject* box = game.engine.GetPersistentScene().FindByPath("WebNotice/Box");
            ASSERT_NE(box, nullptr);
            const ui::Rect notice = ScreenRectOf(*box);
            for (const ui::ButtonInfo& info : ui::ListButtons(game.engine))
            {
                EXPECT_TRUE(Apart(ScreenRectOf(info.button->GetGameObject()), notice))
                    << info.path << " is under the notice";
            }
        }
    }
}

// The city's on-screen controls (the stick, the form, fly and weapon buttons, pause) never lie on one another, on
// any window shape: a thumb on one must not press another.
TEST_F(ScreenLayout, TheCitysControlsStayApartOnEveryWindowShape)
{
    for (const WindowSize& size : kSizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ResetStatics();
        Game game(files);
        Open(game, kScreens[std::size(kScreens) - 1], size); // the city
        std::vector<std::pair<std::string, ui::Rect>> controls;
        for (const ui::ButtonInfo& info : ui::ListButtons(game.engine))
        {
            controls.emplace_back(info.path, ScreenRectOf(info.button->GetGameObject()));
        }
        game.engine.GetActiveScene().ForEachObject(
            [&](core::GameObject& object)
            {
                if (object.GetComponent<platform::VirtualJoystick>() != nullptr)
                {
                    controls.emplace_back(object.GetName(), ScreenRectOf(object));
                }
                return true;
            },
            false); // the sticks of the other forms wait switched off
        ASSERT_GE(controls.size(), 8U);
        for (size_t i = 0; i < controls.size(); ++i)
        {
            for (size_t j = i + 1; j < controls.size(); ++j)
            {
                EXPECT_TRUE(Apart(controls[i].second, controls[j].second))
                    << controls[i].first << " lies on " << controls[j].first;
            }
        }
    }
}

// The city's key hints (the form buttons' "1" to "5", the fire buttons' keys, the sticks' lines) each have a dark
// see-through plate drawn right behind them, only their shadow between, around all of their lines and on screen.
TEST_F(ScreenLayout, EveryKeyHintOfTheCityHasItsPlateBehindItOnScreen)
{
    // The words without the spaces, which a line break takes.
    const auto letters = [](std::string words)
    {
        std::erase(words, ' ');
        return words;
    };
    const auto joined = [&](const std::vector<ui::PlacedRun>& runs)
    {
        std::string words;
        for (const ui::PlacedRun& run : runs)
        {
            words += run.text;
        }
        return letters(words);
    };
    for (const WindowSize& size : kSizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ResetStatics();
        Game game(files);
        Open(game, kScreens[std::size(kScreens) - 1], size);
        std::vector<std::string> hints;
        game.engine.GetActiveScene().ForEachObject(
            [&](core::GameObject& object)
            {
                if (object.GetComponent<scenes::BindingHint>() != nullptr)
                {
                    hints.push_back(letters(object.GetComponent<ui::Text>()->GetPlainText()));
                }
                return true;
            },
            false); // the hints of the other forms' sticks wait switched off
        ASSERT_GE(hints.size(), 8U) << "five form buttons, two fire buttons, the stick and more";
        const std::vector<ui::UiDrawItem> items = ui::FindUiSystem(game.engine)->BuildDrawList();
        const ui::Rect screen{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};
        for (const std::string& hint : hints)
        {
            SCOPED_TRACE(hint);
            ASSERT_FALSE(hint.empty());
            // The label is the last item with its words; its shadow comes right before it, the plate before that.
            const auto label =
                std::find_if(items.rbegin(), items.rend(),
                             [&](const ui::UiDrawItem& item)
                             { return item.kind == ui::UiDrawItem::Kind::Text && joined(item.runs) == hint; });
            ASSERT_NE(label, items.rend());
            const size_t at = static_cast<size_t>(items.rend() - label) - 1;
            ASSERT_GE(at, 2U);
            const ui::UiDrawItem& shadow = items[at - 1];
            const ui::UiDrawItem& plate = items[at - 2];
            EXPECT_EQ(joined(shadow.runs), hint) << "the shadow between plate and label";
            ASSERT_EQ(plate.kind, ui::UiDrawItem::Kind::Image);
            EXPECT_TRUE(plate.sprite.name.empty()) << "a flat plate, drawn with the flat quads";
            EXPECT_GT(plate.color.w, 0.3f);
            EXPECT_LT(plate.color.w, 0.8f) << "the street shows through";
            EXPECT_LT(std::max({plate.color.x, plate.color.y, plate.color.z}), 0.1f) << "dark";
            const std::optional<ui::Rect> lines = ui::LinesBox(label->runs);
            ASSERT_TRUE(lines.has_value());
            EXPECT_LE(plate.screenRect.x, lines->x);
            EXPECT_LE(plate.screenRect.y, lines->y);
            EXPECT_GE(plate.screenRect.Max().x, lines->Max().x);
            EXPECT_GE(plate.screenRect.Max().y, lines->Max().y);
            EXPECT_LT(plate.screenRect.width, lines->width + 0.05f * screen.width) << "fitted to the words";
            EXPECT_GE(plate.screenRect.x, screen.x);
            EXPECT_GE(plate.screenRect.y, screen.y);
            EXPECT_LE(plate.screenRect.Max().x, screen.Max().x);
            EXPECT_LE(plate.screenRect.Max().y, screen.Max().y);
        }
    }
}

} // namespace
} // namespace sf::frontend::test
