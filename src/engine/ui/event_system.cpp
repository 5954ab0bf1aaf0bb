/*
 * Turns raw input into presses, clicks, drags, scrolling and focus moves for the UI's elements.
 * ReadFrameInput condenses the devices into one frame record, which Process then works through:
 * pointers first, then hover and scroll, then navigation, and last the looks, which show the
 * result of the rest. What lies under a point is decided by a hit list gathered from the UI tree,
 * and the same test tells whether an element is covered, so pointer, focus and back key agree on
 * what can be reached. Each pointer that is down keeps a track from press to lift.
 */
#include "engine/ui/event_system.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace sf::ui
{
namespace
{

/// True when the object catches the pointer: a live graphic that is a raycast target, or a live selectable.
bool CatchesPointer(const core::GameObject& object)
{
    // A graphic that is no raycast target does not end the search: another component on the same
    // object may still catch the pointer.
    for (const std::unique_ptr<core::Component>& component : object.GetAllComponents())
    {
        if (!component->IsActiveAndEnabled())
        {
            continue;
        }
        if (const auto* graphic = dynamic_cast<const Graphic*>(component.get()))
        {
            if (graphic->IsRaycastTarget())
            {
                return true;
            }
        }
        else if (dynamic_cast<const Selectable*>(component.get()) != nullptr)
        {
            return true;
        }
    }
    return false;
}

/// The nearest live component of type T on the object or above it.
template <typename T> T* FindLiveAbove(core::GameObject* object)
{
    for (core::Transform* t = object != nullptr ? &object->GetTransform() : nullptr; t != nullptr; t = t->GetParent())
    {
        for (const std::unique_ptr<core::Component>& component : t->GetGameObject().GetAllComponents())
        {
            // The cast starts from the component's dynamic type, so T may also be an interface
            // that is not itself a component, such as DragHandler.
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && component->IsActiveAndEnabled())
            {
                return typed;
            }
        }
    }
    return nullptr;
}

// Reduces the stick to one of four directions, or none near the centre.
std::optional<NavDirection> StickDirection(const core::Input& input)
{
    const float x = input.GetPadAxis(core::PadAxis::LeftX);
    const float y = input.GetPadAxis(core::PadAxis::LeftY);
    // The larger axis is tested, not the stick's length, so a diagonal push counts only once one
    // axis alone reaches the threshold. An exact diagonal then goes sideways.
    if (std::max(std::abs(x), std::abs(y)) < EventSystem::kStickThreshold)
    {
        return std::nullopt;
    }
    // The pad's y axis points down, as screen y does.
    if (std::abs(x) >= std::abs(y))
    {
        return x > 0.0f ? NavDirection::Right : NavDirection::Left;
    }
    return y > 0.0f ? NavDirection::Down : NavDirection::Up;
}

} // namespace

Selectable* FindSelectableAbove(core::GameObject* object)
{
    return FindLiveAbove<Selectable>(object);
}

