/*
 * Walks the live canvases to keep scroll views in bounds and to build the list of things to paint.
 * ForEachNode is the shared path: it starts at each root canvas, and VisitTree hands layout and
 * clip down from parent to child. BuildDrawList turns the active images and texts it meets into
 * items. Input goes to the event system, the back key from InputStep and the rest from
 * FrameUpdate. Canvases enter through Register and leave through Unregister, and the stored screen
 * size feeds every walk.
 */
#include "engine/ui/ui_system.h"

#include "engine/audio/audio_system.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sf::ui
{
namespace
{

// Depth first, parent before children, so a child paints over its parent and a later sibling over
// an earlier one. An inactive child is skipped with its whole subtree. The caller checks the
// starting object, not this function.
void VisitTree(core::GameObject& object, const UiSystem::VisitNode& node,
               const std::function<void(const UiSystem::VisitNode&)>& visit, Vec2 screen)
{
    visit(node);
    UiSystem::VisitNode child = node;
    const RectMask* mask = object.GetComponent<RectMask>();
    if (mask != nullptr && mask->IsActiveAndEnabled())
    {
        // The mask clips its descendants but not its own object, which was visited with the outer
        // clip. Nested masks narrow each other: one spanning x 0 to 100 inside one spanning 50 to
        // 150 leaves 50 to 100.
        child.clipRect = node.clipped ? Intersect(node.clipRect, node.screenRect) : node.screenRect;
        child.clipped = true;
    }
    for (const core::Transform* t : object.GetTransform().GetChildren())
    {
        core::GameObject& childObject = t->GetGameObject();
        if (!childObject.IsActiveInHierarchy())
        {
            continue;
        }
        child.object = &childObject;
        child.node = ComputeChildNode(node.node, childObject);
        child.screenRect = child.node.ScreenRect(screen);
        VisitTree(childObject, child, visit, screen);
    }
}

// A text's shadow: the same runs in a see-through black, a step down and right (about 1.5 canvas units).
UiDrawItem ShadowOf(const UiDrawItem& text)
{
    constexpr float kOpacity = 0.7f;
    // Whole pixels, and at least one so the shadow never hides exactly behind its text: scale 1
    // gives 2, scale 0.5 gives 1, and scale 0.2 would round to 0 but is raised to 1.
    const float step = std::max(1.0f, std::round(1.5f * text.canvasScale));
    UiDrawItem shadow = text;
    for (PlacedRun& run : shadow.runs)
    {
        run.position += Vec2(step);
        // Scales the run's own alpha, so a half-transparent text (0.5) casts a shadow of 0.35 and
        // both fade together.
        run.style.color = Color(0.0f, 0.0f, 0.0f, run.style.color.w * kOpacity);
    }
    return shadow;
}

// A text's plate: the box of its lines, a little wider than the ink, in whole pixels; nothing without lines.
std::optional<UiDrawItem> PlateOf(const UiDrawItem& text, const Color& color)
{
    std::optional<Rect> box = LinesBox(text.runs);
    if (!box)
    {
        return std::nullopt;
    }
    const float padX = std::round(4.0f * text.canvasScale);
    const float padY = std::round(1.0f * text.canvasScale);
    // Edges round outward before padding, so the plate never cuts into the ink. At scale 1 a box
    // from x 10.4 to 50.2 becomes 10 to 51, then 6 to 55, a width of 49.
    const float left = std::floor(box->x) - padX;
    const float top = std::floor(box->y) - padY;
    // Starts as a copy to inherit the text's clip and canvas scale; the runs are dropped because
    // the plate is drawn as an image.
    UiDrawItem plate = text;
    plate.runs.clear();
    plate.kind = UiDrawItem::Kind::Image;
    plate.color = color;
    plate.screenRect = {left, top, std::ceil(box->Max().x) + padX - left, std::ceil(box->Max().y) + padY - top};
    return plate;
}

} // namespace

UiSystem::UiSystem(core::Engine& engine) : m_engine(engine), m_events(*this) {}

void UiSystem::SetScreenSize(Vec2 screenPx)
{
    // Both sides must be positive; otherwise the last good size stays in use.
    if (screenPx.x > 0.0f && screenPx.y > 0.0f)
    {
        m_screenSize = screenPx;
    }
}

void UiSystem::PlayClickSound(const core::GameObject& button, ClickSound sound) const
{
    if (!sound)
    {
        return;
    }
    // An installed player replaces the mixer entirely, so the sound is not played twice.
    if (m_clickSoundPlayer)
    {
        m_clickSoundPlayer(button, sound);
        return;
    }
    if (audio::AudioSystem* audio = m_engine.GetSubsystem<audio::AudioSystem>())
    {
        // A one-shot the mixer frees at its end; the voice handle is not needed.
        (void)audio->GetMixer().Play(sound, {.priority = audio::priority::kEssential}, audio::Bus::Interface);
    }
}

void UiSystem::Register(Canvas& canvas)
{
    m_canvases.Add(canvas);
}

void UiSystem::Unregister(Canvas& canvas)
{
    m_canvases.Remove(canvas);
}

void UiSystem::EndFrame()
{
    m_canvases.Compact();
}

std::vector<Canvas*> UiSystem::GetRootCanvases() const
{
    std::vector<Canvas*> canvases;
    for (Canvas& canvas : m_canvases)
    {
        if (canvas.IsActiveAndEnabled() && canvas.IsRootCanvas())
        {
            canvases.push_back(&canvas);
        }
    }
    // Must be stable, so that equal sort orders keep their list order: canvases A, B, C with
    // orders 1, 0, 1 come out as B, A, C.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->GetSortOrder() < b->GetSortOrder(); });
    return canvases;
}

void UiSystem::ForEachNode(const std::function<void(const VisitNode&)>& visit) const
{
    for (Canvas* canvas : GetRootCanvases())
    {
        VisitNode root;
        root.object = &canvas->GetGameObject();
        root.node = canvas->GetRootNode();
        root.screenRect = root.node.ScreenRect(m_screenSize);
        root.canvasScale = canvas->GetScaleFactor();
        root.clipped = false;
        VisitTree(*root.object, root, visit, m_screenSize);
    }
}

std::vector<UiDrawItem> UiSystem::BuildDrawList() const
{
    std::vector<UiDrawItem> items;
    const TextMetrics& metrics = GetTextMetrics();
    ForEachNode(
        [&](const VisitNode& visit)
        {
            // An object with several graphics yields them in component order; components that are
            // neither image nor text add nothing.
            for (const std::unique_ptr<core::Component>& component : visit.object->GetAllComponents())
            {
                if (!component->IsActiveAndEnabled())
                {
                    continue;
                }
                UiDrawItem item;
                item.clipped = visit.clipped;
                item.clipRect = visit.clipRect;
                item.canvasScale = visit.canvasScale;
                if (const auto* image = dynamic_cast<const Image*>(component.get()))
                {
                    item.kind = UiDrawItem::Kind::Image;
                    item.screenRect = image->FitRect(visit.screenRect);
                    item.color = image->GetDrawColor();
                    item.sprite = image->GetSprite();
                    item.imageType = image->GetType();
                    item.fillPolygon = image->GetVisiblePolygon();
                    // An empty polygon means no part of the image is visible, so no item is added.
                    if (!item.fillPolygon.empty())
                    {
                        items.push_back(std::move(item));
                    }
                }
                else if (const auto* text = dynamic_cast<const Text*>(component.get()))
                {
                    item.kind = UiDrawItem::Kind::Text;
                    item.screenRect = visit.screenRect;
                    item.color = text->GetDrawColor();
                    item.runs = text->LayoutInRect(visit.screenRect, visit.canvasScale, metrics).runs;
                    // Painting order is plate, shadow, text, each pushed before what lies over it.
                    // A plate colour with zero alpha means no plate.
                    if (text->GetPlate().w > 0.0f)
                    {
                        if (std::optional<UiDrawItem> plate = PlateOf(item, text->GetPlate()))
                        {
                            items.push_back(std::move(*plate));
                        }
                    }
                    if (text->HasShadow())
                    {
                        items.push_back(ShadowOf(item));
                    }
                    // Moved last, because the plate and the shadow are both built from this item.
                    items.push_back(std::move(item));
                }
            }
        });
    return items;
}

void UiSystem::InputStep()
{
    core::Input& input = m_engine.GetInput();
    // The press is consumed only when the event system took it; otherwise it stays for scripts to
    // read.
    if (input.IsActionPressed(core::kActionBack) && m_events.RouteBackKey())
    {
        input.ConsumeActionPress(core::kActionBack);
    }
}

void UiSystem::OnSceneActivated(core::Scene& /*scene*/)
{
    m_events.OnScreenChanged();
}

void UiSystem::FrameUpdate(float /*deltaTime*/)
{
    // Menus must answer while the game is paused, so the UI runs on unscaled time.
    m_events.Process(m_events.ReadFrameInput(m_engine.GetInput(), m_engine.GetTime().unscaledDeltaTime));
    // Views are gathered first and refreshed after the walk, so a refresh cannot disturb the
    // traversal. References are held because a view may be gone by its turn, hence the test below.
    // Input was processed above, so the refresh sees this frame's scrolling.
    std::vector<core::Ref<ScrollView>> views;
    ForEachNode(
        [&](const VisitNode& visit)
        {
            for (ScrollView* view : visit.object->GetComponents<ScrollView>())
            {
                if (view->IsActiveAndEnabled())
                {
                    views.emplace_back(view);
                }
            }
        });
    for (const core::Ref<ScrollView>& view : views)
    {
        if (view)
        {
            view->Refresh();
        }
    }
}

UiSystem* FindUiSystem(core::Engine& engine)
{
    return engine.GetSubsystem<UiSystem>();
}

} // namespace sf::ui
