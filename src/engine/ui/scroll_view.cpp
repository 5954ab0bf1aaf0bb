/*
 * Scrolls by changing the content's anchored position, while content and view are measured in root
 * pixels with y up so that their different scales compare directly. Wheel, drag, scrollbar and
 * reveal requests lead to MoveContentPx and then Refresh, which pulls the content back to the
 * view's edges and updates the bars. Bounds are a snapshot, so they have to be read again after a
 * move. The flag m_syncingBars, shared with the bar listeners, separates values written by Refresh
 * from those the user sets.
 */
#include "engine/ui/scroll_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"

#include <algorithm>

namespace sf::ui
{
namespace
{

/// The rect of `object` in screen pixels with y up (the frame's root space).
Rect RootRect(const core::GameObject& object)
{
    const UiNode node = ComputeNode(object);
    return node.frame.Map(node.rect);
}

} // namespace

RectTransform* ScrollView::GetContent() const
{
    return m_content.Get();
}

void ScrollView::SetContent(RectTransform* content)
{
    m_content = content;
}

void ScrollView::SetViewport(RectTransform* viewport)
{
    m_viewport = viewport;
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* bar)
{
    m_horizontalBar = bar;
    if (bar != nullptr)
    {
        bar->AddListener(
            [self = core::Ref<ScrollView>(this)](float value)
            {
                // Values that arrive while Refresh is writing the bars are ignored; acting on them
                // would lead through SetAxisPosition back into Refresh.
                if (self && !self->m_syncingBars)
                {
                    self->SetAxisPosition(0, value);
                }
            });
    }
}

void ScrollView::SetVerticalScrollbar(Scrollbar* bar)
{
    m_verticalBar = bar;
    if (bar != nullptr)
    {
        bar->AddListener(
            [self = core::Ref<ScrollView>(this)](float value)
            {
                if (self && !self->m_syncingBars)
                {
                    self->SetAxisPosition(1, value);
                }
            });
    }
}

bool ScrollView::GetBounds(Bounds* outBounds) const
{
    const RectTransform* content = m_content.Get();
    // A parent is required because the anchored position is expressed in the parent's coordinates
    // and its scale is read below. On false outBounds is left untouched.
    if (content == nullptr || content->GetTransform().GetParent() == nullptr)
    {
        return false;
    }
    const RectTransform* viewport = m_viewport.Get();
    // Without a separate viewport the scroll view's own rect is the window.
    outBounds->view = RootRect(viewport != nullptr ? viewport->GetGameObject() : GetGameObject());
    outBounds->content = RootRect(content->GetGameObject());
    outBounds->parentScale = ComputeNode(content->GetTransform().GetParent()->GetGameObject()).frame.scale;
    return true;
}

void ScrollView::MoveContentPx(Vec2 delta)
{
    Bounds bounds;
    if (!GetBounds(&bounds) || bounds.parentScale.x == 0.0f || bounds.parentScale.y == 0.0f)
    {
        return;
    }
    RectTransform& content = *m_content;
    // Dividing by the parent's scale turns pixels into the units of the anchored position: at
    // scale 2, a move of 30 pixels adds 15. Bounds the caller read earlier are out of date from
    // this point.
    content.SetAnchoredPosition(content.GetAnchoredPosition() + delta / bounds.parentScale);
}

Vec2 ScrollView::GetNormalizedPosition() const
{
    Bounds bounds;
    if (!GetBounds(&bounds))
    {
        return Vec2(0.0f);
    }
    Vec2 position(0.0f);
    for (int axis = 0; axis < 2; ++axis)
    {
        // The length that does not fit in the view. If it is zero or negative there is nothing to
        // scroll and the axis reports 0.
        const float hidden = bounds.content.Size()[axis] - bounds.view.Size()[axis];
        if (hidden > 0.0f)
        {
            // 0 means the lower-left edges meet and 1 the upper-right, so vertically 0 is the
            // bottom. With content 1000 long starting at 0 and a view 400 long starting at 300,
            // the result is 300/600 = 0.5.
            position[axis] = std::clamp((bounds.view.Min()[axis] - bounds.content.Min()[axis]) / hidden, 0.0f, 1.0f);
        }
    }
    return position;
}

void ScrollView::SetAxisPosition(int axis, float position)
{
    Bounds bounds;
    if (!GetBounds(&bounds))
    {
        return;
    }
    const float hidden = bounds.content.Size()[axis] - bounds.view.Size()[axis];
    if (hidden <= 0.0f)
    {
        return;
    }
    // The inverse of GetNormalizedPosition: with the view at 100, 600 hidden and position 0.5, the
    // content has to start at 100 - 300 = -200.
    const float targetMin = bounds.view.Min()[axis] - std::clamp(position, 0.0f, 1.0f) * hidden;
    Vec2 delta(0.0f);
    delta[axis] = targetMin - bounds.content.Min()[axis];
    MoveContentPx(delta);
    Refresh();
}

void ScrollView::Reveal(const core::GameObject& element)
{
    Bounds bounds;
    if (!GetBounds(&bounds))
    {
        return;
    }
    const Rect target = RootRect(element);
    const bool axes[2] = {m_horizontal, m_vertical};
    Vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!axes[axis])
        {
            continue;
        }
        // The near edge first: an element larger than the view shows its start.
        if (target.Max()[axis] > bounds.view.Max()[axis])
        {
            // A view spanning 0 to 100 and an element spanning 90 to 120 give -20, which brings
            // the element's far edge to the view's edge.
            delta[axis] = bounds.view.Max()[axis] - target.Max()[axis];
        }
        // Adding delta tests the element where the first correction would put it, not where it is
        // now.
        if (target.Min()[axis] + delta[axis] < bounds.view.Min()[axis])
        {
            delta[axis] = bounds.view.Min()[axis] - target.Min()[axis];
        }
    }
    if (delta != Vec2(0.0f))
    {
        MoveContentPx(delta);
        Refresh();
    }
}

