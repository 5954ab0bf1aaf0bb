/*
 * Keeps one current look per element and shows it as a tint on the target graphic. Changes of look
 * go through ApplyState, which lets the interactable flag override the requested state, so that
 * flag has to be stored before the call. Enabling and disabling the component both return it to
 * its resting look, Normal or Disabled.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace sf::ui
{

void Selectable::SetInteractable(bool interactable)
{
    m_interactable = interactable;
    if (!interactable)
    {
        m_pressed = false;
    }
    ApplyState(interactable ? SelectionState::Normal : SelectionState::Disabled);
}

void Selectable::SetColors(const ColorBlock& colors)
{
    m_colors = colors;
    ApplyState(m_state);
}

Graphic* Selectable::GetTargetGraphic() const
{
    if (Graphic* graphic = m_targetGraphic.Get())
    {
        return graphic;
    }
    return GetGameObject().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    // The old graphic gets a neutral tint first, or it would keep the colour of the last look.
    // This includes the fallback graphic on this object, which is also what a null argument
    // returns to.
    if (Graphic* old = GetTargetGraphic())
    {
        old->SetTint(Color(1.0f));
    }
    m_targetGraphic = graphic;
    ApplyState(m_state);
}

Color Selectable::GetStateColor() const
{
    switch (m_state)
    {
    case SelectionState::Highlighted:
        return m_colors.highlighted;
    case SelectionState::Pressed:
        return m_colors.pressed;
    case SelectionState::Selected:
        return m_colors.selected;
    case SelectionState::Disabled:
        return m_colors.disabled;
    case SelectionState::Normal:
        break;
    }
    return m_colors.normal;
}

void Selectable::OnEnable()
{
    ApplyState(m_interactable ? SelectionState::Normal : SelectionState::Disabled);
}

void Selectable::OnDisable()
{
    // A press does not survive deactivation: the element comes back up in its normal look.
    m_pressed = false;
    ApplyState(m_interactable ? SelectionState::Normal : SelectionState::Disabled);
}

void Selectable::OnPointerDown(const PointerEvent& /*event*/)
{
    m_onPointerDown.Invoke();
}

void Selectable::OnPointerUp(const PointerEvent& /*event*/)
{
    m_onPointerUp.Invoke();
}

void Selectable::ApplyState(SelectionState state)
{
    // While not interactable, a request for any other look still ends as Disabled, so callers need
    // not check the flag.
    m_state = m_interactable ? state : SelectionState::Disabled;
    if (Graphic* graphic = GetTargetGraphic())
    {
        graphic->SetTint(GetStateColor());
    }
}

} // namespace sf::ui
