#pragma once
// EventSystem: routes pointer (mouse, which is also the first touch, and further touches), keyboard and gamepad
// input to UI elements. The pointer goes to the topmost element under it (drawn last: later sibling, deeper child,
// higher canvas sort order) and bubbles up to the nearest selectable; an inactive element is invisible to it, a
// non-interactable one swallows the press. A press shows while the pointer is down on the element and clicks on
// release over it. Arrows, Tab and the d-pad/stick move the focus; Enter, Space and pad A press the focused
// element. Nothing covered by another element (a dialog's backdrop, an advert, a loading panel) can be pressed or
// take the focus by any device. The back key (Escape, pad Back) presses the topmost uncovered cancel element.
// Owned by the UiSystem; main thread only.

#include "engine/core/ref.h"
#include "engine/ui/rect.h"
#include "engine/ui/routing.h"

#include <optional>
#include <vector>

namespace sf::core
{
class Input;
class GameObject;
} // namespace sf::core

namespace sf::ui
{

class Selectable;
class ScrollView;
class UiSystem;

/// One pointer's state this frame, in screen pixels (y down).
struct PointerSample
{
    int id = 0;
    Vec2 position{0.0f};
    bool began = false; ///< Went down this frame.
    bool ended = false; ///< Went up this frame (position is where it lifted).
};

/// The input the event system reads in one frame; built from core::Input by ReadFrameInput or by hand in tests.
struct UiFrameInput
{
    std::vector<PointerSample> pointers{};
    /// The mouse position for hover looks and the wheel; none on touch-only devices.
    std::optional<Vec2> hover{};
    /// Wheel steps, positive away from the player.
    float scroll = 0.0f;
    /// A focus move this frame (arrow key, d-pad, or the stick crossing its threshold).
    std::optional<NavDirection> move{};
    /// The move came from the arrow keys, which only move a focus that exists: they also steer the game, so they
    /// must not pick a button by surprise. Tab, the d-pad and the stick start the focus when there is none.
    bool moveFromKeys = false;
    /// +1 Tab, -1 Shift+Tab, 0 none.
    int tab = 0;
    /// Enter, Space or pad A went down this frame.
    bool submit = false;
    /// Real seconds since the last frame.
    float unscaledDeltaTime = 0.0f;
};

/// What a pointer event tells an element.
struct PointerEvent
{
    int pointerId = 0;
    /// Screen pixels, y down.
    Vec2 position{0.0f};
    /// Movement since the last event of this pointer, screen pixels (y down).
    Vec2 delta{0.0f};
};

/// The router.
class EventSystem
{
  public:
    /// Routes to the canvases of `ui`.
    explicit EventSystem(UiSystem& ui) : m_ui(ui) {}
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// Pixels a pointer must move before a press turns into a drag (a drag of a scroll view cancels the click).
    static constexpr float kDragThresholdPx = 10.0f;
    /// Stick deflection that moves the focus, and the delays before and between repeats while held.
    static constexpr float kStickThreshold = 0.5f;
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kRepeatInterval = 0.15f;

    /// Reads the frame's input from the engine's devices (keeps the stick's repeat state).
    UiFrameInput ReadFrameInput(const core::Input& input, float unscaledDeltaTime);
    /// Routes one frame of input.
    void Process(const UiFrameInput& input);

    /// Clicks the selectable through the same path as a pointer (down, up, click, sound). False, doing nothing,
    /// when it is not active in the hierarchy, disabled, not interactable, or covered.
    bool Click(Selectable& selectable);

    /// What a pointer at the selectable's centre would hit instead of it (the topmost element there that is
    /// neither part of it nor around it), or nullptr when a pointer reaches it.
    const core::GameObject* FindCover(const Selectable& selectable) const;
    /// It can interact and nothing covers it: it may be pressed and take the focus.
    bool IsReachable(const Selectable& selectable) const;

    /// The back key went down: presses the topmost uncovered cancel element. True when one was there (also one
    /// that waits to become interactable, as an advert's close button does), so the key is spent on it.
    bool RouteBackKey();

    /// The focused element, or nullptr.
    Selectable* GetSelected() const;
    /// Moves the focus (nullptr clears it); an element that is not reachable is not taken.
    void SetSelected(Selectable* selectable);
    /// Switches keyboard and gamepad focus handling (on by default); a scene whose game keys would clash turns it
    /// off. Pointers are routed either way.
    void SetNavigationEnabled(bool enabled) { m_navigationEnabled = enabled; }
    bool IsNavigationEnabled() const { return m_navigationEnabled; }
    /// The element under the mouse, or nullptr.
    Selectable* GetHovered() const;
    /// A new screen came up: for kNewScreenSettle real seconds a pointer going down presses nothing, so the second
    /// click of a double click on the button that opened it does not land on the new screen's button there.
    void OnScreenChanged() { m_newScreenSettle = kNewScreenSettle; }
    static constexpr float kNewScreenSettle = 0.3f;

    /// Active, enabled selectables in drawing order with their screen rects (y down).
    struct SelectableEntry
    {
        Selectable* selectable;
        Rect screenRect;
    };
    std::vector<SelectableEntry> CollectSelectables() const;

  private:
    /// The elements that catch the pointer this frame, in drawing order.
    struct HitList
    {
        std::vector<core::GameObject*> objects;
        std::vector<HitTarget> targets;
    };
    struct PointerTrack
    {
        int id = 0;
        Vec2 start{0.0f};
        Vec2 last{0.0f};
        core::Ref<Selectable> press{};
        core::Ref<core::GameObject> dragTarget{};
        bool dragging = false;
        bool cancelled = false;
    };

    HitList CollectHits() const;
    static core::GameObject* PickObject(const HitList& hits, Vec2 point);
    static const core::GameObject* CoverIn(const HitList& hits, const Selectable& selectable, const Rect& screenRect);
    void PointerBegan(const HitList& hits, const PointerSample& sample);
    void PointerMoved(PointerTrack& track, const PointerSample& sample);
    void PointerEnded(const HitList& hits, PointerTrack& track, const PointerSample& sample);
    void Navigate(const UiFrameInput& input);
    void RefreshLooks(const HitList& hits);
    void Activate(Selectable& selectable);
    void RevealSelected();

    UiSystem& m_ui;
    std::vector<PointerTrack> m_pointers;
    core::Ref<Selectable> m_selected;
    core::Ref<Selectable> m_hovered;
    std::optional<NavDirection> m_stickDirection;
    float m_stickRepeatTimer = 0.0f;
    bool m_navigationEnabled = true;
    float m_newScreenSettle = 0.0f;
};

/// The nearest active, enabled selectable on the object or above it; nullptr when none.
Selectable* FindSelectableAbove(core::GameObject* object);

} // namespace sf::ui