void ScrollView::SetNormalizedPosition(Vec2 position)
{
    // Each call measures and refreshes by itself, so the second axis starts from the bounds the
    // first one left.
    SetAxisPosition(0, position.x);
    SetAxisPosition(1, position.y);
}

void ScrollView::Scroll(float steps)
{
    Bounds bounds;
    if (!GetBounds(&bounds))
    {
        return;
    }
    // Still in the units of the content's parent; the factor parentScale below makes it pixels, so
    // a wheel step covers the same canvas distance at any scale.
    const float px = steps * m_scrollSensitivity;
    // Wheel away from the player shows what is above (content moves down); with only a horizontal axis it shows
    // what is to the left.
    if (m_vertical)
    {
        MoveBy({0.0f, px * bounds.parentScale.y});
    }
    else if (m_horizontal)
    {
        MoveBy({px * bounds.parentScale.x, 0.0f});
    }
}

void ScrollView::MoveBy(Vec2 screenDelta)
{
    // Screen deltas have y down and root space has y up, hence the minus. A disabled axis gets
    // zero and does not move.
    MoveContentPx({m_horizontal ? screenDelta.x : 0.0f, m_vertical ? -screenDelta.y : 0.0f});
    Refresh();
}

void ScrollView::OnDrag(const PointerEvent& event)
{
    MoveBy(event.delta);
}

void ScrollView::Refresh()
{
    Bounds bounds;
    if (!GetBounds(&bounds))
    {
        return;
    }
    const RectTransform& content = *m_content;
    Vec2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis)
    {
        if ((axis == 0 && !m_horizontal) || (axis == 1 && !m_vertical))
        {
            continue;
        }
        float lo = bounds.content.Min()[axis];
        float size = bounds.content.Size()[axis];
        const float viewLo = bounds.view.Min()[axis];
        const float viewSize = bounds.view.Size()[axis];
        // Content smaller than the view is treated as view-sized around its pivot, so it rests at that side.
        if (size < viewSize)
        {
            // With size 100, view 300 and pivot 1, content at 150 is treated as spanning -50 to
            // 250. Its upper edge is unchanged, so the checks below align that edge with the
            // view's.
            lo -= (viewSize - size) * content.GetPivot()[axis];
            size = viewSize;
        }
        // The size is now at least the view's, so a gap can exist at only one end, and closing it
        // cannot open one at the other.
        if (lo > viewLo)
        {
            offset[axis] = viewLo - lo;
        }
        else if (lo + size < viewLo + viewSize)
        {
            offset[axis] = viewLo + viewSize - (lo + size);
        }
    }
    if (offset != Vec2(0.0f))
    {
        MoveContentPx(offset);
        // Read again because the move made the earlier snapshot stale.
        GetBounds(&bounds);
    }
    // Raised before the first bar is written and lowered after the last, so both listeners stay
    // quiet throughout.
    m_syncingBars = true;
    // Taken once, after the correction, so both bars show the content's final place.
    const Vec2 position = GetNormalizedPosition();
    Scrollbar* bars[2] = {m_horizontalBar.Get(), m_verticalBar.Get()};
    for (int axis = 0; axis < 2; ++axis)
    {
        if (Scrollbar* bar = bars[axis])
        {
            const float contentSize = bounds.content.Size()[axis];
            // The visible share of the content: a 400 pixel view over 1000 pixels of content gives
            // 0.4. Empty content counts as fully visible, which also avoids a division by zero.
            bar->SetSize(contentSize > 0.0f ? bounds.view.Size()[axis] / contentSize : 1.0f);
            bar->SetValue(position[axis]);
        }
    }
    m_syncingBars = false;
}

} // namespace sf::ui
