/*
 * Keeps a toggle's check graphic in step with its state: SetIsOn stores the new state and updates
 * the graphic before any listener hears of it.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace sf::ui
{

void Toggle::SetIsOn(bool on)
{
    if (on == m_isOn)
    {
        return;
    }
    m_isOn = on;
    ShowCheck();
    for (const std::function<void(bool)>& listener : m_listeners)
    {
        listener(on);
    }
}

void Toggle::SetCheckGraphic(Graphic* graphic)
{
    m_check = graphic;
    ShowCheck();
}

void Toggle::ShowCheck() const
{
    if (Graphic* check = m_check.Get())
    {
        check->SetEnabled(m_isOn);
    }
}

} // namespace sf::ui
