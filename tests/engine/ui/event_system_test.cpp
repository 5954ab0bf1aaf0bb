/*
 * Builds small layouts of buttons, texts and images on a canvas, sends pointer, key and device
 * input through them, and checks who was clicked and who holds the focus. Most input is handed
 * over directly by the fixture's helpers; the last test goes through the engine's devices and
 * whole frames instead. Clicks and sounds are collected by name in lists that keep growing within
 * a test, so a test either clears them between steps or compares the whole sequence. Where
 * elements overlap, the order of creation matters, because later siblings are drawn on top.
 */
#include "ui_fixture.h"

#include "engine/ui/event_system.h"

namespace sf::ui
{

SF_DEFINE_CLASS(Counter)
void Counter::Describe(Builder& c)
{
    // The string is given separately from the member pointer, so renaming the method in C++ leaves
    // the registered name as it was.
    c.Operation("Hit", &Counter::Hit);
    c.Operation("Add", &Counter::Add);
}

namespace
{

// Screen pixels are y down: a canvas rect at (x, y, w, h) covers screen y from 720 - y - h to 720 - y.
constexpr Vec2 kOverlap{150.0f, 600.0f};

// The shared point is canvas (150, 120), because 720 - 600 = 120. It lies inside the first button,
// the later sibling and the parent alike, so only the drawing order can pick between them.
TEST_F(UiTest, PointerGoesToTheTopmostElement)
{
    AddButton(*canvas, "first", At(100, 100, 100, 100));
    AddButton(*canvas, "later sibling", At(120, 80, 100, 100));
    Tap(kOverlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"later sibling"}));

    // A child draws over its parent; its click bubbles to the child button, not the parent.
    Button& parent = AddButton(*canvas, "parent", At(140, 60, 100, 100));
    // The child covers canvas x 140 to 190 and y 60 to 110. The next tap, at canvas (150, 70),
    // falls inside it, while the shared point at y = 120 is above it and still reaches the parent.
    AddButton(parent.GetGameObject(), "child", At(0, 0, 50, 50));
    clicks.clear();
    Tap({150.0f, 650.0f});
    EXPECT_EQ(clicks, (std::vector<std::string>{"child"}));

    // A later canvas with a lower sort order stays below (the parent button gets the tap); raising it puts it on top.
    core::GameObject& overlay = engine.CreateObject("Overlay");
    // The overlay fills the screen, so every tap lies within it and the sort order alone decides
    // whether it is hit.
    Canvas* overlayCanvas = overlay.AddComponent<Canvas>(CanvasScalerDesc{}, -1);
    AddButton(overlay, "overlay", At(0, 0, 1280, 720));
    // Cleared once for both taps that follow, so the final comparison also checks their order.
    clicks.clear();
    Tap(kOverlap);
    overlayCanvas->SetSortOrder(1);
    Tap(kOverlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"parent", "overlay"}));
}

TEST_F(UiTest, PanelsBlockWhatIsBehindThemAndTextsDoNot)
{
    AddButton(*canvas, "under", At(100, 100, 100, 100));
    core::GameObject& label = AddObject(*canvas, "label", At(0, 0, 1280, 720));
    // The text spans the whole canvas and is drawn after the button, so a text that took hits
    // would swallow the tap.
    label.AddComponent<Text>();
    Tap(kOverlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"under"}));
    core::GameObject& panel = AddObject(*canvas, "panel", At(0, 0, 1280, 720));
    panel.AddComponent<Image>();
    Tap(kOverlap);
    // The count is still 1 from the tap before the panel was added, which means the second tap
    // clicked nothing.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiTest, NonInteractableButtonsSwallowPressesAndInactiveOnesAreInvisible)
{
    AddButton(*canvas, "under", At(100, 100, 100, 100));
    Button& top = AddButton(*canvas, "top", At(100, 100, 100, 100));
    top.SetInteractable(false);
    Tap(kOverlap);
    // The disabled button still takes the hit, so the active button at the very same place below
    // it gets nothing.
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(top.GetState(), SelectionState::Disabled);
    // A click made from code obeys the same rule as a tap: it is refused, returns false and plays
    // no sound.
    EXPECT_FALSE(ui.GetEventSystem().Click(top));
    EXPECT_TRUE(sounds.empty());

    // An inactive object, unlike a disabled button, takes no part in the hit test, so the tap now
    // falls through to the button below.
    top.GetGameObject().SetActive(false);
    Tap(kOverlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"under"}));
    EXPECT_FALSE(ui.GetEventSystem().Click(top));
}

