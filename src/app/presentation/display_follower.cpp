/*
 * Compares the settings with the values last applied and calls the window only for those that
 * differ. An empty optional equals no value, which is what makes the first call apply them.
 */
#include "app/presentation/display_follower.h"

#include "engine/core/engine.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/render/gl/gl_window.h"
#include "engine/ui/ui_system.h"

namespace sf::app
{

void DisplayFollower::Follow()
{
    const core::Settings& settings = m_engine.GetSettings();
    if (auto* ui = m_engine.GetSubsystem<ui::UiSystem>())
    {
        // The setting is a percentage: 150 becomes 1.5. It is set before the offscreen return, so
        // offscreen pictures are scaled too.
        ui->SetInterfaceScale(static_cast<float>(settings.GetInt(core::kSettingUiScale)) / 100.0f);
    }
    if (m_window.IsOffscreen())
    {
        return;
    }
    const bool fullscreen = settings.GetBool(core::kSettingFullscreen);
    const std::pair size{settings.GetInt(core::kSettingWidth), settings.GetInt(core::kSettingHeight)};
    // Records the configured size as already applied, so the window is resized only once the
    // setting changes from it.
    if (!m_size && m_keepStartSize)
    {
        m_size = size;
    }
    if (m_size != size)
    {
        m_size = size;
        m_window.SetWindowSize(size.first, size.second);
    }
    if (m_fullscreen != fullscreen)
    {
        m_fullscreen = fullscreen;
        m_window.SetFullscreen(fullscreen);
    }
    const bool vsync = settings.GetBool(core::kSettingVsync);
    if (m_vsync != vsync)
    {
        m_vsync = vsync;
        m_window.SetVsync(vsync);
    }
}

int DisplayFollower::GetFrameRate(int refreshHz) const
{
    const int cap = m_engine.GetSettings().GetInt(core::kSettingFrameCap);
    // A cap of 0 or less means no limit.
    return cap > 0 ? cap : refreshHz;
}

} // namespace sf::app
