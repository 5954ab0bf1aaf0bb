/*
 * Resolves where a UI element lies by climbing its parents when asked: the recursion stops at a
 * root canvas or at an object without a parent, then applies each level's layout and scale on the
 * way back down. No result is stored here, so a changed layout shows in the next query and the
 * cost grows with depth. Frames work with y up, and the y flip is made only where screen positions
 * enter or leave.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace sf::ui
{
namespace
{

/// The canvas on this object when no parent has one.
const Canvas* RootCanvasOn(const core::GameObject& object)
{
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas != nullptr && canvas->IsRootCanvas() ? canvas : nullptr;
}

} // namespace

Rect UiNode::ScreenRect(Vec2 screenPx) const
{
    const Rect px = frame.Map(rect);
    // The top edge becomes the origin: y 100 and height 50 on a 720 pixel high screen give 720 -
    // 150 = 570.
    return {px.x, screenPx.y - (px.y + px.height), px.width, px.height};
}

UiNode ComputeChildNode(const UiNode& parent, const core::GameObject& child)
{
    // An element without its own layout fills its parent, so plain grouping objects need no RectTransform.
    static const RectLayout kFill{.anchorMin = {0.0f, 0.0f}, .anchorMax = {1.0f, 1.0f}, .sizeDelta = {0.0f, 0.0f}};
    const RectTransform* rt = child.GetComponent<RectTransform>();
    const RectLayout& layout = rt != nullptr ? rt->GetLayout() : kFill;
    UiNode node;
    node.rect = ComputeLocalRect(parent.rect, layout);
    const core::Vec3& scale = child.GetTransform().GetLocalScale();
    node.frame = ChildFrame(parent.frame, node.rect, layout.pivot, Vec2(scale.x, scale.y));
    return node;
}

UiNode ComputeNode(const core::GameObject& object)
{
    // A canvas that is not a root falls through and is laid out like any other child.
    if (const Canvas* canvas = RootCanvasOn(object))
    {
        return canvas->GetRootNode();
    }
    const core::Transform* parent = object.GetTransform().GetParent();
    if (parent == nullptr)
    {
        return {};
    }
    return ComputeChildNode(ComputeNode(parent->GetGameObject()), object);
}

Vec2 GetScreenSize(const core::GameObject& object)
{
    const UiSystem* ui = FindUiSystem(object.GetEngine());
    return ui != nullptr ? ui->GetScreenSize() : Vec2(1280.0f, 720.0f);
}

Rect RectTransform::GetRect() const
{
    return ComputeNode(GetGameObject()).rect;
}

Rect RectTransform::GetScreenRect() const
{
    return ComputeNode(GetGameObject()).ScreenRect(GetScreenSize(GetGameObject()));
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const
{
    const UiNode node = ComputeNode(GetGameObject());
    const Vec2 screen = GetScreenSize(GetGameObject());
    // The y flip must precede Unmap, which works in y-up root space and divides by the accumulated
    // scale, so that must be nonzero on both axes.
    return node.frame.Unmap({screenPoint.x, screen.y - screenPoint.y});
}

Canvas* RectTransform::GetCanvas() const
{
    Canvas* found = nullptr;
    for (const core::Transform* t = &GetTransform(); t != nullptr; t = t->GetParent())
    {
        if (Canvas* canvas = t->GetGameObject().GetComponent<Canvas>())
        {
            // The walk goes on after a hit, so the outermost canvas wins over nested ones.
            found = canvas;
        }
    }
    return found;
}

} // namespace sf::ui
