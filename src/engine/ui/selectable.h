#pragma once
// Selectable: the base of interactive UI elements (buttons, toggles, sliders, scrollbars). It holds the
// interactable flag, the colours of its looks (a tint on its target graphic, normally the image on the same
// object), its click sound and its press and release events. The EventSystem drives it. Main thread only.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/markup.h"
#include "engine/ui/routing.h"
#include "engine/ui/ui_event.h"

#include <cstdint>

namespace sf::ui
{

class Graphic;
struct PointerEvent;

/// The look an interactive element shows.
enum class SelectionState : uint8_t
{
    Normal,
    Highlighted, ///< The mouse is over it.
    Pressed,     ///< A pointer went down on it and is still over it.
    Selected,    ///< It has the keyboard/gamepad focus.
    Disabled,    ///< Not interactable.
};

/// The tint for each look.
struct ColorBlock
{
    Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.784f, 0.784f, 0.784f, 1.0f};
    Color selected{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabled{0.784f, 0.784f, 0.784f, 0.5f};
};

/// Lets an element follow a dragging pointer (sliders, scrollbars, scroll views).
class DragHandler
{
  public:
    virtual ~DragHandler() = default;
    /// The pointer moved while down on this element or a child, once past the drag threshold.
    virtual void OnDrag(const PointerEvent& event) = 0;
};

/// An interactive element.
class Selectable : public core::Component
{
  public:
    /// False makes the element ignore presses and show its disabled look; it still catches the pointer.
    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    /// Active in the hierarchy, enabled and interactable: it may take presses and the focus.
    bool CanInteract() const { return IsActiveAndEnabled() && m_interactable; }

    /// The tints of the looks.
    const ColorBlock& GetColors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);
    /// The graphic tinted by the looks; the first graphic on this object when none was set.
    Graphic* GetTargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    /// A cancel element (a dialog's No, a panel's Close, an advert's Close) is what Escape and the pad's back
    /// press while it is on screen and nothing covers it.
    bool IsCancel() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }

    /// False: the pointer reaches it but focus moves skip it (the lock over a locked entry, which only explains
    /// itself when pressed).
    bool IsNavigable() const { return m_navigable; }
    void SetNavigable(bool navigable) { m_navigable = navigable; }

    /// Played once each time the element is clicked (null: silent).
    ClickSound GetClickSound() const { return m_clickSound; }
    void SetClickSound(ClickSound sound) { m_clickSound = sound; }

    /// Fired when a pointer goes down on the element (while interactable).
    UiEvent& GetOnPointerDown() { return m_onPointerDown; }
    /// Fired when that pointer comes up again, wherever it is.
    UiEvent& GetOnPointerUp() { return m_onPointerUp; }

    /// The look it shows now.
    SelectionState GetState() const { return m_state; }
    /// The tint of the current look.
    Color GetStateColor() const;

  protected:
    /// Interactable, default looks, silent.
    Selectable() = default;

    void OnEnable() override;
    void OnDisable() override;

    /// A pointer went down on the element; the base fires the press event.
    virtual void OnPointerDown(const PointerEvent& event);
    /// That pointer came up; the base fires the release event.
    virtual void OnPointerUp(const PointerEvent& event);
    /// A click (pointer release over it, Enter/Space/pad A with the focus, or automation), after the click sound.
    virtual void OnClick() {}
    /// A focus move while this has the focus; true when the element used it (a slider along its axis).
    virtual bool OnMove(NavDirection /*direction*/) { return false; }

  private:
    friend class EventSystem;

    /// Sets the look and tints the target graphic.
    void ApplyState(SelectionState state);

    ColorBlock m_colors;
    core::Ref<Graphic> m_targetGraphic;
    ClickSound m_clickSound;
    UiEvent m_onPointerDown;
    UiEvent m_onPointerUp;
    SelectionState m_state = SelectionState::Normal;
    bool m_interactable = true;
    bool m_cancel = false;
    bool m_navigable = true;
    bool m_pressed = false;
};

} // namespace sf::ui
