/*
 * Fills three texts from the input system's action map and binding table and shows them on a panel
 * above the other screens. InstallControlsHelp builds the canvas, the dialog and the two columns
 * once and wires them into the component. Each frame Update either toggles the panel or, while it
 * is open, rewrites it through Refresh, so a change of form, device or binding shows at once.
 * Refresh picks the lines by the context of the form the player drives.
 */
#include "scenes/controls_help.h"

#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "frontend/option_rows.h"
#include "frontend/screen_services.h"
#include "player/robo_transform_controler_kr41.h"
#include "scenes/ui_kit.h"

#include <string>

namespace sf::scenes
{
namespace
{

// Above every screen and the adverts' canvas, below nothing.
constexpr int kSortOrder = 40;
constexpr ui::Vec2 kCard{820.0f, 640.0f};

// The form the player drives now, by its object's name; empty outside the city.
std::string CurrentForm(core::Engine& engine)
{
    // Searches the active scene on every call, since the overlay itself lives in the persistent
    // scene and outlasts the controller. No controller, or a controller without a form, gives the
    // empty name.
    auto* controller = engine.GetActiveScene().FindObjectOfType<player::RoboTransformControler_KR41>();
    core::GameObject* form = controller != nullptr ? controller->getcurrent_objplayer() : nullptr;
    return form != nullptr ? form->GetName() : std::string();
}

// The names are compared exactly, in lower case. Any other name counts as Steering, even the empty
// one, so Refresh has to test for an empty form itself.
core::ActionContext ContextOf(std::string_view form)
{
    return form == "car" || form == "truck" || form == "bike" ? core::ActionContext::Driving
                                                              : core::ActionContext::Steering;
}

std::string Upper(std::string text)
{
    for (char& c : text)
    {
        // Changes the letters a to z only and leaves all other bytes alone, whatever the locale:
        // "car" becomes "CAR".
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return text;
}

} // namespace

SF_DEFINE_CLASS(ControlsHelp)
void ControlsHelp::Describe(Builder& c)
{
    c.Operation("Toggle", &ControlsHelp::Toggle);
    c.Operation("Close", &ControlsHelp::Close);
    c.Field("panel", &ControlsHelp::panel);
    c.Field("title", &ControlsHelp::title);
    c.Field("actions", &ControlsHelp::actions);
    c.Field("bindings", &ControlsHelp::bindings);
}

// Refreshes after the switch, so that the panel never opens with the lines of an earlier form or
// device.
void ControlsHelp::Toggle()
{
    if (panel)
    {
        panel->SetActive(!panel->IsActiveSelf());
        Refresh();
    }
}

void ControlsHelp::Close()
{
    frontend::SetObjectActive(panel, false);
}

void ControlsHelp::Update()
{
    // While a remap waits for a control (navigation off), F1 and Start are that control.
    const ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    // A missing UI system counts as not remapping, so the overlay still answers to its action.
    const bool remapping = ui != nullptr && !ui->GetEventSystem().IsNavigationEnabled();
    if (!remapping && GetEngine().GetInput().IsActionPressed(core::kActionControlsHelp))
    {
        Toggle();
    }
    else if (panel && panel->IsActiveSelf())
    {
        Refresh();
    }
}

void ControlsHelp::Refresh()
{
    // All three texts are needed, as the columns only make sense together. InstallControlsHelp
    // leaves the title unset if the dialog has no such child.
    if (!title || !actions || !bindings)
    {
        return;
    }
    core::Engine& engine = GetEngine();
    const std::string form = CurrentForm(engine);
    const core::ActionContext context = ContextOf(form);
    const core::InputDevice device = engine.GetInput().GetLastDevice();
    const core::ActionMap& map = engine.GetInput().GetActions();
    std::string names;
    std::string controls;
    for (const frontend::RemappableAction& entry : frontend::RemappableActions())
    {
        const std::optional<size_t> index = map.Find(entry.action);
        // An action the map doesn't know is treated as Global, so it is still listed rather than
        // dropped. For the form "car" the list holds the Global and Driving actions and skips the
        // Steering ones.
        const core::ActionContext actionContext = index ? map.GetDesc(*index).context : core::ActionContext::Global;
        // Outside the city only what every screen shares.
        if (actionContext != core::ActionContext::Global && (form.empty() || actionContext != context))
        {
            continue;
        }
        const std::string bound = engine.GetBindings().GetDisplayName(entry.action, device);
        // Both strings gain exactly one line per action, "(none)" standing in for a missing
        // binding: that alone keeps a label level with its control. A label or control with a line
        // break of its own would shift all the rows below it.
        names += std::string(entry.label) + "\n";
        controls += (bound.empty() ? std::string("(none)") : bound) + "\n";
    }
    title->SetText(form.empty() ? std::string("CONTROLS") : "CONTROLS: " + Upper(form));
    actions->SetText(names);
    bindings->SetText(controls);
}

void InstallControlsHelp(core::Engine& engine)
{
    core::GameObject& canvas = ui::CreateCanvas(engine.GetPersistentScene(), "ControlsHelpCanvas", kSortOrder);
    auto* help = canvas.AddComponent<ControlsHelp>();
    kit::Dialog dialog = kit::CreateDialog(canvas, "ControlsHelpPanel", "CONTROLS", kit::Accent::Neutral, kCard, false);
    help->panel = dialog.root;
    if (const core::Transform* title = dialog.card->GetTransform().Find("TitleBar/Title"))
    {
        help->title = title->GetGameObject().GetComponent<ui::Text>();
    }
    const auto column = [&](std::string_view name, float x, ui::TextAnchor alignment)
    {
        // Anchored to the card's lower left corner but hung from the text's upper left. On the 820
        // by 640 card the top is at 640 - 84 = 556 and the height is 450, so a column ends at 106,
        // above the button row.
        ui::Text& text = kit::CreateBodyText(*dialog.card, name,
                                             {.anchorMin = {0.0f, 0.0f},
                                              .anchorMax = {0.0f, 0.0f},
                                              .pivot = {0.0f, 1.0f},
                                              .anchoredPosition = {x, kCard.y - 84.0f},
                                              .sizeDelta = {360.0f, kCard.y - 190.0f}},
                                             "", 18.0f);
        text.SetAlignment(alignment);
        return &text;
    };
    help->actions = column("Actions", 40.0f, ui::TextAnchor::UpperLeft);
    // Starts at 820 - 400 = 420 and is 360 wide, so it ends at 780: a right margin of 40, like the
    // left one of the actions. Both columns need the same font size and top, or their lines drift
    // apart.
    help->bindings = column("Bindings", kCard.x - 400.0f, ui::TextAnchor::UpperRight);
    ui::Button& close =
        kit::CreateActionButton(*dialog.card, "Close", "Close", kit::ButtonRowSlot(0, 1, kCard.x), kit::Accent::Dark);
    // The text names the class and the operation registered in Describe; renaming either one means
    // changing it here too.
    kit::Bind(close, canvas, "ControlsHelp.Close");
    close.SetCancel(true);
}

} // namespace sf::scenes
