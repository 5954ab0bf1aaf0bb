#pragma once
// The part of the UI that stands still, kept as one picture. A menu paints its backdrop, panels and translucent
// layers (card faces, lock shades) over most pixels several times a frame, and a software rasteriser pays for each;
// when the start of the frame's list is the same as the last frame's and covers the screen with opaque quads (so
// the 3D view under it cannot show through), the backend paints those items once into a picture and, frame after
// frame, copies the picture and draws only the items after it. Whatever changes in that part (a colour, a text, a
// picture's pixels, an item more or less, the screen's size) makes the picture again from what still stands.
// Headless; main thread only.

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sf::render
{

class AssetCache;

/// How a frame's UI uses the kept picture.
struct UiStillPlan
{
    size_t keptItems = 0; ///< The items [0, keptItems) come from the picture; 0: no picture, every item is drawn.
    bool remake = false;  ///< The picture is to be painted anew from those items first.
    friend bool operator==(const UiStillPlan&, const UiStillPlan&) = default;
};

/// Follows the frame's UI lists and says how much of each the kept picture stands for.
class UiStillLayer
{
  public:
    /// The plan for `list`, drawn over a screen of `screenPx`; call once a frame, with every frame's list.
    UiStillPlan Next(const UiDrawList& list, const AssetCache& assets, core::Vec2 screenPx);

  private:
    /// How many items from the start of `list` are the same as the last frame's.
    size_t CountSame(const UiDrawList& list, const std::vector<uint64_t>& versions) const;
    /// Drops the last list and the kept picture's items.
    void Forget();

    UiDrawList m_last;
    std::vector<uint64_t> m_lastVersions; ///< Per item of m_last: its picture's version (0: none).
    core::Vec2 m_screenPx{0.0f};
    size_t m_kept = 0;
};

} // namespace sf::render
