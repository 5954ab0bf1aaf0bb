/*
 * Joins each part's label and binding name into one line for a text component on the same object.
 * Awake looks the component up once; without it, Update does nothing.
 */
#include "scenes/binding_hint.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/ui/text.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(BindingHint)

void BindingHint::Describe(Builder& /*c*/) {}

void BindingHint::Awake()
{
    m_text = GetGameObject().GetComponent<ui::Text>();
}

void BindingHint::Update()
{
    if (!m_text)
    {
        return;
    }
    const core::InputDevice device = GetInput().GetLastDevice();
    const core::InputBindings& bindings = GetEngine().GetBindings();
    std::string text;
    for (const Part& part : parts)
    {
        // The gap goes in only once something is written, so the line has no leading spaces.
        text += text.empty() ? "" : "   ";
        text += part.label.empty() ? "" : part.label + " ";
        text += bindings.GetDisplayName(part.action, device);
    }
    // Setting the same text again would lay it out again every frame.
    if (m_text->GetText() != text)
    {
        m_text->SetText(text);
    }
}

} // namespace sf::scenes