TEST_F(UiTest, PressShowsWhileDownOverItAndClicksOnReleaseInside)
{
    Button& button = AddButton(*canvas, "b", At(100, 100, 100, 100));
    int downs = 0;
    int ups = 0;
    button.GetOnPointerDown().AddListener([&] { ++downs; });
    button.GetOnPointerUp().AddListener([&] { ++ups; });

    Down(kOverlap);
    EXPECT_EQ(button.GetState(), SelectionState::Pressed);
    EXPECT_EQ(button.GetTargetGraphic()->GetDrawColor(), button.GetColors().pressed);
    // This point is canvas (600, 420), well outside the button. The press is not forgotten when
    // the pointer leaves: coming back before the release shows it again and still clicks.
    Move({600.0f, 300.0f});
    EXPECT_NE(button.GetState(), SelectionState::Pressed);
    Up({600.0f, 300.0f});
    EXPECT_TRUE(clicks.empty());

    Down(kOverlap);
    Move({600.0f, 300.0f});
    Move(kOverlap);
    EXPECT_EQ(button.GetState(), SelectionState::Pressed);
    Up(kOverlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"b"}));
    // Two presses give two downs and two ups. The first release counts although it fell outside
    // the button, and leaving and returning during the second press adds neither.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(button.GetState(), SelectionState::Normal);
}

// Each pointer id keeps its own pressed button, so lifting one finger must not release or click
// what the other holds.
TEST_F(UiTest, EachFingerPressesItsOwnButton)
{
    Button& left = AddButton(*canvas, "left", At(0, 0, 100, 100));
    Button& right = AddButton(*canvas, "right", At(1000, 0, 100, 100));
    const Vec2 onLeft{50.0f, 670.0f};
    const Vec2 onRight{1050.0f, 670.0f};
    Frame({.pointers = {{.id = 0, .position = onLeft, .began = true}, {.id = 1, .position = onRight, .began = true}}});
    EXPECT_EQ(left.GetState(), SelectionState::Pressed);
    EXPECT_EQ(right.GetState(), SelectionState::Pressed);
    // Finger 0 is listed without the began flag, which means it is still held. Leaving it out
    // altogether would count as the finger vanishing, as in the next frame.
    Frame({.pointers = {{.id = 0, .position = onLeft}, {.id = 1, .position = onRight, .ended = true}}});
    EXPECT_EQ(clicks, (std::vector<std::string>{"right"}));
    EXPECT_EQ(left.GetState(), SelectionState::Pressed);
    // A finger that vanishes without lifting (devices released) lets go without a click.
    Frame({});
    // Back to normal with the click count unchanged: a press that ends without a lift is
    // cancelled, not completed.
    EXPECT_EQ(left.GetState(), SelectionState::Normal);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiTest, KeyboardAndGamepadMoveTheFocusAndPressIt)
{
    // A 2x2 grid in drawing order: top-left, top-right, bottom-left, bottom-right.
    Button& tl = AddButton(*canvas, "tl", At(100, 400, 100, 50));
    Button& tr = AddButton(*canvas, "tr", At(300, 400, 100, 50));
    Button& bl = AddButton(*canvas, "bl", At(100, 200, 100, 50));
    Button& br = AddButton(*canvas, "br", At(300, 200, 100, 50));
    EventSystem& events = ui.GetEventSystem();

    Key({.move = NavDirection::Down, .moveFromKeys = true});
    EXPECT_EQ(events.GetSelected(), nullptr) << "arrow keys must not grab a focus that does not exist";
    // Tab may start a focus where arrow keys may not, and it takes the first button in drawing
    // order.
    Key({.tab = 1});
    EXPECT_EQ(events.GetSelected(), &tl);
    EXPECT_EQ(tl.GetState(), SelectionState::Selected);
    Key({.move = NavDirection::Right, .moveFromKeys = true});
    EXPECT_EQ(events.GetSelected(), &tr);
    Key({.move = NavDirection::Down});
    EXPECT_EQ(events.GetSelected(), &br);
    Key({.move = NavDirection::Down});
    EXPECT_EQ(events.GetSelected(), &br) << "nothing lies below";
    Key({.move = NavDirection::Left});
    EXPECT_EQ(events.GetSelected(), &bl);

    Key({.submit = true});
    EXPECT_EQ(clicks, (std::vector<std::string>{"bl"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"bl"}));

    // Tab skips a disabled button and wraps; Shift+Tab goes back.
    tl.SetInteractable(false);
    // Drawing order is tl, tr, bl, br, so one step from bl gives br. The next step wraps round to
    // tl, which is disabled, and goes on to tr; the step back from tr passes tl again and ends at
    // br.
    Key({.tab = 1});
    EXPECT_EQ(events.GetSelected(), &br);
    Key({.tab = 1});
    EXPECT_EQ(events.GetSelected(), &tr);
    Key({.tab = -1});
    EXPECT_EQ(events.GetSelected(), &br);

    // A gamepad move starts the focus when there is none.
    events.SetSelected(nullptr);
    Key({.move = NavDirection::Up});
    // The direction does not matter when there is no focus yet. The first button that can take it
    // is tr, since tl is still disabled.
    EXPECT_EQ(events.GetSelected(), &tr);
}

