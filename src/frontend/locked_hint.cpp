/*
 * Runs a one-shot countdown: Show puts up the text and fills m_left, and Update drains it and
 * hides the label when it runs out.
 */
#include "frontend/locked_hint.h"

#include "engine/core/clock.h"
#include "engine/ui/text.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(LockedHint)

void LockedHint::Describe(Builder& c)
{
    c.Operation("Show", &LockedHint::Show);
    c.Field("label", &LockedHint::label);
    c.Field("seconds", &LockedHint::seconds);
}

void LockedHint::Show(std::string message)
{
    ui::Text* text = label.Get();
    if (text == nullptr)
    {
        return;
    }
    text->SetText(message);
    text->GetGameObject().SetActive(true);
    // Set rather than added, so a second press restarts the full time.
    m_left = seconds;
}

void LockedHint::Update()
{
    // Zero or below means no hint is running.
    if (m_left <= 0.0f)
    {
        return;
    }
    // Real time: the hint goes away on its own whatever the time scale.
    m_left -= Time().unscaledDeltaTime;
    if (m_left <= 0.0f)
    {
        if (ui::Text* text = label.Get())
        {
            text->GetGameObject().SetActive(false);
        }
    }
}

} // namespace sf::frontend
