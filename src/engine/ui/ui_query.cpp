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

} // namespace

std::vector<ButtonInfo> ListButtons(core::Engine& engine)
{
    std::vector<ButtonInfo> buttons;
    ForEachLive<Button>(engine,
                        [&](Button& button)
                        {
                            ButtonInfo info;
                            info.button = &button;
                            info.path = button.GetGameObject().GetPath();
                            if (const Text* label = button.GetGameObject().GetComponentInChildren<Text>())
                            {
                                info.label = label->GetPlainText();
                            }
                            info.interactable = button.IsInteractable();
                            for (const Binding& binding : button.GetOnClick().GetBindings())
                            {
                                info.bindings.push_back(binding.ToString());
                            }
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
                            for (const Binding& binding : button.GetOnClick().GetBindings())
                            {
                                if (binding.operation == operation &&
                                    (argument == nullptr || ValueToText(binding.argument) == *argument))
                                {
                                    found = &button;
                                    return false;
                                }
                            }
                            return true;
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
    return ui != nullptr && ui->GetEventSystem().Click(button);
}

} // namespace sf::ui
