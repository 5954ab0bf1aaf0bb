/*
 * Drives the interactive widgets through the fixture's pointer and key input and checks the
 * values, callbacks and draw items that result. Elements are placed in canvas units with y up, but
 * pointers are given in screen pixels with y down. On the fixture's 1280x720 screen a unit is a
 * pixel, so a pointer's screen y is 720 minus the canvas y. Automation queries such as listing,
 * finding and clicking buttons are tested against the same objects. The draw list tests switch to
 * a 1920x1080 screen, where a unit is 1.5 pixels.
 */
#include "ui_fixture.h"

#include "engine/ui/scroll_view.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"

namespace sf::ui
{
namespace
{

// Covers the parent whatever its size.
const RectLayout kFill{.anchorMin = {0.0f, 0.0f}, .anchorMax = {1.0f, 1.0f}, .sizeDelta = {0.0f, 0.0f}};

TEST_F(UiTest, BindingsCallOperationsByNameAndAutomationSeesThem)
{
    core::GameObject& logic = engine.CreateObject("Logic");
    Counter* counter = logic.AddComponent<Counter>();
    core::GameObject& panel = AddObject(*canvas, "Panel", kFill);

    Button& add = AddButton(panel, "Add", At(0, 0, 100, 50));
    // A binding names its target object, then "Class.Operation", then the argument to pass. The
    // queries below show and compare that argument as text, as in "Counter.Add 3".
    add.GetOnClick().AddBinding({&logic, "Counter.Add", core::Value::Int(3)});
    AddObject(add.GetGameObject(), "Label", kFill).AddComponent<Text>(TextDesc{.text = "<b>Add</b> three"});
    Button& hide = AddButton(*canvas, "Hide", At(200, 0, 100, 50));
    hide.GetOnClick().AddBinding({&panel, "GameObject.SetActive", core::Value::Bool(false)});
    Button& broken = AddButton(*canvas, "Broken", At(400, 0, 100, 50));
    broken.GetOnClick().AddBinding({&logic, "Counter.NoSuchOperation", {}});
    broken.GetOnClick().AddBinding({&logic, "Missing.Hit", {}});
    broken.GetOnClick().AddBinding({&logic, "Counter.Hit", {}});
    Button& fire = AddButton(*canvas, "Fire", At(600, 0, 100, 50));
    fire.GetOnPointerDown().AddBinding({&logic, "Counter.Add", core::Value::Int(10)});
    fire.GetOnPointerUp().AddBinding({&logic, "Counter.Add", core::Value::Int(-4)});

    // The list follows the hierarchy, not the kind of binding: Add, Hide, Broken, Fire. The
    // indices below rely on the order in which the buttons were created.
    const std::vector<ButtonInfo> buttons = ListButtons(engine);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0].path, "Canvas/Panel/Add");
    // The label comes from the Text on the child object, with its markup removed.
    EXPECT_EQ(buttons[0].label, "Add three");
    EXPECT_EQ(buttons[0].bindings, (std::vector<std::string>{"Counter.Add 3"}));
    EXPECT_EQ(buttons[1].bindings, (std::vector<std::string>{"GameObject.SetActive false"}));
    EXPECT_EQ(buttons[3].bindings, (std::vector<std::string>{"Counter.Add 10 (down)", "Counter.Add -4 (up)"}));

    const std::string three = "3";
    const std::string four = "4";
    // A given argument must match as text, and a null one matches any argument. Both Add and Fire
    // are bound to Counter.Add, so the null search returns the first in the list, while "10" leads
    // to Fire through its pointer-down binding.
    EXPECT_EQ(FindButtonByBinding(engine, "Counter.Add", &three), &add);
    EXPECT_EQ(FindButtonByBinding(engine, "Counter.Add", &four), nullptr);
    EXPECT_EQ(FindButtonByBinding(engine, "Counter.Add", nullptr), &add);
    const std::string ten = "10";
    EXPECT_EQ(FindButtonByBinding(engine, "Counter.Add", &ten), &fire);

    ASSERT_TRUE(ClickButton(engine, add));
    EXPECT_EQ(counter->total, 3);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Add"}));

    // Unresolvable bindings are skipped; the ones after them still run.
    ASSERT_TRUE(ClickButton(engine, broken));
    EXPECT_EQ(counter->hits, 1);

    // A click presses and releases: both of the fire button's bindings run.
    ASSERT_TRUE(ClickButton(engine, fire));
    EXPECT_EQ(counter->total, 3 + 10 - 4);

