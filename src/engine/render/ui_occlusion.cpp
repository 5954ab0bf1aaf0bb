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

/// `parts` less `hole`, into `out`.
void CutOut(const std::vector<Rect>& parts, const Rect& hole, std::vector<Rect>* out)
{
    out->clear();
    for (const Rect& part : parts)
    {
        if (!Overlaps(part, hole))
        {
            out->push_back(part);
        }
        else if (!Contains(hole, part))
        {
            Subtract(part, hole, out);
        }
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
        CutOut(parts, o.rect, &next);
        if (next.size() > kMaxUiParts)
        {
            break;
        }
        parts.swap(next);
    }
    return parts;
}

std::optional<size_t> ItemsToCover(const Rect& screen, const std::vector<UiOccluder>& occluders)
{
    // What of the screen no occluder so far covers; a gap left by many small quads is not worth chasing.
    constexpr size_t kMaxGaps = 64;
    std::vector<Rect> gaps{screen};
    std::vector<Rect> next;
    for (const UiOccluder& o : occluders)
    {
        CutOut(gaps, o.rect, &next);
        if (next.empty())
        {
            return o.item + 1;
        }
        if (next.size() > kMaxGaps)
        {
            return std::nullopt;
        }
        gaps.swap(next);
    }
    return std::nullopt;
}

} // namespace sf::render
