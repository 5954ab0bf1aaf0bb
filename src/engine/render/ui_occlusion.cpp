#include "engine/render/ui_occlusion.h"

#include "engine/render/asset_cache.h"

#include <algorithm>

namespace sf::render
{
namespace
{

bool Contains(const Rect& outer, const Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

bool Overlaps(const Rect& a, const Rect& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

/// `rect` less `hole` (which overlaps it), as up to four rectangles: the bands above and below the hole, then the
/// pieces left and right of it. The cuts lie on the hole's own edges, so the pixels on them go to the same side
/// as when both are drawn.
void Subtract(const Rect& rect, const Rect& hole, std::vector<Rect>* out)
{
    const float top = std::max(rect.y, hole.y);
    const float bottom = std::min(rect.Bottom(), hole.Bottom());
    if (hole.y > rect.y)
    {
        out->push_back({rect.x, rect.y, rect.width, hole.y - rect.y});
    }
    if (hole.Bottom() < rect.Bottom())
    {
        out->push_back({rect.x, hole.Bottom(), rect.width, rect.Bottom() - hole.Bottom()});
    }
    if (hole.x > rect.x)
    {
        out->push_back({rect.x, top, hole.x - rect.x, bottom - top});
    }
    if (hole.Right() < rect.Right())
    {
        out->push_back({hole.Right(), top, rect.Right() - hole.Right(), bottom - top});
    }
}

} // namespace

std::vector<UiOccluder> FindOccluders(const UiDrawList& list, const AssetCache& assets)
{
    std::vector<UiOccluder> occluders;
    const std::vector<UiDrawList::Item>& items = list.GetItems();
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].kind != UiDrawList::Kind::Quad)
        {
            continue;
        }
        const UiQuad& quad = list.GetQuads()[items[i].index];
        if (quad.color.w < 1.0f || !quad.fillPolygon.empty() || assets.GetTexture(quad.texture) != nullptr)
        {
            continue;
        }
        const Rect rect = items[i].clipped ? quad.rect.Intersect(items[i].clip) : quad.rect;
        if (rect.width > 0.0f && rect.height > 0.0f)
        {
            occluders.push_back({i, rect});
        }
    }
    return occluders;
}

bool IsHidden(size_t item, const Rect& bounds, const std::vector<UiOccluder>& occluders)
{
    return std::any_of(occluders.begin(), occluders.end(),
                       [&](const UiOccluder& o) { return o.item > item && Contains(o.rect, bounds); });
}

std::vector<Rect> VisibleParts(size_t item, const Rect& rect, const std::vector<UiOccluder>& occluders)
{
    std::vector<Rect> parts{rect};
    std::vector<Rect> next;
    for (const UiOccluder& o : occluders)
    {
        if (o.item <= item)
        {
            continue;
        }
        next.clear();
        for (const Rect& part : parts)
        {
            if (!Overlaps(part, o.rect))
            {
                next.push_back(part);
            }
            else if (!Contains(o.rect, part))
            {
                Subtract(part, o.rect, &next);
            }
        }
        if (next.size() > kMaxUiParts)
        {
            break;
        }
        parts.swap(next);
    }
    return parts;
}

} // namespace sf::render
