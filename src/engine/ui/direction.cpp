/*
 * Maps a value range onto an element's axis and back, so that one pair of functions serves all
 * four directions: the anchors place a part, and the fraction reads a pointer's place.
 */
#include "engine/ui/direction.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace sf::ui
{
namespace
{

bool IsReversed(Direction direction)
{
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

} // namespace

int AxisOf(Direction direction)
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

void SetAnchorsAlong(RectTransform& rect, Direction direction, float lo, float hi)
{
    const int axis = AxisOf(direction);
    const int across = 1 - axis;
    if (IsReversed(direction))
    {
        // Mirrors the span and swaps its ends so that lo stays the smaller: 0.2..0.5 becomes
        // 0.5..0.8. The new lo is held aside because hi is overwritten first.
        const float flippedLo = 1.0f - hi;
        hi = 1.0f - lo;
        lo = flippedLo;
    }
    RectLayout layout = rect.GetLayout();
    layout.anchorMin[axis] = lo;
    layout.anchorMax[axis] = hi;
    layout.anchorMin[across] = 0.0f;
    layout.anchorMax[across] = 1.0f;
    rect.SetLayout(layout);
}

float FractionAlong(const core::GameObject& area, Direction direction, core::Vec2 screenPoint)
{
    const UiNode node = ComputeNode(area);
    const Vec2 screen = GetScreenSize(area);
    // The point's y runs down and the layout's runs up, so it is flipped before the frame is
    // undone.
    const Vec2 local = node.frame.Unmap({screenPoint.x, screen.y - screenPoint.y});
    const int axis = AxisOf(direction);
    const float length = node.rect.Size()[axis];
    // An element without length has no fraction, and dividing by it must be avoided.
    if (length <= 0.0f)
    {
        return 0.0f;
    }
    const float t = std::clamp((local[axis] - node.rect.Min()[axis]) / length, 0.0f, 1.0f);
    return IsReversed(direction) ? 1.0f - t : t;
}

float LengthAlong(const core::GameObject& area, Direction direction)
{
    return ComputeNode(area).ScreenRect(GetScreenSize(area)).Size()[AxisOf(direction)];
}

} // namespace sf::ui
