#pragma once
// HouseAdvertService: the game's own advertising service. It never leaves the machine: the banner is a strip of the
// game's own promotion cards across the top or bottom of the screen, and the interstitial is a full-screen card
// the player closes (at the earliest a second after it opened, counted in real time, so it also closes while the
// game is paused). Neither stops the game underneath: scripts, timers and scene loads go on. The consent answer is
// kept in a small file of its own in the data folder and survives restarts. Every call is written down, in order,
// as the same strings the recording service uses, for tests and the automation interface.
// The overlay lives in the persistent scene on a canvas above every screen. Main thread only.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "platform/advert_service.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{
class Engine;
class FileSystem;
class GameObject;
} // namespace sf::core

namespace sf::ui
{
class Button;
class Selectable;
class Text;
} // namespace sf::ui

namespace sf::platform
{

/// Log id: the consent file could not be read or written; consent is then kept for this run only.
inline constexpr std::string_view kLogConsentFile = "adverts.consent-file";
/// Most advert calls the house service keeps in its log (a long play would otherwise grow it without end).
inline constexpr size_t kMaxRecordedAdvertCalls = 4096;

/// How the house service starts.
struct HouseAdvertDesc
{
    /// Where the consent answer is kept; with no file system or an empty path it lives in memory only.
    core::FileSystem* fileSystem = nullptr;
    std::filesystem::path consentFile;
    /// Real seconds before the interstitial's close button takes presses.
    float interstitialCloseDelay = 1.0f;
    /// Real seconds each promotion card stays in the banner.
    float bannerCardSeconds = 6.0f;
};

/// One of the game's own promotion cards.
struct PromotionCard
{
    std::string title;
    std::string tagline;
    core::Vec4 color{0.0f, 0.0f, 0.0f, 1.0f}; ///< Card colour, linear RGBA.
};

/// The house advertising service.
class HouseAdvertService final : public AdvertService
{
  public:
    /// Reads the stored consent answer (absent or unreadable: not given).
    HouseAdvertService(core::Engine& engine, HouseAdvertDesc desc = {});
    ~HouseAdvertService() override;
    HouseAdvertService(const HouseAdvertService&) = delete;
    HouseAdvertService& operator=(const HouseAdvertService&) = delete;

    void Initialise() override;
    [[nodiscard]] bool GetConsent() override;
    void SetConsent(bool granted) override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;
    void ShowInterstitial() override;

    /// Closes the interstitial; does nothing while the close delay runs or when none is shown.
    void CloseInterstitial();

    /// The calls so far, oldest first ("initialise", "consent-get", "banner-show top", ...): the most recent
    /// kMaxRecordedAdvertCalls / 2 to kMaxRecordedAdvertCalls of them, the older ones dropped. Consent questions
    /// asked again with no other call in between are written once.
    const std::vector<std::string>& GetCalls() const override { return m_calls; }
    /// How many times `call` appears in GetCalls().
    int Count(std::string_view call) const;
    bool IsInitialised() const { return m_initialised; }
    bool IsBannerShown() const { return m_bannerShown; }
    BannerPosition GetBannerPosition() const { return m_bannerPosition; }
    bool IsInterstitialShown() const { return m_interstitialShown; }
    /// True once the interstitial's close button takes presses.
    bool CanCloseInterstitial() const;
    /// The card the banner shows now.
    const PromotionCard& GetBannerCard() const;

    /// Counts the close delay and turns the banner's cards, on real time.
    void FrameUpdate(float deltaTime) override;

  private:
    void Record(std::string call);
    void EnsureOverlay();
    void PlaceBanner();
    void ShowCard(size_t index);
    void SaveConsent();

    core::Engine& m_engine;
    HouseAdvertDesc m_desc;
    std::vector<std::string> m_calls;
    std::vector<PromotionCard> m_cards;
    bool m_initialised = false;
    bool m_consent = false;
    bool m_bannerShown = false;
    BannerPosition m_bannerPosition = BannerPosition::Bottom;
    bool m_interstitialShown = false;
    float m_interstitialAge = 0.0f;
    float m_cardAge = 0.0f;
    size_t m_card = 0;

    core::Ref<core::GameObject> m_overlay;
    core::Ref<core::GameObject> m_banner;
    core::Ref<ui::Text> m_bannerTitle;
    core::Ref<ui::Text> m_bannerTagline;
    core::Ref<core::GameObject> m_bannerSwatch;
    core::Ref<core::GameObject> m_interstitial;
    core::Ref<ui::Button> m_closeButton;
    core::Ref<core::GameObject> m_closeRing;
    core::Ref<ui::Selectable> m_focusBefore;
    core::Ref<ui::Text> m_closeLabel;
};

/// The engine's house advertising service, or nullptr when another (or none) was added.
HouseAdvertService* FindHouseAdvertService(const core::Engine& engine);

} // namespace sf::platform
