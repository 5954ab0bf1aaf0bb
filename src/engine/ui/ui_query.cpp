/*
 * Lets automation list the live buttons and texts, find a button by what it calls, and click it.
 * The listing and search functions share ForEachLive, which walks the active and persistent scenes
 * and passes on only components that are active and enabled. ForEachBinding does the same job for
 * one button's three events. Results hold plain pointers to components in the scene, so use them
 * before those components can be destroyed. ClickButton goes through the UI system's event system
 * instead of firing the button's bindings directly.
 */
#include "engine/ui/ui_query.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace sf::ui
{
namespace
{

/// Visits the components of type T live in the hierarchy, active scene first.
template <typename T, typename Visit> void ForEachLive(core::Engine& engine, Visit visit)
{
    for (core::Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()})
    {
        scene->ForEachObject(
            [&](core::GameObject& object)
            {
                for (T* component : object.GetComponents<T>())
                {
                    // A component that is inactive or disabled is passed over without calling
                    // visit, so the walk goes on to the next one.
                    if (component->IsActiveAndEnabled() && !visit(*component))
                    {
                        return false;
                    }
                }
                return true;
            },
            false);
    }
}

/// Visits a button's bindings: click first, then press and release, each with how automation tags it.
template <typename Visit> bool ForEachBinding(Button& button, Visit visit)
{
    // The tag is appended straight to the binding's text, hence its leading space: a press binding
    // "Door.Open true" is listed as "Door.Open true (down)", while a click binding stays unmarked.
    const std::pair<const UiEvent*, const char*> events[] = {
        {&button.GetOnClick(), ""}, {&button.GetOnPointerDown(), " (down)"}, {&button.GetOnPointerUp(), " (up)"}};
    for (const auto& [event, tag] : events)
    {
        for (const Binding& binding : event->GetBindings())
        {
            if (!visit(binding, tag))
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::vector<ButtonInfo> ListButtons(core::Engine& engine)
{
    std::vector<ButtonInfo> buttons;
    const UiSystem* ui = FindUiSystem(engine);
    // Without a UI system the focus is null, which equals no button's address, so every entry
    // reports focused as false.
    const Selectable* focus = ui != nullptr ? ui->GetEventSystem().GetSelected() : nullptr;
    ForEachLive<Button>(engine,
                        [&](Button& button)
                        {
                            ButtonInfo info;
                            info.button = &button;
                            info.path = button.GetGameObject().GetPath();
                            // The label comes from a Text found through the button's object and
                            // its children. A button without one, such as an image-only button, is
                            // still listed and its label is left unset.
                            if (const Text* label = button.GetGameObject().GetComponentInChildren<Text>())
                            {
                                info.label = label->GetPlainText();
                            }
                            // Buttons that cannot be used are listed too, with this flag to tell
                            // them apart, whereas FindButtonByBinding skips buttons that cannot
                            // interact.
                            info.interactable = button.IsInteractable();
                            info.focused = &button == focus;
                            ForEachBinding(button,
                                           [&](const Binding& binding, const char* tag)
                                           {
                                               info.bindings.push_back(binding.ToString() + tag);
                                               return true;
                                           });
                            buttons.push_back(std::move(info));
                            return true;
                        });
    return buttons;
}

Button* FindButtonByBinding(core::Engine& engine, std::string_view operation, const std::string* argument)
{
    Button* found = nullptr;
    ForEachLive<Button>(engine,
                        [&](Button& button)
                        {
                            if (!button.CanInteract())
                            {
                                return true;
                            }
                            return ForEachBinding(
                                button,
                                [&](const Binding& binding, const char*)
                                {
                                    // The operation must match exactly, class part included. The
                                    // argument is compared as text, so a float 0.5 matches "0.5".
                                    // A null argument pointer accepts any argument, while a
                                    // pointer to an empty string matches only bindings whose
                                    // argument text is empty, such as those with no argument.
                                    if (binding.operation == operation &&
                                        (argument == nullptr || ValueToText(binding.argument) == *argument))
                                    {
                                        found = &button;
                                        return false;
                                    }
                                    return true;
                                });
                        });
    return found;
}

std::vector<TextInfo> ListTexts(core::Engine& engine)
{
    std::vector<TextInfo> texts;
    ForEachLive<Text>(engine,
                      [&](Text& text)
                      {
                          texts.push_back({&text, text.GetGameObject().GetPath(), text.GetText()});
                          return true;
                      });
    return texts;
}

bool ClickButton(core::Engine& engine, Button& button)
{
    UiSystem* ui = FindUiSystem(engine);
    // Without a UI system nothing is clicked and the result is false. Otherwise the event system's
    // own answer is passed on.
    return ui != nullptr && ui->GetEventSystem().Click(button);
}

} // namespace sf::ui