    // Hide is outside the panel, so it can switch the panel off. Add is then inactive through its
    // parent, and listing, finding and clicking all pass over it; the total stays at 3 + 10 - 4 =
    // 9.
    ASSERT_TRUE(ClickButton(engine, hide));
    EXPECT_FALSE(panel.IsActiveInHierarchy());
    EXPECT_EQ(ListButtons(engine).size(), 3u);
    EXPECT_EQ(FindButtonByBinding(engine, "Counter.Add", &three), nullptr);
    EXPECT_FALSE(ClickButton(engine, add));
    EXPECT_EQ(counter->total, 9);
}

TEST_F(UiTest, TextsAreListedAsWritten)
{
    AddObject(*canvas, "Percent", kFill).AddComponent<Text>(TextDesc{.text = "<size=35>42%</size>"});
    core::GameObject& hidden = AddObject(*canvas, "Hidden", kFill);
    hidden.AddComponent<Text>(TextDesc{.text = "x"});
    hidden.SetActive(false);
    const std::vector<TextInfo> texts = ListTexts(engine);
    // The hidden text is left out. The listed value keeps its markup, and the plain form has to be
    // asked for separately.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].path, "Canvas/Percent");
    EXPECT_EQ(texts[0].value, "<size=35>42%</size>");
    EXPECT_EQ(texts[0].text->GetPlainText(), "42%");
}

TEST_F(UiTest, SliderClampsRoundsAndFollowsThePointer)
{
    Slider* slider = &CreateSlider(*canvas, "Slider", At(100, 100, 200, 20), 0.0f, 1.0f, 0.0f);
    const RectTransform* fill =
        slider->GetGameObject().GetTransform().Find("Fill Area/Fill")->GetGameObject().GetComponent<RectTransform>();
    std::vector<float> heard;
    slider->AddListener([&](float v) { heard.push_back(v); });

    struct Row
    {
        float set;
        float expected;
    };
    slider->SetRange(0.0f, 10.0f);
    slider->SetWholeNumbers(true);
    // Values are clamped to the range and rounded to whole numbers: 20 becomes 10, -5 becomes 0
    // and 7.5 becomes 8. The fill follows by moving its right anchor to the value's share of the
    // range, 0.8 for 8.
    for (const Row& row : {Row{3.4f, 3.0f}, Row{20.0f, 10.0f}, Row{-5.0f, 0.0f}, Row{7.5f, 8.0f}})
    {
        SCOPED_TRACE(row.set);
        slider->SetValue(row.set);
        EXPECT_EQ(slider->GetValue(), row.expected);
        EXPECT_FLOAT_EQ(fill->GetAnchorMax().x, row.expected / 10.0f);
    }
    // 8.2 rounds to the 8 already held, so listeners are not called a fifth time.
    slider->SetValue(8.2f);
    EXPECT_EQ(heard, (std::vector<float>{3.0f, 10.0f, 0.0f, 8.0f})) << "no call without a change";

    slider->SetWholeNumbers(false);
    // Narrowing the range pulls the held value of 8 down to the new maximum.
    slider->SetRange(0.0f, 1.0f);
    EXPECT_EQ(slider->GetValue(), 1.0f);
    Down({150.0f, 610.0f}); // a quarter of the way along
    // The slider spans x 100 to 300, so x = 150 is (150 - 100) / 200 = 0.25 along it.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    Move({250.0f, 610.0f});
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
    // The pointer is now far off the slider, but the press began on it, so the drag goes on and
    // the value clamps at the end.
    Move({900.0f, 400.0f});
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    Up({900.0f, 400.0f});

    ui.GetEventSystem().SetSelected(slider);
    Key({.move = NavDirection::Left, .moveFromKeys = true});
    // One key step is a tenth of the range.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.9f);
    EXPECT_EQ(ui.GetEventSystem().GetSelected(), slider) << "moves along the slider change its value, not the focus";
}

// Adds a scroll view with a button at either end of its content. The content is 600 units high in
// a 200 unit viewport, which leaves 400 units to scroll; the expected positions below are shares
// of that.
class ScrollViewTest : public UiTest
{
  protected:
    ScrollViewTest()
    {
        // A 200x200 viewport at (100, 100) over a 200x600 content pinned at its top.
        view = &CreateScrollView(*canvas, "View", At(100, 100, 200, 200), 600.0f);
        content = view->GetContent();
        core::GameObject& contentObject = content->GetGameObject();
        top = &AddButton(contentObject, "Top", At(0, 550, 200, 50));
        bottom = &AddButton(contentObject, "Bottom", At(0, 0, 200, 50));
    }

    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    Button* top = nullptr;
    Button* bottom = nullptr;
};

