#pragma once
// What of the UI a later opaque quad hides. A software rasteriser pays for every pixel a layer paints, and a screen
// of panels on a backdrop paints most pixels three or four times; pixels an opaque flat quad paints over later in
// the list never show, so the batching leaves them out: items wholly under one are dropped, flat quads partly under
// one are cut down to what shows. Headless; main thread only.

#include "engine/render/ui_draw_list.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace sf::render
{

class AssetCache;

/// A flat quad that hides what lies under it: its rectangle (clipped) and its place in the list.
struct UiOccluder
{
    size_t item = 0;
    Rect rect;
};

/// The opaque flat quads of the list, in list order: no picture, full alpha, no fill polygon.
[[nodiscard]] std::vector<UiOccluder> FindOccluders(const UiDrawList& list, const AssetCache& assets);

/// True when one of `occluders` placed after item `item` covers `bounds` whole.
[[nodiscard]] bool IsHidden(size_t item, const Rect& bounds, const std::vector<UiOccluder>& occluders);

/// The parts of `rect` (item `item`'s) that no occluder after it covers, as at most `kMaxUiParts` rectangles that
/// do not overlap; when cutting would need more, what is left is kept uncut.
[[nodiscard]] std::vector<Rect> VisibleParts(size_t item, const Rect& rect, const std::vector<UiOccluder>& occluders);

/// How many items from the start of the list it takes for their opaque flat quads to cover `screen` whole, so that
/// nothing drawn before the list shows through; none when they never do (or only in more pieces than are followed).
[[nodiscard]] std::optional<size_t> ItemsToCover(const Rect& screen, const std::vector<UiOccluder>& occluders);

/// The most pieces a quad is cut into.
inline constexpr size_t kMaxUiParts = 16;

} // namespace sf::render
