/*
 * Walks the UI's draw items once and turns each into one text or one quad in the renderer's list.
 * The order is kept, since it decides what is painted over what.
 */
#include "app/presentation/ui_painter.h"

#include "engine/render/asset_cache.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"


namespace sf::app
{
namespace
{

render::Rect ToRender(const ui::Rect& r)
{
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

void PaintUi(const ui::UiSystem& ui, const render::AssetCache& assets, render::UiDrawList* out)
{
    for (const ui::UiDrawItem& item : ui.BuildDrawList())
    {
        const render::Rect clip = ToRender(item.clipRect);
        // A null pointer stands for no clipping. Otherwise it points to a local of this pass of
        // the loop.
        const render::Rect* clipPtr = item.clipped ? &clip : nullptr;
        if (item.kind == ui::UiDrawItem::Kind::Text)
        {
            render::UiText text;
            for (const ui::PlacedRun& run : item.runs)
            {
                // One item can hold several runs, each with its own position, size, colour and
                // weight, so mixed styles stay within one text.
                text.runs.push_back({run.text, run.position, run.style.fontSize, run.style.color, run.style.bold});
            }
            out->AddText(std::move(text), clipPtr);
            continue;
        }
        render::UiQuad quad;
        quad.rect = ToRender(item.screenRect);
        quad.color = item.color;
        // An item without a sprite keeps the quad's default texture and still passes on its
        // rectangle and colour.
        if (!item.sprite.IsEmpty())
        {
            quad.texture = assets.FindTexture(item.sprite.name);
        }
        // A quad gets either borders or a fill polygon, never both. Borders are in sprite pixels,
        // so the canvas scale goes with them.
        if (item.imageType == ui::ImageType::Sliced)
        {
            quad.border = item.sprite.borderPx;
            quad.borderScale = item.canvasScale;
        }
        else
        {
            quad.fillPolygon = item.fillPolygon;
        }
        out->AddQuad(quad, clipPtr);
    }
}

float FontMetrics::Advance(std::string_view utf8, const ui::TextStyle& style) const
{
    return m_backend.MeasureText(utf8, style.fontSize, style.bold);
}

float FontMetrics::LineHeight(const ui::TextStyle& style) const
{
    return m_backend.GetLineHeight(style.fontSize, style.bold);
}

}  // namespace sf::app
