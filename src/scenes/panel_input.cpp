/*
 * Keeps the focus on an open panel's main button and turns input actions into button clicks, both
 * by checking once per frame, so a button that cannot take the focus or the click yet is simply
 * tried again later.
 */
#include "scenes/panel_input.h"

#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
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
    ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    if (ui == nullptr)
    {
        return;
    }
    ui::EventSystem& events = ui->GetEventSystem();
    const ui::Selectable* focused = events.GetSelected();
    // An advert or a panel over this one keeps the focus from it; once it closes the panel's button takes it.
    if (m_pending || focused == nullptr || !events.IsReachable(*focused))
    {
        if (first && !events.IsReachable(*first))
        {
            // Stays pending, so the button takes the focus as soon as it can be reached, even from
            // another reachable button.
            m_pending = true;
            return;
        }
        events.SetSelected(first.Get());
        // Read back in case the selection did not take. With no button set both sides are null,
        // which clears the flag.
        m_pending = events.GetSelected() != first.Get();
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
