#pragma once
// Web pages opened from the menu panels: the rating page and the developer's page. Their addresses are settings
// ("web.rating_url", "web.developer_url", with the game's own pages compiled in). Only https addresses are opened,
// through the desktop's opener (xdg-open) started directly, without a shell, the address one argument; anything
// else, or an opener that fails, is logged and shown as a short notice on screen. Tests give the service a
// recording opener. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "engine/core/subsystem.h"
#include "platform/screen_notice.h"

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace sf::core
{
class Engine;
class GameObject;
class Settings;
} // namespace sf::core

namespace sf::ui
{
class Text;
}

namespace sf::platform
{

/// Settings keys of the two addresses.
inline constexpr std::string_view kSettingRatingUrl = "web.rating_url";
inline constexpr std::string_view kSettingDeveloperUrl = "web.developer_url";
/// Compiled-in addresses of the game's own pages.
inline constexpr std::string_view kDefaultRatingUrl = "https://shiftframe.example/rate";
inline constexpr std::string_view kDefaultDeveloperUrl = "https://shiftframe.example/games";

/// Log id: an address was refused (not https, or malformed); the message names the setting's value.
inline constexpr std::string_view kLogWebRefused = "web.refused";
/// Log id: the desktop's opener could not be started or reported a failure.
inline constexpr std::string_view kLogWebOpenFailed = "web.open-failed";

/// The pages the menu opens.
enum class WebPage
{
    Rating,    ///< The page where a satisfied player rates the game.
    Developer, ///< The developer's page with the other games.
};

/// Hands an address to whatever shows web pages.
class UrlOpener
{
  public:
    virtual ~UrlOpener() = default;
    /// Starts showing the page; an error when it could not even be started.
    [[nodiscard]] virtual Status Open(const std::string& url) = 0;
    /// Addresses whose opening failed after Open returned (the opener ended with an error); each reported once.
    virtual std::vector<std::string> TakeLateFailures() { return {}; }
};

/// Opens addresses with the desktop's `xdg-open`, spawned without a shell; reaps it without waiting.
class DesktopUrlOpener final : public UrlOpener
{
  public:
    ~DesktopUrlOpener() override;
    [[nodiscard]] Status Open(const std::string& url) override;
    std::vector<std::string> TakeLateFailures() override;

  private:
    struct Child
    {
        pid_t pid;
        std::string url;
    };
    std::vector<Child> m_children;
};

/// Writes the addresses down instead of opening them (tests); can be told to fail.
class RecordingUrlOpener final : public UrlOpener
{
  public:
    [[nodiscard]] Status Open(const std::string& url) override;
    const std::vector<std::string>& GetOpened() const { return m_opened; }
    /// From now on every Open fails (true) or succeeds (false).
    void SetFailing(bool failing) { m_failing = failing; }

  private:
    std::vector<std::string> m_opened;
    bool m_failing = false;
};

/// Longest web address opened; real store pages are far shorter.
inline constexpr size_t kMaxWebAddressLength = 2048;

/// InvalidInput unless `url` is an https address of at most kMaxWebAddressLength bytes with a host of ASCII
/// letters, digits, '-' and '.' (other scripts in their xn-- form), no user name, and no spaces, control
/// characters or text direction controls.
[[nodiscard]] Status CheckWebAddress(std::string_view url);

/// Declares the two address settings with their defaults (once; later calls do nothing).
void DeclareWebSettings(core::Settings& settings);

/// The web page service, an engine subsystem.
class WebPageService final : public core::Subsystem
{
  public:
    /// Declares the settings on the engine's settings.
    WebPageService(core::Engine& engine, std::unique_ptr<UrlOpener> opener);
    ~WebPageService() override;
    WebPageService(const WebPageService&) = delete;
    WebPageService& operator=(const WebPageService&) = delete;

    /// The address setting of a page.
    [[nodiscard]] std::string GetAddress(WebPage page) const;
    /// Opens the page; on a refused address or a failed start it logs, shows the notice and returns the error.
    [[nodiscard]] Status Open(WebPage page);

    /// The notice on screen now ("" when none).
    const std::string& GetNotice() const { return m_notice.GetText(); }

    /// Picks up late failures of the opener and hides the notice after a few real seconds.
    void FrameUpdate(float deltaTime) override;

  private:
    core::Engine& m_engine;
    std::unique_ptr<UrlOpener> m_opener;
    ScreenNotice m_notice;
};

/// The engine's web page service, or nullptr when none was added.
WebPageService* FindWebPageService(const core::Engine& engine);

} // namespace sf::platform
