// The UI half of the render test: the title band and a panel of UI elements (marked-up text, images filled
// halfway, a button and a disabled one) over the 3D showcase.

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/scenarios/dev_stage.h"

namespace sf::scenes::dev
{

// The overlay comes first because its canvas is the parent of the panel, and the panel is the
// parent of everything else, so the offsets below are relative to the panel.
void AddRenderTestOverlay(core::Scene& scene)
{
    const Overlay overlay = CreateOverlay(scene, "Render test",
                                          "Every primitive, two lights with a shadow, fog, sky, particles, lines, "
                                          "a minimap view, and the UI elements below");
    // Without a canvas there is nothing to hang the elements on, so the scene goes without them.
    if (overlay.canvas == nullptr)
    {
        return;
    }
    core::GameObject& panel =
        ui::CreateImage(*overlay.canvas, "Elements", ui::Anchored({0.0f, 0.0f}, {20.0f, 20.0f}, {430.0f, 150.0f}), {},
                        ui::Color(0.05f, 0.07f, 0.1f, 0.85f))
            .GetGameObject();
    // The tags are part of the string; 17 is the base size, and the size tag raises one word to
    // 22.
    ui::CreateText(panel, "Markup", ui::Anchored({0.0f, 1.0f}, {14.0f, -12.0f}, {400.0f, 30.0f}),
                   {.text = "<b>Text</b> with <color=#ffb000>colour</color> and <size=22>size</size> markup",
                    .fontSize = 17.0f,
                    .color = ui::Color(0.92f, 0.94f, 0.97f, 1.0f)});
    // The loop below runs to 3, so its bound must change with this list.
    const ui::FillMethod methods[] = {ui::FillMethod::Horizontal, ui::FillMethod::Vertical, ui::FillMethod::Radial360};
    for (int i = 0; i < 3; ++i)
    {
        // A step of 70 with a width of 60 leaves gaps of 10: the offsets are 14, 84 and 154.
        ui::Image& filled = ui::CreateImage(
            panel, "Fill", ui::Anchored({0.0f, 0.0f}, {14.0f + 70.0f * static_cast<float>(i), 14.0f}, {60.0f, 60.0f}),
            {}, ui::Color(0.2f, 0.75f, 0.45f, 1.0f));
        filled.SetType(ui::ImageType::Filled);
        filled.SetFillMethod(methods[i]);
        // Half full is where the three methods look different; a full image would look the same
        // with all of them.
        filled.SetFillAmount(0.5f);
    }
    // The two buttons are 40 apart and 36 high, which leaves a gap of 4.
    CreateDevButton(panel, "Button", ui::Anchored({1.0f, 0.0f}, {-14.0f, 48.0f}, {170.0f, 36.0f}), "Button");
    CreateDevButton(panel, "Disabled", ui::Anchored({1.0f, 0.0f}, {-14.0f, 8.0f}, {170.0f, 36.0f}), "Disabled")
        .SetInteractable(false);
}

} // namespace sf::scenes::dev
