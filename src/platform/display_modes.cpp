/*
 * Supplies a sorted list of window sizes without repeats, or a built-in list when the display gave
 * nothing usable.
 */
#include "platform/display_modes.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <array>

namespace sf::platform
{
namespace
{

constexpr std::array<DisplayMode, 6> kCommonModes = {{
    {1024, 768},
    {1280, 720},
    {1366, 768},
    {1600, 900},
    {1920, 1080},
    {2560, 1440},
}};

bool Smaller(const DisplayMode& a, const DisplayMode& b)
{
    // Orders by area, then by width, so only identical sizes compare as equal.
    return a.width * a.height != b.width * b.height ? a.width * a.height < b.width * b.height : a.width < b.width;
}

} // namespace

DisplayModes::DisplayModes(std::vector<DisplayMode> modes) : m_modes(std::move(modes))
{
    // Dropped before the empty test, so a list with only unusable sizes also falls back to the
    // common ones.
    std::erase_if(m_modes, [](const DisplayMode& mode) { return mode.width <= 0 || mode.height <= 0; });
    if (m_modes.empty())
    {
        m_modes.assign(kCommonModes.begin(), kCommonModes.end());
    }
    std::sort(m_modes.begin(), m_modes.end(), Smaller);
    // std::unique removes only neighbouring repeats, hence the sort first.
    m_modes.erase(std::unique(m_modes.begin(), m_modes.end()), m_modes.end());
}

std::span<const DisplayMode> ListDisplayModes(const core::Engine& engine)
{
    if (const auto* modes = engine.GetSubsystem<DisplayModes>())
    {
        return modes->GetModes();
    }
    return kCommonModes;
}

} // namespace sf::platform
