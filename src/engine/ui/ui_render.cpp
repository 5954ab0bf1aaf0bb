/*
 * Translates the UI system's draw items into the renderer's own quads and texts, in one pass that
 * keeps the painting order. EmitDrawList copies the fields across one by one, so the renderer
 * needs none of the UI types, and ToRender does the same for rectangles.
 */
#include "engine/ui/ui_render.h"

#include "engine/render/asset_cache.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace sf::ui
{
namespace
{

render::Rect ToRender(const Rect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

void EmitDrawList(const UiSystem& ui, const render::AssetCache& assets, render::UiDrawList* outList)
{
    for (const UiDrawItem& item : ui.BuildDrawList())
    {
        const render::Rect clip = ToRender(item.clipRect);
        // Points at this pass's local rect, so it is good only until the loop body ends; null
        // means the item is not clipped.
        const render::Rect* clipPtr = item.clipped ? &clip : nullptr;
        if (item.kind == UiDrawItem::Kind::Text)
        {
            render::UiText text;
            text.runs.reserve(item.runs.size());
            for (const PlacedRun& run : item.runs)
            {
                text.runs.push_back({.text = run.text,
                                     .position = run.position,
                                     .sizePx = run.style.fontSize,
                                     .color = run.style.color,
                                     .bold = run.style.bold,
                                     .italic = run.style.italic});
            }
            outList->AddText(std::move(text), clipPtr);
            continue;
        }
        render::UiQuad quad;
        quad.rect = ToRender(item.screenRect);
        quad.color = item.color;
        if (!item.sprite.IsEmpty())
        {
            quad.texture = assets.FindTexture(item.sprite.name);
        }
        if (item.imageType == ImageType::Sliced)
        {
            quad.border = item.sprite.borderPx;
            quad.borderScale = item.canvasScale;
        }
        else if (item.imageType == ImageType::Filled)
        {
            // BuildDrawList gives image items of every type a polygon, but it is passed on only
            // for filled ones; the others leave the quad's own default.
            quad.fillPolygon = item.fillPolygon;
        }
        outList->AddQuad(quad, clipPtr);
    }
}

} // namespace sf::ui