UiFrameInput EventSystem::ReadFrameInput(const core::Input& input, float unscaledDeltaTime)
{
    UiFrameInput frame;
    for (int i = 0; i < input.GetTouchCount(); ++i)
    {
        const core::Touch& touch = input.GetTouch(i);
        frame.pointers.push_back({.id = touch.fingerId,
                                  .position = touch.position,
                                  .began = touch.phase == core::TouchPhase::Began,
                                  .ended = touch.phase == core::TouchPhase::Ended});
    }
    frame.hover = input.GetMousePosition();
    frame.scroll = input.GetScroll();

    struct KeyMove
    {
        core::Key key;
        core::PadButton pad;
        NavDirection direction;
    };
    static constexpr KeyMove kMoves[] = {
        {core::Key::Up, core::PadButton::DpadUp, NavDirection::Up},
        {core::Key::Down, core::PadButton::DpadDown, NavDirection::Down},
        {core::Key::Left, core::PadButton::DpadLeft, NavDirection::Left},
        {core::Key::Right, core::PadButton::DpadRight, NavDirection::Right},
    };
    for (const KeyMove& move : kMoves)
    {
        // A pad button replaces a move found earlier in the table, while a key only fills an empty
        // one.
        if (input.GetPadButtonDown(move.pad))
        {
            frame.move = move.direction;
        }
        else if (!frame.move && input.GetKeyDown(move.key))
        {
            frame.move = move.direction;
            frame.moveFromKeys = true;
        }
    }

    // The stick moves once as it leaves the centre, then repeats while held in the same direction.
    const std::optional<NavDirection> stick = StickDirection(input);
    // Returning to the centre is a change too: it clears the remembered direction, so the next
    // push in the same direction moves at once instead of waiting for the repeat.
    if (stick != m_stickDirection)
    {
        m_stickDirection = stick;
        m_stickRepeatTimer = kRepeatDelay;
        if (stick && !frame.move)
        {
            frame.move = stick;
        }
    }
    else if (stick)
    {
        m_stickRepeatTimer -= unscaledDeltaTime;
        if (m_stickRepeatTimer <= 0.0f)
        {
            // Adding the interval instead of setting it carries the overshoot over: a timer at
            // 0.02 less a frame of 0.05 is -0.03, and the next repeat comes that much sooner. A
            // frame gives one step at most.
            m_stickRepeatTimer += kRepeatInterval;
            if (!frame.move)
            {
                frame.move = stick;
            }
        }
    }

    if (input.GetKeyDown(core::Key::Tab))
    {
        const bool shift = input.GetKey(core::Key::LeftShift) || input.GetKey(core::Key::RightShift);
        frame.tab = shift ? -1 : 1;
    }
    frame.submit = input.GetKeyDown(core::Key::Return) || input.GetKeyDown(core::Key::Space) ||
                   input.GetPadButtonDown(core::PadButton::A);
    frame.unscaledDeltaTime = unscaledDeltaTime;
    return frame;
}

EventSystem::HitList EventSystem::CollectHits() const
{
    HitList hits;
    m_ui.ForEachNode(
        [&](const UiSystem::VisitNode& visit)
        {
            if (CatchesPointer(*visit.object))
            {
                // The two arrays grow together, so an index that PickTopmost finds in the targets
                // also names the object.
                hits.objects.push_back(visit.object);
                hits.targets.push_back({visit.screenRect, visit.clipRect, visit.clipped});
            }
        });
    return hits;
}

core::GameObject* EventSystem::PickObject(const HitList& hits, Vec2 point)
{
    const int index = PickTopmost(hits.targets, point);
    return index < 0 ? nullptr : hits.objects[static_cast<size_t>(index)];
}

const core::GameObject* EventSystem::CoverIn(const HitList& hits, const Selectable& selectable, const Rect& screenRect)
{
    // Only the centre is probed: an element whose edge alone is overlapped still counts as
    // uncovered.
    const core::GameObject* top = PickObject(hits, screenRect.Center());
    // Nothing catches the pointer at that point, so nothing covers the element.
    if (top == nullptr)
    {
        return nullptr;
    }
    // Something related to the element (a scroll view around it, a label in it) does not cover it.
    const core::Transform& own = selectable.GetTransform();
    const bool related = top->GetTransform().IsChildOf(own) || own.IsChildOf(top->GetTransform());
    return related ? nullptr : top;
}

const core::GameObject* EventSystem::FindCover(const Selectable& selectable) const
{
    const Rect rect = ComputeNode(selectable.GetGameObject()).ScreenRect(m_ui.GetScreenSize());
    return CoverIn(CollectHits(), selectable, rect);
}

bool EventSystem::IsReachable(const Selectable& selectable) const
{
    return selectable.CanInteract() && FindCover(selectable) == nullptr;
}

bool EventSystem::RouteBackKey()
{
    const std::vector<SelectableEntry> entries = CollectSelectables();
    const HitList hits = CollectHits();
    // Goes backwards through the visiting order, so the cancel element visited last is asked
    // first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        Selectable& selectable = *entry->selectable;
        if (!selectable.IsCancel() || CoverIn(hits, selectable, entry->screenRect) != nullptr)
        {
            continue;
        }
        // The first uncovered cancel element takes the key even when it cannot be clicked just
        // now, so the key does not fall through to one visited before it.
        if (selectable.CanInteract())
        {
            Click(selectable);
        }
        return true;
    }
    return false;
}

std::vector<EventSystem::SelectableEntry> EventSystem::CollectSelectables() const
{
    std::vector<SelectableEntry> entries;
    m_ui.ForEachNode(
        [&](const UiSystem::VisitNode& visit)
        {
            for (Selectable* selectable : visit.object->GetComponents<Selectable>())
            {
                // Elements that are live but not interactable are kept, because RefreshLooks sets
                // their look and RouteBackKey stops at them; Navigate filters them out itself.
                if (selectable->IsActiveAndEnabled())
                {
                    entries.push_back({selectable, visit.screenRect});
                }
            }
        });
    return entries;
}

