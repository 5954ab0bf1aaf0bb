#pragma once
// Graphic: the base of visible UI elements (images, texts): a colour, whether it catches the pointer, and the
// tint a selectable puts on its target graphic for the normal, highlighted, pressed and disabled looks.
// Main thread only.

#include "engine/core/component.h"
#include "engine/ui/markup.h"

namespace sf::ui
{

/// A visible UI element.
class Graphic : public core::Component
{
  public:
    /// The element's own colour (multiplies its sprite).
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    /// Whether the element catches the pointer (and so hides what is under it from clicks).
    bool IsRaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool catches) { m_raycastTarget = catches; }

    /// The tint of the selectable whose target this is (white otherwise).
    const Color& GetTint() const { return m_tint; }
    void SetTint(const Color& tint) { m_tint = tint; }
    /// Colour times tint: what is painted.
    Color GetDrawColor() const { return m_color * m_tint; }

  protected:
    /// Images catch the pointer by default, texts do not.
    explicit Graphic(bool raycastTarget) : m_raycastTarget(raycastTarget) {}

  private:
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_raycastTarget;
};

} // namespace sf::ui
