#include "engine/render/ui_still_layer.h"

#include "engine/render/asset_cache.h"
#include "engine/render/ui_occlusion.h"

#include <optional>

namespace sf::render
{
namespace
{

bool SameItem(const UiDrawList& a, const UiDrawList::Item& itemA, const UiDrawList& b, const UiDrawList::Item& itemB)
{
    if (itemA.kind != itemB.kind || itemA.clipped != itemB.clipped || (itemA.clipped && itemA.clip != itemB.clip))
    {
        return false;
    }
    return itemA.kind == UiDrawList::Kind::Quad ? a.GetQuads()[itemA.index] == b.GetQuads()[itemB.index]
                                                : a.GetTexts()[itemA.index] == b.GetTexts()[itemB.index];
}

/// Per item: the version of its picture's pixels, 0 for an item without one.
std::vector<uint64_t> PictureVersions(const UiDrawList& list, const AssetCache& assets)
{
    std::vector<uint64_t> versions;
    versions.reserve(list.GetItems().size());
    for (const UiDrawList::Item& item : list.GetItems())
    {
        const Texture* picture =
            item.kind == UiDrawList::Kind::Quad ? assets.GetTexture(list.GetQuads()[item.index].texture) : nullptr;
        // Versions count from 0: one more, so a picture never reads as none.
        versions.push_back(picture != nullptr ? picture->version + 1 : 0);
    }
    return versions;
}

} // namespace

size_t UiStillLayer::CountSame(const UiDrawList& list, const std::vector<uint64_t>& versions) const
{
    const std::vector<UiDrawList::Item>& items = list.GetItems();
    const std::vector<UiDrawList::Item>& last = m_last.GetItems();
    size_t same = 0;
    while (same < items.size() && same < last.size() && versions[same] == m_lastVersions[same] &&
           SameItem(list, items[same], m_last, last[same]))
    {
        ++same;
    }
    return same;
}

UiStillPlan UiStillLayer::Next(const UiDrawList& list, const AssetCache& assets, core::Vec2 screenPx)
{
    const std::optional<size_t> cover = ItemsToCover({0.0f, 0.0f, screenPx.x, screenPx.y}, FindOccluders(list, assets));
    if (!cover || screenPx != m_screenPx)
    {
        // Nothing to keep (the view shows through), or a new size: the next list is compared afresh.
        Forget();
        m_screenPx = screenPx;
        if (!cover)
        {
            return {};
        }
    }
    std::vector<uint64_t> versions = PictureVersions(list, assets);
    const size_t same = CountSame(list, versions);
    // A list the same as the last one in full is not copied again.
    if (same != list.GetItems().size() || same != m_last.GetItems().size())
    {
        m_last = list;
        m_lastVersions = std::move(versions);
    }
    if (same < *cover)
    {
        m_kept = 0;
        return {};
    }
    const bool remake = same != m_kept;
    m_kept = same;
    return {.keptItems = m_kept, .remake = remake};
}

void UiStillLayer::Forget()
{
    m_last.Clear();
    m_lastVersions.clear();
    m_kept = 0;
}

} // namespace sf::render
