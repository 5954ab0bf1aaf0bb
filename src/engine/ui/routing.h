#pragma once
// The geometry of input routing over plain lists: which element the pointer hits (the last one drawn wins) and
// which element focus moves to for a direction key. The event system builds the lists from the live canvases
// every frame. Screen pixels or canvas units, as long as one call uses one of them. Pure, any thread.

#include "engine/ui/rect.h"

#include <cstdint>
#include <span>

namespace sf::ui
{

/// An element that catches the pointer, listed in drawing order (first drawn first).
struct HitTarget
{
    /// The element's rect.
    Rect rect{};
    /// Only the part inside this rect catches the pointer (a scroll view's viewport); unused when !clipped.
    Rect clip{};
    bool clipped = false;
};

/// The index of the topmost target under `point` (the last in the list that contains it), or -1.
int PickTopmost(std::span<const HitTarget> targets, Vec2 point);

/// A direction for keyboard and gamepad focus moves; Up is towards smaller screen y when the rects are in screen
/// pixels (y down) and `yDown` is true.
enum class NavDirection : uint8_t
{
    Up,
    Down,
    Left,
    Right,
};

/// The rect that focus moves to from rects[from] in `direction`: among those whose centre lies ahead, the one
/// that is nearest and best lined up (largest cosine / distance). -1 when none lies ahead or `from` is out of range.
int FindNeighbour(std::span<const Rect> rects, int from, NavDirection direction, bool yDown);

} // namespace sf::ui
