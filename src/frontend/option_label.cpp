/*
 * Rewrites the text on every frame from the current settings or bindings, so no change event has
 * to reach it.
 */
#include "frontend/option_label.h"

#include "engine/core/engine.h"
#include "engine/core/input_bindings.h"
#include "engine/ui/text.h"
#include "frontend/option_rows.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(OptionLabel)
void OptionLabel::Describe(Builder& c)
{
    c.Field("key", &OptionLabel::key);
    c.Field("action", &OptionLabel::action);
    c.Field("gamepad", &OptionLabel::gamepad);
}

void OptionLabel::Awake()
{
    m_text = GetGameObject().GetComponent<ui::Text>();
}

void OptionLabel::Update()
{
    // Without a Text on this object the label does nothing.
    if (!m_text)
    {
        return;
    }
    // A set action wins over key, so a label needs just one of the two.
    if (action.empty())
    {
        m_text->SetText(DescribeOption(GetEngine().GetSettings(), key));
        return;
    }
    const std::string bound = GetEngine().GetBindings().GetDisplayName(
        action, gamepad ? core::InputDevice::Gamepad : core::InputDevice::KeyboardMouse);
    m_text->SetText(bound.empty() ? "(none)" : bound);
}

} // namespace sf::frontend
