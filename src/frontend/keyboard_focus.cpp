#include "frontend/keyboard_focus.h"

#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(KeyboardFocus)

// The candidates are selectables, which the class tables do not carry; the scene fills them in code.
void KeyboardFocus::Describe(Builder&) {}

void KeyboardFocus::LateUpdate()
{
    ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    if (ui == nullptr)
    {
        return;
    }
    ui::EventSystem& events = ui->GetEventSystem();
    ui::Selectable* focused = events.GetSelected();
    // A button under an open advert or dialog is not available: the focus stays with what covers it.
    const bool focusGone = focused == nullptr || !events.IsReachable(*focused);

    m_wasAvailable.resize(candidates.size(), false);
    ui::Selectable* best = nullptr;
    ui::Selectable* arrived = nullptr;
    bool aboveFocus = true; // still looking at candidates ranked above the focused one
    bool focusWasAvailable = false;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        ui::Selectable* candidate = candidates[i].Get();
        const bool available = candidate != nullptr && events.IsReachable(*candidate);
        if (candidate != nullptr && candidate == focused)
        {
            aboveFocus = false;
            focusWasAvailable = m_wasAvailable[i];
        }
        if (available && best == nullptr)
        {
            best = candidate;
        }
        if (available && !m_wasAvailable[i] && aboveFocus && arrived == nullptr)
        {
            arrived = candidate;
        }
        m_wasAvailable[i] = available;
    }
    if (focusGone)
    {
        events.SetSelected(best);
    }
    else if (arrived != nullptr && !aboveFocus && focusWasAvailable)
    {
        // A better-ranked button appeared (a dialog over the menu): it takes the focus from the one below it. A
        // button that came back with it (a closed panel handed the focus back to its opener) keeps it.
        events.SetSelected(arrived);
    }
}

} // namespace sf::frontend
