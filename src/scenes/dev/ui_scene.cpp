// "dev/ui": every widget of the UI module on one screen. Left: texts with size, colour and bold markup. Middle:
// horizontal, vertical and radial filled images whose fill a slider drives, a toggle that shows the radial one,
// a counting button and one that is not interactable. Right: a scroll view of rows with its scrollbar.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace sf::scenes::dev
{
namespace
{

using ui::Color;
using ui::Vec2;

constexpr Color kPanelColor{0.10f, 0.13f, 0.18f, 0.92f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kSoft{0.80f, 0.86f, 0.94f, 1.0f};
constexpr Color kTrackColor{0.18f, 0.21f, 0.27f, 1.0f};
constexpr Color kFillColor{0.30f, 0.75f, 0.95f, 1.0f};
// 24 rows of 44 make 1056 units of content in a view 440 high, so ten rows show at once and the
// list has something to scroll.
constexpr int kRows = 24;
constexpr float kRowHeight = 44.0f;

/// A panel of the screen with a heading, `x` from the left edge, under the title band.
core::GameObject& Panel(core::GameObject& canvas, std::string_view name, float x, float width)
{
    // Stretched between the bottom and top anchors, the panel is 140 shorter than the canvas and
    // its middle sits 52 lower. On a canvas 720 high that makes it 580 high, from 18 above the
    // bottom edge to 122 below the top, which clears the title band of 96.
    ui::Image& panel = ui::CreateImage(canvas, name,
                                       {.anchorMin = {0.0f, 0.0f},
                                        .anchorMax = {0.0f, 1.0f},
                                        .pivot = {0.0f, 0.5f},
                                        .anchoredPosition = {x, -52.0f},
                                        .sizeDelta = {width, -140.0f}},
                                       {}, kPanelColor);
    (void)ui::CreateText(panel.GetGameObject(), "Heading",
                         ui::Anchored({0.5f, 1.0f}, {0.0f, -14.0f}, {width - 32.0f, 30.0f}),
                         {.text = std::string(name),
                          .fontSize = 22.0f,
                          .alignment = ui::TextAnchor::MiddleCenter,
                          .color = kWhite,
                          .bold = true,
                          .wrap = false});
    return panel.GetGameObject();
}

void BuildTexts(core::GameObject& canvas)
{
    core::GameObject& panel = Panel(canvas, "Texts", 24.0f, 380.0f);
    const char* samples[] = {
        "Plain text wraps at spaces to fit the width of its rect, line after line.",
        "<b>Bold</b>, <color=#ff8a50>coloured</color> and <size=30>large</size> runs in one text.",
        "<color=yellow>Named colours</color>, <color=#7fd8ffcc>alpha in hex</color>, <b><color=lime>nested "
        "tags</color></b>.",
        "<size=12>Small print at size 12</size> next to <size=20>size 20</size>.",
        "Broken <tags stay as written> when they do not parse.",
    };
    // Offsets run down from the panel's top edge. Steps of 90 under texts 78 high leave gaps of
    // 12, and the fifth sample ends at 416 + 78 = 494, still within the 580 of the panel at the
    // reference height.
    float top = -56.0f;
    for (const char* sample : samples)
    {
        (void)ui::CreateText(panel, "Sample", ui::Anchored({0.5f, 1.0f}, {0.0f, top}, {340.0f, 78.0f}),
                             {.text = sample, .fontSize = 18.0f, .color = kSoft});
        top -= 90.0f;
    }
}

/// The widgets the status line reports on.
struct Widgets
{
    // References rather than raw pointers, because the status callback keeps a copy and checks
    // each one before reading it.
    core::Ref<ui::Slider> slider;
    core::Ref<ui::Toggle> toggle;
    core::Ref<ClickCounter> counter;
    core::Ref<ui::ScrollView> list;
};

// Fills in the slider, toggle and counter of outWidgets, which must not be null; the list is left
// for BuildUiScene to set.
void BuildFills(core::GameObject& canvas, Widgets* outWidgets)
{
    core::GameObject& panel = Panel(canvas, "Fill and buttons", 424.0f, 420.0f);

    // Three filled images over dim copies of themselves, so the unfilled part shows as a track.
    const struct
    {
        const char* name;
        ui::RectLayout layout;
        ui::FillMethod method;
        ui::FillOrigin origin;
    } fills[] = {
        {"Horizontal Fill", ui::Anchored({0.0f, 1.0f}, {30.0f, -64.0f}, {240.0f, 36.0f}), ui::FillMethod::Horizontal,
         ui::FillOrigin::Left},
        {"Vertical Fill", ui::Anchored({0.0f, 1.0f}, {30.0f, -114.0f}, {36.0f, 140.0f}), ui::FillMethod::Vertical,
         ui::FillOrigin::Bottom},
        {"Radial Fill", ui::Anchored({0.0f, 1.0f}, {100.0f, -114.0f}, {140.0f, 140.0f}), ui::FillMethod::Radial360,
         ui::FillOrigin::Top},
    };
    // Kept in the order of `fills`, because the radial image is picked out by its index further
    // down.
    std::vector<core::Ref<ui::Image>> images;
    for (const auto& f : fills)
    {
        ui::Image& track = ui::CreateImage(panel, std::string(f.name) + " Track", f.layout, {}, kTrackColor);
        // The fill is a child of its track and stretched over it, so both share one rect and
        // hiding the track hides the fill too.
        ui::Image& fill = ui::CreateImage(track.GetGameObject(), f.name, ui::Stretch(), {}, kFillColor);
        fill.SetType(ui::ImageType::Filled);
        fill.SetFillMethod(f.method);
        fill.SetFillOrigin(f.origin);
        // The starting value 0.65 is also written into the label text and the slider below. Change
        // all three together, or the screen disagrees with itself until the slider is moved.
        fill.SetFillAmount(0.65f);
        images.emplace_back(&fill);
    }
    // Index 2 is the radial entry of `fills`; reordering that table would make the toggle hide
    // another image. The parent is taken so that the track disappears along with the fill.
    core::GameObject& radialTrack = images[2]->GetGameObject().GetTransform().GetParent()->GetGameObject();

    ui::Text& fillLabel =
        ui::CreateText(panel, "Fill Label", ui::Anchored({0.0f, 1.0f}, {260.0f, -124.0f}, {140.0f, 30.0f}),
                       {.text = "Fill 65%", .fontSize = 20.0f, .color = kWhite, .wrap = false});
    // The range 0 to 1 is that of the fill amount, so the listener can pass the value straight on.
    ui::Slider& slider =
        ui::CreateSlider(panel, "Fill Slider", ui::Anchored({0.0f, 1.0f}, {30.0f, -280.0f}, {360.0f, 24.0f}), 0.0f,
                         1.0f, 0.65f, kFillColor);
    // The listener outlives this function, so it captures the image references and the label by
    // value; capturing the locals by reference would leave it dangling.
    slider.AddListener(
        [images, label = core::Ref<ui::Text>(&fillLabel)](float value)
        {
            for (const core::Ref<ui::Image>& image : images)
            {
                // An image that no longer exists is skipped, and the others still follow the
                // slider.
                if (image)
                {
                    image->SetFillAmount(value);
                }
            }
            if (label)
            {
                // Rounding to the nearest percent avoids the cut of a plain cast: 0.656 shows as
                // 66, not 65.
                label->SetText(fmt::format("Fill {}%", static_cast<int>(std::lround(value * 100.0f))));
            }
        });

    // The toggle: a box with a check mark and its label, showing or hiding the radial fill.
    ui::Image& box = ui::CreateImage(panel, "Show Radial", ui::Anchored({0.0f, 1.0f}, {30.0f, -330.0f}, {32.0f, 32.0f}),
                                     {}, Color(0.9f, 0.92f, 0.95f, 1.0f));
    auto& toggle = *box.GetGameObject().AddComponent<ui::Toggle>();
    ui::Image& check =
        ui::CreateImage(box.GetGameObject(), "Checkmark", ui::Stretch(6.0f), {}, Color(0.15f, 0.6f, 0.3f, 1.0f));
    // The check mark lies over the middle of the box, so it has to let the pointer through for
    // clicks there to reach the toggle.
    check.SetRaycastTarget(false);
    toggle.SetCheckGraphic(&check);
    // Switched on before the listener is added, so this first setting does not call it; the radial
    // track is still active from its creation and already matches.
    toggle.SetIsOn(true);
    toggle.AddListener(
        [track = core::Ref<core::GameObject>(&radialTrack)](bool on)
        {
            // The listener can be called after the track has gone, so the reference is tested
            // first.
            if (track)
            {
                track->SetActive(on);
            }
        });
    (void)ui::CreateText(panel, "Toggle Label", ui::Anchored({0.0f, 1.0f}, {74.0f, -330.0f}, {300.0f, 32.0f}),
                         {.text = "Show the radial fill",
                          .fontSize = 20.0f,
                          .alignment = ui::TextAnchor::MiddleLeft,
                          .color = kSoft,
                          .wrap = false});

    ui::Button& press =
        CreateDevButton(panel, "Press Me", ui::Anchored({0.0f, 1.0f}, {30.0f, -392.0f}, {170.0f, 52.0f}), "Press me");
    ui::Text& count =
        ui::CreateText(panel, "Press Count", ui::Anchored({0.0f, 1.0f}, {214.0f, -392.0f}, {180.0f, 52.0f}),
                       {.text = "Pressed <b>0</b> times",
                        .fontSize = 20.0f,
                        .alignment = ui::TextAnchor::MiddleLeft,
                        .color = kSoft,
                        .wrap = false});
    // The counter sits on the panel because both button bindings below name the panel as their
    // target.
    auto& counter = *panel.AddComponent<ClickCounter>();
    counter.label = &count;
    // The operation is named by text, so the compiler cannot check it: renaming ClickCounter or
    // its Count method means changing this string and the one on the disabled button.
    press.GetOnClick().AddBinding({.target = &panel, .operation = "ClickCounter.Count", .argument = {}});
    outWidgets->slider = &slider;
    outWidgets->toggle = &toggle;
    outWidgets->counter = &counter;

    ui::Button& disabled = CreateDevButton(panel, "Not Interactable",
                                           ui::Anchored({0.0f, 1.0f}, {30.0f, -460.0f}, {170.0f, 52.0f}), "Disabled");
    // The same binding as on the working button is added next, so a click that got through would
    // show up in the count.
    disabled.SetInteractable(false);
    disabled.GetOnClick().AddBinding({.target = &panel, .operation = "ClickCounter.Count", .argument = {}});
    (void)ui::CreateText(panel, "Disabled Note", ui::Anchored({0.0f, 1.0f}, {214.0f, -460.0f}, {180.0f, 52.0f}),
                         {.text = "not interactable: clicks do nothing",
                          .fontSize = 16.0f,
                          .alignment = ui::TextAnchor::MiddleLeft,
                          .color = kSoft});
}

ui::ScrollView& BuildScrollList(core::GameObject& canvas)
{
    // The three panels fit the reference width of 1280: they span 24 to 404, 424 to 844 and 868 to
    // 1256, which leaves 24 at the right edge.
    core::GameObject& panel = Panel(canvas, "Scroll view", 868.0f, 388.0f);
    // The content height is fixed here from the row count; the rows added below fill it exactly
    // and do not enlarge it.
    ui::ScrollView& view = ui::CreateScrollView(
        panel, "List", ui::Anchored({0.0f, 1.0f}, {20.0f, -56.0f}, {316.0f, 440.0f}), kRows * kRowHeight);
    // Relies on CreateScrollView putting an Image on the view's own object; the result is used
    // without a check.
    view.GetGameObject().GetComponent<ui::Image>()->SetColor(Color(0.06f, 0.08f, 0.11f, 1.0f));
    // Tied to the row height, so the scroll step changes along with the rows.
    view.SetScrollSensitivity(kRowHeight);
    core::GameObject& content = view.GetContent()->GetGameObject();
    for (int i = 0; i < kRows; ++i)
    {
        const Color shade = i % 2 == 0 ? Color(0.16f, 0.19f, 0.25f, 1.0f) : Color(0.12f, 0.15f, 0.20f, 1.0f);
        // Row i starts 44 * i below the top of the content: the first at 0, the last at 1012,
        // ending at 1056. Names and labels count from 1.
        ui::Image& row = ui::CreateImage(content, "Row " + std::to_string(i + 1),
                                         {.anchorMin = {0.0f, 1.0f},
                                          .anchorMax = {1.0f, 1.0f},
                                          .pivot = {0.5f, 1.0f},
                                          .anchoredPosition = {0.0f, -kRowHeight * static_cast<float>(i)},
                                          .sizeDelta = {0.0f, kRowHeight}},
                                         {}, shade);
        // Rows cover the content, so they must let the pointer through for dragging and the wheel
        // to reach the scroll view.
        row.SetRaycastTarget(false);
        (void)ui::CreateText(row.GetGameObject(), "Label", ui::Stretch(12.0f),
                             {.text = fmt::format("Row <b>{}</b> <color=#8fa3bf>of {}</color>", i + 1, kRows),
                              .fontSize = 18.0f,
                              .alignment = ui::TextAnchor::MiddleLeft,
                              .color = kWhite,
                              .wrap = false});
    }

    // The scrollbar beside the view: a track with a handle whose length shows how much of the list is in view.
    ui::Scrollbar& scrollbar =
        ui::CreateScrollbar(panel, "Scrollbar", ui::Anchored({0.0f, 1.0f}, {344.0f, -56.0f}, {24.0f, 440.0f}),
                            ui::Direction::BottomToTop, kTrackColor, Color(0.55f, 0.65f, 0.8f, 1.0f));
    view.SetVerticalScrollbar(&scrollbar);
    // A vertical position of 1 is the top of the list, so it opens on row 1. This matches the
    // bottom-to-top direction of the scrollbar, where the largest value is at the upper end.
    view.SetNormalizedPosition({0.0f, 1.0f});
    return view;
}

} // namespace

void BuildUiScene(core::Scene& scene)
{
    core::GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    if (auto* camera = cameraObject.AddComponent<render::Camera>())
    {
        // This scene does not call BuildStage and so has no sky; the camera clears to a plain
        // colour instead.
        camera->SetClearFlags(render::CameraClear::SolidColor);
        camera->SetBackgroundColor(core::Vec4(0.17f, 0.20f, 0.26f, 1.0f));
    }
    const Overlay overlay = CreateOverlay(scene, "UI: every widget",
                                          "Drag the slider to fill the images; the toggle shows the radial fill; wheel "
                                          "or drag the list and its scrollbar.");
    // Without a UI system there is nothing to place the widgets on, and the scene consists of the
    // camera alone.
    if (overlay.canvas == nullptr)
    {
        return;
    }
    BuildTexts(*overlay.canvas);
    Widgets widgets;
    BuildFills(*overlay.canvas, &widgets);
    // The list must be set before FollowStatus, because the callback copies `widgets` at that
    // point; a reference filled in later would stay null in the copy and keep the status line
    // empty.
    widgets.list = &BuildScrollList(*overlay.canvas);
    FollowStatus(overlay,
                 [widgets]
                 {
                     // If even one widget is gone the whole line is blank, so nothing below reads
                     // through a null reference.
                     if (!widgets.slider || !widgets.toggle || !widgets.counter || !widgets.list)
                     {
                         return std::string();
                     }
                     // The list position counts from the bottom, so it is turned round for
                     // display: 1 at the top reads 0%, and 0.25 reads 75%.
                     return fmt::format("Slider {:.2f}   Toggle {}   Presses {}   List scrolled to {:.0f}%",
                                        widgets.slider->GetValue(), widgets.toggle->IsOn() ? "on" : "off",
                                        widgets.counter->clicks,
                                        100.0f * (1.0f - widgets.list->GetNormalizedPosition().y));
                 });
}

} // namespace sf::scenes::dev
