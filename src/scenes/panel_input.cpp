#include "scenes/panel_input.h"

#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(PanelFocus)

void PanelFocus::Describe(Builder& c)
{
    c.Field("first", &PanelFocus::first);
}

void PanelFocus::OnEnable()
{
    m_pending = true;
}

void PanelFocus::Update()
{
    if (!m_pending)
    {
        return;
    }
    m_pending = false;
    ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    if (ui != nullptr)
    {
        ui->GetEventSystem().SetSelected(first.Get());
    }
}

SF_DEFINE_CLASS(ButtonShortcuts)

void ButtonShortcuts::Describe(Builder&) {}

void ButtonShortcuts::Update()
{
    const core::Input& input = GetInput();
    for (const Shortcut& shortcut : m_shortcuts)
    {
        if (input.IsActionPressed(shortcut.action) && shortcut.button && shortcut.button->CanInteract())
        {
            (void)ui::ClickButton(GetEngine(), *shortcut.button);
            return;
        }
    }
}

} // namespace sf::scenes
