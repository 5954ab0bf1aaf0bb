/*
 * Reveals a panel on every enable and copies the message into its label; without a label the panel
 * still shows, with no text written.
 */
#include "frontend/pop_up.h"

#include "engine/ui/text.h"
#include "frontend/screen_services.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(PopUp)

void PopUp::Describe(Builder& c)
{
    c.Field("pop_up_panel", &PopUp::pop_up_panel);
    c.Field("text_to_show", &PopUp::text_to_show);
    c.Field("pop_up_text", &PopUp::pop_up_text);
}

void PopUp::OnEnable()
{
    SetObjectActive(pop_up_panel, true);
    if (ui::Text* label = pop_up_text.Get())
    {
        label->SetText(text_to_show);
    }
}

} // namespace sf::frontend