TEST_F(ScrollViewTest, WheelAndDragMoveTheContentWithinBounds)
{
    view->Refresh();
    // The normalized position counts from the bottom: 1 is the top of the content and 0 its end.
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition().y, 1.0f);

    // Screen y 500 is canvas y 220, inside the viewport, which spans 100 to 300. The wheel goes to
    // the view under the hover position without any press.
    Frame({.hover = Vec2(200.0f, 500.0f), .scroll = 3.0f});
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().y, 0.0f) << "already at the top";
    Frame({.hover = Vec2(200.0f, 500.0f), .scroll = -1.0f});
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().y, 20.0f);
    // One wheel step moved the content 20 of its 400 units, and 1 - 20 / 400 is 0.95.
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition().y, 0.95f);

    // Dragging by a button scrolls and does not click it.
    Down({200.0f, 430.0f});
    // The press landed on the Top button, which covers canvas y 270 to 320 after the wheel step.
    // Moving 100 pixels up the screen adds 100 to the offset of 20, and the press becomes a drag
    // instead of a click.
    Move({200.0f, 330.0f});
    Up({200.0f, 330.0f});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().y, 120.0f);

    // Far past the end: clamped to the bottom.
    view->MoveBy({0.0f, -5000.0f});
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().y, 400.0f);
    EXPECT_FLOAT_EQ(view->GetNormalizedPosition().y, 0.0f);
}

TEST_F(ScrollViewTest, OnlyWhatIsInsideTheViewportTakesThePointer)
{
    // Content spans canvas y -300..300, so this button starts at canvas y 0..50: on screen, below the viewport.
    AddButton(content->GetGameObject(), "Middle", At(0, 300, 200, 50));
    // Screen y 695 is canvas y 25, which is within the button's rect, so the viewport is what
    // keeps the click from it.
    Tap({200.0f, 695.0f});
    EXPECT_TRUE(clicks.empty());
    // Half way down the content the button sits at canvas y 200..250, inside the viewport.
    view->SetNormalizedPosition({0.0f, 0.5f});
    // Screen y 495 is canvas y 225. Scrolling half of the 400 units has raised the button by 200.
    Tap({200.0f, 495.0f});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Middle"}));
}