Selectable* EventSystem::GetSelected() const
{
    return m_selected.Get();
}

Selectable* EventSystem::GetHovered() const
{
    return m_hovered.Get();
}

void EventSystem::SetSelected(Selectable* selectable)
{
    // Asking for an element that is covered or not interactable clears the focus instead of
    // leaving it where it was.
    m_selected = selectable != nullptr && IsReachable(*selectable) ? selectable : nullptr;
    RevealSelected();
}

void EventSystem::RevealSelected()
{
    // A focus on an element of a scroll view brings it into view, so the player sees what Enter presses.
    if (Selectable* selected = m_selected.Get())
    {
        if (ScrollView* view = FindLiveAbove<ScrollView>(&selected->GetGameObject()))
        {
            view->Reveal(selected->GetGameObject());
        }
    }
}

// Checks nothing itself: callers first make sure that the element can interact and is not covered.
// The click handlers run last, and the element is not touched after them.
void EventSystem::Activate(Selectable& selectable)
{
    m_ui.PlayClickSound(selectable.GetGameObject(), selectable.GetClickSound());
    selectable.OnClick();
}

bool EventSystem::Click(Selectable& selectable)
{
    const Rect rect = ComputeNode(selectable.GetGameObject()).ScreenRect(m_ui.GetScreenSize());
    // Refused before any event is fired, so a false result means that the element noticed nothing.
    if (!selectable.CanInteract() || CoverIn(CollectHits(), selectable, rect) != nullptr)
    {
        return false;
    }
    const PointerEvent event{.pointerId = -1, .position = rect.Center()};
    // The base handlers only: a programmatic click fires the press and release events but must not move a slider
    // to wherever its centre happens to be.
    selectable.Selectable::OnPointerDown(event);
    selectable.Selectable::OnPointerUp(event);
    Activate(selectable);
    return true;
}

void EventSystem::PointerBegan(const HitList& hits, const PointerSample& sample)
{
    PointerTrack track;
    track.id = sample.id;
    track.start = track.last = sample.position;
    core::GameObject* hit = PickObject(hits, sample.position);
    if (hit != nullptr)
    {
        // A drag handler above the hit (a scroll view behind a button) takes over when the pointer moves far.
        if (auto* handler = dynamic_cast<core::Component*>(FindLiveAbove<DragHandler>(hit)))
        {
            // Keeps the object, not the handler: PointerMoved looks the live handler up again at
            // each step.
            track.dragTarget = &handler->GetGameObject();
        }
        Selectable* selectable = FindSelectableAbove(hit);
        // A non-interactable element swallows the press: nothing under it gets it either.
        if (selectable != nullptr && selectable->CanInteract())
        {
            track.press = selectable;
            selectable->m_pressed = true;
            // A press on an interactable element takes the focus away, so a later Enter does not
            // click what was focused before.
            m_selected = nullptr;
            selectable->OnPointerDown({.pointerId = sample.id, .position = sample.position});
        }
    }
    // Tracked even when nothing was hit, or the next sample of this pointer would look like one
    // never seen. Process relies on the track being added at the end.
    m_pointers.push_back(track);
}

void EventSystem::PointerMoved(PointerTrack& track, const PointerSample& sample)
{
    // A pointer at rest sends no drag steps. It also lets PointerEnded repeat a move that Process
    // has already passed on, without a second effect.
    if (sample.position == track.last)
    {
        return;
    }
    core::GameObject* dragObject = track.dragTarget.Get();
    // Looked up anew each time, so a handler disabled in the middle of a drag gets no more steps.
    DragHandler* handler = FindLiveAbove<DragHandler>(dragObject);
    PointerEvent event{.pointerId = sample.id, .position = sample.position, .delta = sample.position - track.last};
    // Measured from the press, not from the last sample, so a slow drag adds up to the threshold
    // as well.
    if (!track.dragging && handler != nullptr && glm::length(sample.position - track.start) > kDragThresholdPx)
    {
        track.dragging = true;
        // The first drag step carries the whole way from the press, so dragged content stays under the finger.
        event.delta = sample.position - track.start;
        Selectable* pressed = track.press.Get();
        // An element that handles its own drag keeps its press; only one dragged by another
        // handler loses it.
        if (pressed != nullptr && dynamic_cast<DragHandler*>(pressed) != handler)
        {
            // Dragging a scroll view by a button on it scrolls instead of clicking.
            pressed->m_pressed = false;
            // Withholds the click only: PointerEnded still sends the element its pointer-up.
            track.cancelled = true;
        }
    }
    if (track.dragging && handler != nullptr)
    {
        handler->OnDrag(event);
    }
    track.last = sample.position;
}