// The backdrop covers the whole canvas and is drawn after the first button. The dialog's own
// button is a child of the backdrop, so it lies above it and stays reachable.
TEST_F(UiTest, FocusSkipsButtonsUnderADialogsBackdrop)
{
    Button& behind = AddButton(*canvas, "behind", At(100, 400, 100, 50));
    core::GameObject& dialog = CreateImage(*canvas, "Backdrop", Stretch()).GetGameObject();
    Button& ok = AddButton(dialog, "ok", At(300, 200, 100, 50));
    EventSystem& events = ui.GetEventSystem();

    Key({.tab = 1});
    // The covered button comes first in drawing order, so reaching this one shows that covered
    // buttons are left out of the tab order.
    EXPECT_EQ(events.GetSelected(), &ok);
    Key({.tab = 1});
    EXPECT_EQ(events.GetSelected(), &ok) << "the button under the backdrop cannot take the focus";
    dialog.SetActive(false);
    Key({.tab = 1});
    // Hiding the dialog takes away the focused button as well, and the next Tab finds the
    // uncovered one.
    EXPECT_EQ(events.GetSelected(), &behind);
}

TEST_F(UiTest, FrameInputComesFromTheEngineDevices)
{
    Button& button = AddButton(*canvas, "b", At(100, 100, 100, 100));
    core::Input& input = engine.GetInput();
    input.SetMousePosition(kOverlap);
    // Press and release are queued before any frame runs, but are handed out one per frame: the
    // first frame sees the press, the second the release and with it the click. A click shorter
    // than a frame is thus not lost.
    input.QueueMouseButton(0, true);
    input.QueueMouseButton(0, false);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(button.GetState(), SelectionState::Pressed);
    EXPECT_TRUE(clicks.empty());
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));

    // The stick moves the focus once, then repeats after a delay while held.
    AddButton(*canvas, "right", At(300, 100, 100, 100));
    AddButton(*canvas, "far right", At(500, 100, 100, 100));
    ui.GetEventSystem().SetSelected(&button);
    input.SetPadAxis(core::PadAxis::LeftX, 1.0f);
    std::vector<std::string> focus;
    // Forty frames at 1/60 s are about 0.67 s of holding the stick, long enough for the first
    // repeat to come.
    for (int frame = 0; frame < 40; ++frame)
    {
        engine.RunFrame(1.0f / 60.0f);
        focus.push_back(ui.GetEventSystem().GetSelected()->GetGameObject().GetName());
    }
    EXPECT_EQ(focus[0], "right");
    // An index shortly before the repeat is due, with a little room for how the frame times add
    // up. The focus must not have moved a second time by then.
    EXPECT_EQ(focus[EventSystem::kRepeatDelay * 60 - 2], "right");
    // Nothing lies beyond this button, so further repeats within the forty frames would leave the
    // focus here.
    EXPECT_EQ(focus.back(), "far right");
}

} // namespace
} // namespace sf::ui