TEST_F(ScrollViewTest, ScrollbarShowsAndSetsThePosition)
{
    core::GameObject& barObject = AddObject(*canvas, "Bar", At(300, 100, 20, 200));
    Scrollbar* bar = barObject.AddComponent<Scrollbar>();
    bar->SetDirection(Direction::BottomToTop);
    RectTransform* handle =
        AddObject(AddObject(barObject, "Area", kFill), "Handle", kFill).GetComponent<RectTransform>();
    bar->SetHandleRect(handle);
    view->SetVerticalScrollbar(bar);
    view->Refresh();
    // The handle's size is the visible share of the content, 200 / 600. At value 1 it fills the
    // top third of the bar, so its lower anchor is at 2/3.
    EXPECT_FLOAT_EQ(bar->GetSize(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(handle->GetAnchorMin().y, 2.0f / 3.0f);

    bar->SetValue(0.5f);
    // The link works both ways: setting the bar moves the content by half of its 400 units.
    EXPECT_FLOAT_EQ(content->GetAnchoredPosition().y, 200.0f);
    // Pressing the bar below the handle centres the handle there.
    Tap({310.0f, 720.0f - 100.0f - 100.0f / 3.0f});
    // The tap is a sixth of the way up the bar and the handle is a third of it long. Centred
    // there, its lower end reaches the bottom of the bar, which is value 0.
    EXPECT_NEAR(bar->GetValue(), 0.0f, 1e-5f);
    EXPECT_NEAR(view->GetNormalizedPosition().y, 0.0f, 1e-5f);
    for (float value : {0.0f, 0.25f, 1.0f})
    {
        // Five steps leave the values 0, 0.25, 0.5, 0.75 and 1. The extra 0.05 must snap back to
        // the nearest one, and 1.05 must also clamp to 1.
        bar->SetNumberOfSteps(5);
        bar->SetValue(value + 0.05f);
        EXPECT_FLOAT_EQ(bar->GetValue(), value);
    }
}

TEST_F(UiTest, ToggleFlipsOnClickAndShowsItsCheck)
{
    core::GameObject& object = AddObject(*canvas, "Toggle", At(0, 0, 50, 50));
    object.AddComponent<Image>();
    Toggle* toggle = object.AddComponent<Toggle>();
    Image* check = AddObject(object, "Check", kFill).AddComponent<Image>();
    toggle->SetCheckGraphic(check);
    EXPECT_FALSE(check->IsEnabled());
    // Screen y 695 is canvas y 25, the middle of the 50 x 50 toggle.
    Tap({25.0f, 695.0f});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->IsEnabled());
    Tap({25.0f, 695.0f});
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(UiTest, DrawListCarriesScreenRectsColoursFillAndTextRuns)
{
    ui.SetScreenSize({1920.0f, 1080.0f});
    core::GameObject& barObject = AddObject(*canvas, "Health", At(100, 100, 200, 100));
    Image* bar = barObject.AddComponent<Image>(Sprite{.name = "bar"}, ImageType::Filled);
    bar->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    bar->SetFillAmount(1.7f);
    EXPECT_EQ(bar->GetFillAmount(), 1.0f);
    bar->SetFillAmount(0.5f);
    AddObject(barObject, "Value", kFill).AddComponent<Text>(TextDesc{.text = "a<size=20>b</size>"});
    AddObject(*canvas, "Gone", kFill).SetActive(false);
    // The object was switched off before it got its image, so the draw list must skip it for being
    // inactive and not for being empty.
    engine.GetActiveScene().FindByPath("Canvas/Gone")->AddComponent<Image>();

    const std::vector<UiDrawItem> items = ui.BuildDrawList();
    ASSERT_EQ(items.size(), 2u);
    const UiDrawItem& image = items[0];
    EXPECT_EQ(image.kind, UiDrawItem::Kind::Image);
    // The rect's top is at canvas y 200, or 300 pixels from the bottom, so it starts at 1080 - 300
    // on a screen whose y runs down.
    EXPECT_EQ(image.screenRect, (Rect{150.0f, 1080.0f - 300.0f, 300.0f, 150.0f}));
    EXPECT_EQ(image.color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(image.sprite.name, "bar");
    ASSERT_EQ(image.fillPolygon.size(), 4u);
    EXPECT_FLOAT_EQ(image.fillPolygon[1].x, 0.5f);

    const UiDrawItem& text = items[1];
    EXPECT_EQ(text.kind, UiDrawItem::Kind::Text);
    ASSERT_EQ(text.runs.size(), 2u);
    EXPECT_FLOAT_EQ(text.runs[0].style.fontSize, 14.0f * 1.5f);
    EXPECT_FLOAT_EQ(text.runs[1].style.fontSize, 30.0f);
    EXPECT_EQ(text.runs[0].position, Vec2(150.0f, 780.0f));
    // Runs are placed side by side in pixels: the "a" at 21 pixels advances by 0.6 of its font
    // size, so the "b" begins 12.6 pixels further on.
    EXPECT_FLOAT_EQ(text.runs[1].position.x, 150.0f + 14.0f * 1.5f * 0.6f);
}

TEST_F(UiTest, AShadowedTextDrawsADarkCopyUnderItselfAStepDownAndRight)
{
    ui.SetScreenSize({1920.0f, 1080.0f}); // 1.5 pixels per canvas unit: a 2-pixel step
    Text& label = *AddObject(*canvas, "Label", kFill)
                       .AddComponent<Text>(TextDesc{.text = "R", .color = {0.9f, 0.9f, 0.9f, 0.8f}, .shadow = true});

    std::vector<UiDrawItem> items = ui.BuildDrawList();
    ASSERT_EQ(items.size(), 2u);
    // The shadow is a separate item ahead of the text, because later items are drawn over earlier
    // ones.
    const PlacedRun& shadow = items[0].runs.at(0);
    const PlacedRun& text = items[1].runs.at(0);
    EXPECT_EQ(text.style.color, Color(0.9f, 0.9f, 0.9f, 0.8f)) << "the text comes last, on top";
    EXPECT_EQ(shadow.text, text.text);
    EXPECT_EQ(shadow.position, text.position + Vec2(2.0f));
    // The shadow takes its transparency from the text, at 0.7 of it, so a faded text gets a
    // fainter shadow: 0.8 * 0.7 is 0.56.
    EXPECT_EQ(shadow.style.color, Color(0.0f, 0.0f, 0.0f, 0.8f * 0.7f));

    label.SetShadow(false);
    items = ui.BuildDrawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].runs.at(0).style.color, Color(0.9f, 0.9f, 0.9f, 0.8f));
}

} // namespace
} // namespace sf::ui