void EventSystem::PointerEnded(const HitList& hits, PointerTrack& track, const PointerSample& sample)
{
    // The last stretch counts before the click is judged, so a lift that jumps past the drag
    // threshold scrolls instead of clicking.
    PointerMoved(track, sample);
    Selectable* pressed = track.press.Get();
    if (pressed == nullptr)
    {
        return;
    }
    pressed->m_pressed = false;
    pressed->OnPointerUp({.pointerId = sample.id, .position = sample.position});
    // The element is asked again after its pointer-up, which may have changed whether it can
    // interact. A release elsewhere is no click.
    if (!track.cancelled && pressed->CanInteract() && FindSelectableAbove(PickObject(hits, sample.position)) == pressed)
    {
        Activate(*pressed);
    }
}

void EventSystem::Navigate(const UiFrameInput& input)
{
    Selectable* selected = m_selected.Get();
    // The focused element may have stopped being interactable since the last frame; the focus is
    // dropped before anything acts on it.
    if (selected != nullptr && !selected->CanInteract())
    {
        m_selected = nullptr;
        selected = nullptr;
    }
    if (input.submit && selected != nullptr)
    {
        // A focus left under an overlay that opened over it presses nothing.
        if (FindCover(*selected) == nullptr)
        {
            Activate(*selected);
        }
        // A submit with a focus uses up the frame, even when the element was covered; a move in
        // the same frame is ignored.
        return;
    }
    if (input.tab == 0 && !input.move)
    {
        return;
    }
    std::vector<SelectableEntry> entries = CollectSelectables();
    // Focus reaches only what a pointer could: a button under a dialog's backdrop is skipped.
    const HitList hits = CollectHits();
    std::erase_if(entries,
                  [&](const SelectableEntry& e)
                  {
                      return !e.selectable->CanInteract() || !e.selectable->IsNavigable() ||
                             CoverIn(hits, *e.selectable, e.screenRect) != nullptr;
                  });
    if (entries.empty())
    {
        return;
    }
    const auto current = std::find_if(entries.begin(), entries.end(),
                                      [&](const SelectableEntry& e) { return e.selectable == selected; });
    const int count = static_cast<int>(entries.size());
    // -1 also stands for a focus that was filtered out above, being covered or not navigable, so
    // navigation then starts over.
    const int index = current == entries.end() ? -1 : static_cast<int>(current - entries.begin());
    if (input.tab != 0)
    {
        // Adding count keeps the remainder from going negative: from 0 of 4 backwards, (0 - 1 + 4)
        // % 4 = 3, and from 3 forwards, 8 % 4 = 0. Without a current element Tab starts at the
        // first and Shift+Tab at the last.
        const int next = index < 0 ? (input.tab > 0 ? 0 : count - 1) : (index + input.tab + count) % count;
        m_selected = entries[static_cast<size_t>(next)].selectable;
        RevealSelected();
        return;
    }
    if (index < 0)
    {
        // With nothing focused, the pad or stick puts the focus on the first element, while the
        // arrow keys leave it empty.
        if (!input.moveFromKeys)
        {
            m_selected = entries.front().selectable;
            RevealSelected();
        }
        return;
    }
    // An index of 0 or more means that the focus was found among the entries, so the pointer is
    // not null here. An element that uses the move itself keeps the focus.
    if (selected->OnMove(*input.move))
    {
        return;
    }
    std::vector<Rect> rects;
    rects.reserve(entries.size());
    for (const SelectableEntry& entry : entries)
    {
        // Same order as the entries, so the index passed in and the one returned fit both.
        rects.push_back(entry.screenRect);
    }
    const int neighbour = FindNeighbour(rects, index, *input.move, true);
    if (neighbour >= 0)
    {
        m_selected = entries[static_cast<size_t>(neighbour)].selectable;
        RevealSelected();
    }
}

