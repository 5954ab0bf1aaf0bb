#pragma once
// DisplayModes: the window sizes the display offers, for the options screen's resolution row. The window fills it
// from the display; a run without one (headless, tests) offers the common sizes. Main thread only.

#include "engine/core/subsystem.h"

#include <span>
#include <vector>

namespace sf::core
{
class Engine;
}

namespace sf::platform
{

/// One window size in pixels.
struct DisplayMode
{
    int width = 0;
    int height = 0;

    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

/// The sizes the display offers, smallest first.
class DisplayModes final : public core::Subsystem
{
  public:
    /// `modes` in any order, repeats allowed (one per refresh rate); empty offers the common sizes.
    explicit DisplayModes(std::vector<DisplayMode> modes);

    [[nodiscard]] std::span<const DisplayMode> GetModes() const { return m_modes; }

  private:
    std::vector<DisplayMode> m_modes;
};

/// The engine's display modes; the common sizes when none were registered.
[[nodiscard]] std::span<const DisplayMode> ListDisplayModes(const core::Engine& engine);

} // namespace sf::platform