void EventSystem::RefreshLooks(const HitList& hits)
{
    // The pressed look shows only while the pressing pointer is still over the element.
    std::vector<const Selectable*> pressedInside;
    for (const PointerTrack& track : m_pointers)
    {
        const Selectable* pressed = track.press.Get();
        if (pressed != nullptr && pressed->m_pressed && FindSelectableAbove(PickObject(hits, track.last)) == pressed)
        {
            pressedInside.push_back(pressed);
        }
    }
    for (const SelectableEntry& entry : CollectSelectables())
    {
        Selectable& selectable = *entry.selectable;
        SelectionState state = SelectionState::Normal;
        // The order of these tests ranks the looks: pressed beats hovered, and hovered beats
        // focused.
        if (std::find(pressedInside.begin(), pressedInside.end(), &selectable) != pressedInside.end())
        {
            state = SelectionState::Pressed;
        }
        else if (m_hovered.Get() == &selectable)
        {
            state = SelectionState::Highlighted;
        }
        else if (m_selected.Get() == &selectable)
        {
            state = SelectionState::Selected;
        }
        selectable.ApplyState(state);
    }
}

void EventSystem::Process(const UiFrameInput& input)
{
    // While this time runs, new presses are followed but press nothing.
    m_newScreenSettle = std::max(0.0f, m_newScreenSettle - input.unscaledDeltaTime);
    // One snapshot serves all pointers, the hover and the looks of this frame; Navigate gathers
    // its own, since a click may have changed the screen by then.
    const HitList hits = CollectHits();
    for (const PointerSample& sample : input.pointers)
    {
        auto track = std::find_if(m_pointers.begin(), m_pointers.end(),
                                  [&](const PointerTrack& t) { return t.id == sample.id; });
        if (sample.began && m_newScreenSettle <= 0.0f)
        {
            if (track != m_pointers.end())
            {
                m_pointers.erase(track);
            }
            PointerBegan(hits, sample);
            // PointerBegan may have moved the vector's storage, so the iterator is taken again
            // from the end, where the new track is.
            track = m_pointers.end() - 1;
        }
        else if (track == m_pointers.end() || sample.began)
        {
            // Already down before the UI saw it (held through a scene switch), or down while a new screen settles:
            // followed, but it presses nothing.
            if (track != m_pointers.end())
            {
                m_pointers.erase(track);
            }
            // Without a press or drag target, moves only update the position and the lift does
            // nothing. Holding on until the screen has settled does not turn it into a press.
            m_pointers.push_back({.id = sample.id, .start = sample.position, .last = sample.position});
            track = m_pointers.end() - 1;
        }
        else
        {
            PointerMoved(*track, sample);
        }
        // Tested after the press was handled, so a tap that begins and ends within one frame still
        // clicks.
        if (sample.ended)
        {
            PointerEnded(hits, *track, sample);
            m_pointers.erase(track);
        }
    }
    // A pointer that vanished without lifting (focus lost, devices released) lets go without a click.
    std::erase_if(m_pointers,
                  [&](PointerTrack& track)
                  {
                      const bool present = std::any_of(input.pointers.begin(), input.pointers.end(),
                                                       [&](const PointerSample& s) { return s.id == track.id; });
                      if (!present)
                      {
                          if (Selectable* pressed = track.press.Get())
                          {
                              pressed->m_pressed = false;
                              pressed->OnPointerUp({.pointerId = track.id, .position = track.last});
                          }
                      }
                      return !present;
                  });

    Selectable* hovered = input.hover ? FindSelectableAbove(PickObject(hits, *input.hover)) : nullptr;
    m_hovered = hovered != nullptr && hovered->CanInteract() ? hovered : nullptr;
    if (input.scroll != 0.0f && input.hover)
    {
        // Works over anything that catches the pointer, also an element that cannot interact; the
        // nearest live scroll view above it scrolls.
        if (ScrollView* view = FindLiveAbove<ScrollView>(PickObject(hits, *input.hover)))
        {
            view->Scroll(input.scroll);
        }
    }
    // Comes after the pointers, so a press that cleared the focus leaves nothing for a submit in
    // the same frame.
    if (m_navigationEnabled)
    {
        Navigate(input);
    }
    RefreshLooks(hits);
}

} // namespace sf::ui
