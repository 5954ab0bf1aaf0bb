#include "platform/house_advert_service.h"

#include "engine/core/atomic_write.h"
#include "engine/core/class_info.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace sf::platform
{

/// The overlay's own component, so the close button is bound by name like every other button of the game
/// ("HouseAdvertOverlay.CloseInterstitial") and automation can press it.
class HouseAdvertOverlay final : public core::Component
{
    SF_CLASS(HouseAdvertOverlay, core::Component)

  public:
    void CloseInterstitial()
    {
        if (HouseAdvertService* service = FindHouseAdvertService(GetEngine()))
        {
            service->CloseInterstitial();
        }
    }
};

SF_DEFINE_CLASS(HouseAdvertOverlay)

void HouseAdvertOverlay::Describe(Builder& c)
{
    c.Operation("CloseInterstitial", &HouseAdvertOverlay::CloseInterstitial);
}

namespace
{

// Above every screen's canvases, so the adverts draw on top and catch the pointer first.
constexpr int kOverlaySortOrder = 1000;
// The smart banner of a landscape screen: the full width, 50 units of the 720-unit reference height plus a frame.
constexpr float kBannerHeight = 56.0f;

constexpr std::string_view kConsentGranted = "consent = true";

// The card colour darkened by `scale`, opaque.
ui::Color Shade(const core::Vec4& color, float scale)
{
    return {color.x * scale, color.y * scale, color.z * scale, 1.0f};
}

std::vector<PromotionCard> MakeCards()
{
    return {
        {"SHIFTFRAME", "Robot, car, bike, helicopter, plane: one machine.", {0.95f, 0.55f, 0.10f, 1.0f}},
        {"TWENTY MISSIONS", "Four categories of timed city missions.", {0.15f, 0.55f, 0.95f, 1.0f}},
        {"THREE ROBOTS", "Pick your frame in the showroom.", {0.30f, 0.80f, 0.35f, 1.0f}},
    };
}

} // namespace

HouseAdvertService::HouseAdvertService(core::Engine& engine, HouseAdvertDesc desc)
    : m_engine(engine), m_desc(std::move(desc)), m_cards(MakeCards())
{
    if (m_desc.fileSystem == nullptr || m_desc.consentFile.empty())
    {
        return;
    }
    Result<std::string> stored = m_desc.fileSystem->ReadFile(m_desc.consentFile);
    if (stored)
    {
        m_consent = stored.Value().starts_with(kConsentGranted);
    }
    else if (stored.GetError().code != ErrorCode::NotFound)
    {
        // A first start has no file; anything else is worth a line, and the question is simply asked again.
        Log(LogLevel::Warning, kLogConsentFile, "advert consent: {}; the player is asked again",
            stored.GetError().message);
    }
}

HouseAdvertService::~HouseAdvertService()
{
    if (core::GameObject* overlay = m_overlay.Get())
    {
        m_engine.Destroy(*overlay);
    }
}

void HouseAdvertService::Record(std::string call)
{
    // A long play makes thousands of calls; the oldest go so the log stays small.
    if (m_calls.size() >= kMaxRecordedAdvertCalls)
    {
        m_calls.erase(m_calls.begin(), m_calls.begin() + static_cast<std::ptrdiff_t>(m_calls.size() / 2));
    }
    m_calls.push_back(std::move(call));
}

void HouseAdvertService::Initialise()
{
    Record("initialise");
    m_initialised = true;
}

bool HouseAdvertService::GetConsent()
{
    // The splash screen asks in every frame until it moves on: a question repeated with nothing in between is
    // written down once, so the log does not grow by sixty entries a second.
    if (m_calls.empty() || m_calls.back() != "consent-get")
    {
        Record("consent-get");
    }
    return m_consent;
}

void HouseAdvertService::SetConsent(bool granted)
{
    Record("consent-set");
    if (m_consent != granted)
    {
        m_consent = granted;
        SaveConsent();
    }
}

void HouseAdvertService::SaveConsent()
{
    if (m_desc.fileSystem == nullptr || m_desc.consentFile.empty())
    {
        return;
    }
    const std::string bytes = std::string(m_consent ? kConsentGranted : "consent = false") + "\n";
    Status written = core::WriteFileAtomically(*m_desc.fileSystem, m_desc.consentFile, bytes);
    if (!written)
    {
        Log(LogLevel::Warning, kLogConsentFile, "advert consent not saved: {}; it holds for this run only",
            written.GetError().message);
    }
}

void HouseAdvertService::ShowBanner(BannerPosition position)
{
    Record(position == BannerPosition::Top ? "banner-show top" : "banner-show bottom");
    m_bannerShown = true;
    m_bannerPosition = position;
    EnsureOverlay();
    PlaceBanner();
}

void HouseAdvertService::HideBanner()
{
    Record("banner-hide");
    m_bannerShown = false;
    if (core::GameObject* banner = m_banner.Get())
    {
        banner->SetActive(false);
    }
}

void HouseAdvertService::ShowInterstitial()
{
    Record("interstitial");
    EnsureOverlay();
    ui::UiSystem* ui = ui::FindUiSystem(m_engine);
    if (!m_interstitialShown && ui != nullptr)
    {
        // Where the focus was goes back there when the advert closes.
        m_focusBefore = ui->GetEventSystem().GetSelected();
    }
    m_interstitialShown = true;
    m_interstitialAge = 0.0f;
    if (core::GameObject* card = m_interstitial.Get())
    {
        card->SetActive(true);
    }
    if (ui::Button* close = m_closeButton.Get())
    {
        close->SetInteractable(false);
    }
    if (ui::Text* label = m_closeLabel.Get())
    {
        label->SetText("Close in 1");
    }
}

void HouseAdvertService::CloseInterstitial()
{
    if (!CanCloseInterstitial())
    {
        return;
    }
    m_interstitialShown = false;
    if (core::GameObject* card = m_interstitial.Get())
    {
        card->SetActive(false);
    }
    if (ui::UiSystem* ui = ui::FindUiSystem(m_engine))
    {
        ui->GetEventSystem().SetSelected(m_focusBefore.Get());
    }
    m_focusBefore = nullptr;
}

bool HouseAdvertService::CanCloseInterstitial() const
{
    return m_interstitialShown && m_interstitialAge >= m_desc.interstitialCloseDelay;
}

int HouseAdvertService::Count(std::string_view call) const
{
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

const PromotionCard& HouseAdvertService::GetBannerCard() const
{
    return m_cards[m_card];
}

void HouseAdvertService::FrameUpdate(float /*deltaTime*/)
{
    // Real time: adverts shown over a paused game (time scale 0) must still count and close.
    const float dt = m_engine.GetTime().unscaledDeltaTime;
    if (m_interstitialShown && !CanCloseInterstitial())
    {
        m_interstitialAge += dt;
        if (CanCloseInterstitial())
        {
            if (ui::Button* close = m_closeButton.Get())
            {
                close->SetInteractable(true);
                // Enter or the pad's A closes it at once, without hunting for the button.
                if (ui::UiSystem* ui = ui::FindUiSystem(m_engine))
                {
                    ui->GetEventSystem().SetSelected(close);
                }
            }
            if (ui::Text* label = m_closeLabel.Get())
            {
                label->SetText("Close");
            }
        }
    }
    if (core::GameObject* ring = m_closeRing.Get())
    {
        const ui::UiSystem* ui = ui::FindUiSystem(m_engine);
        const ui::Selectable* focused = ui != nullptr ? ui->GetEventSystem().GetSelected() : nullptr;
        ring->SetActive(focused != nullptr && focused == m_closeButton.Get());
    }
    if (m_bannerShown)
    {
        m_cardAge += dt;
        if (m_cardAge >= m_desc.bannerCardSeconds)
        {
            m_cardAge = 0.0f;
            ShowCard((m_card + 1) % m_cards.size());
        }
    }
}

void HouseAdvertService::EnsureOverlay()
{
    if (m_overlay)
    {
        return;
    }
    // Built in the persistent scene so the adverts outlive the screen that asked for them.
    core::Scene& scene = m_engine.GetPersistentScene();
    core::GameObject& overlay = ui::CreateCanvas(scene, "AdvertOverlay", kOverlaySortOrder);
    overlay.AddComponent<HouseAdvertOverlay>();
    m_overlay = &overlay;

    // Banner: a dark frame holding one promotion card at a time.
    ui::Image& banner = ui::CreateImage(overlay, "Banner", {}, {}, {0.06f, 0.07f, 0.09f, 0.92f});
    m_banner = &banner.GetGameObject();
    ui::Image& swatch =
        ui::CreateImage(banner.GetGameObject(), "Card", ui::Anchored({0.0f, 0.5f}, {8.0f, 0.0f}, {40.0f, 40.0f}));
    m_bannerSwatch = &swatch.GetGameObject();
    m_bannerTitle =
        &ui::CreateText(banner.GetGameObject(), "Title", ui::Anchored({0.0f, 0.5f}, {60.0f, 0.0f}, {300.0f, 40.0f}),
                        {.text = {},
                         .fontSize = 22.0f,
                         .alignment = ui::TextAnchor::MiddleLeft,
                         .color = {1.0f, 1.0f, 1.0f, 1.0f},
                         .bold = true});
    m_bannerTagline = &ui::CreateText(
        banner.GetGameObject(), "Tagline", ui::Anchored({0.0f, 0.5f}, {370.0f, 0.0f}, {600.0f, 40.0f}),
        {.text = {}, .fontSize = 18.0f, .alignment = ui::TextAnchor::MiddleLeft, .color = {0.85f, 0.88f, 0.92f, 1.0f}});
    ui::CreateText(banner.GetGameObject(), "Badge", ui::Anchored({1.0f, 0.5f}, {-10.0f, 0.0f}, {60.0f, 30.0f}),
                   {.text = "AD",
                    .fontSize = 14.0f,
                    .alignment = ui::TextAnchor::MiddleCenter,
                    .color = {0.7f, 0.7f, 0.7f, 1.0f}});
    banner.GetGameObject().SetActive(false);

    // Interstitial: a dimmed screen with a large card and a close button that waits for the delay.
    ui::Image& backdrop = ui::CreateImage(overlay, "Interstitial", ui::Stretch(), {}, {0.0f, 0.0f, 0.0f, 0.78f});
    m_interstitial = &backdrop.GetGameObject();
    const PromotionCard& feature = m_cards.front();
    ui::Image& card =
        ui::CreateImage(backdrop.GetGameObject(), "Card", ui::Anchored({0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 440.0f}),
                        {}, Shade(feature.color, 0.55f));
    ui::CreateImage(card.GetGameObject(), "Stripe", ui::Anchored({0.5f, 1.0f}, {0.0f, 0.0f}, {760.0f, 14.0f}), {},
                    feature.color);
    ui::CreateText(card.GetGameObject(), "Title", ui::Anchored({0.5f, 1.0f}, {0.0f, -40.0f}, {700.0f, 90.0f}),
                   {.text = feature.title,
                    .fontSize = 64.0f,
                    .alignment = ui::TextAnchor::MiddleCenter,
                    .color = {1.0f, 1.0f, 1.0f, 1.0f},
                    .bold = true});
    ui::CreateText(card.GetGameObject(), "Tagline", ui::Anchored({0.5f, 0.5f}, {0.0f, 10.0f}, {700.0f, 120.0f}),
                   {.text = feature.tagline + "\nPlay all twenty missions now.",
                    .fontSize = 28.0f,
                    .alignment = ui::TextAnchor::MiddleCenter,
                    .color = {0.95f, 0.95f, 0.95f, 1.0f}});
    ui::Button& close = ui::CreateButton(card.GetGameObject(), "Close",
                                         ui::Anchored({1.0f, 0.0f}, {-20.0f, 20.0f}, {200.0f, 56.0f}), "Close");
    close.GetOnClick().AddBinding({&overlay, "HouseAdvertOverlay.CloseInterstitial", {}});
    // Escape and the pad's back close the advert as this button does; nothing under it hears them.
    close.SetCancel(true);
    m_closeButton = &close;
    core::GameObject& ring =
        ui::CreateFrame(close.GetGameObject(), "FocusRing", ui::Stretch(-6.0f), 4.0f, {1.0f, 0.85f, 0.25f, 1.0f});
    ring.SetActive(false);
    m_closeRing = &ring;
    m_closeLabel = close.GetGameObject().GetComponentInChildren<ui::Text>(true);
    if (ui::Text* label = m_closeLabel.Get())
    {
        label->SetFontSize(24.0f);
    }
    backdrop.GetGameObject().SetActive(false);
    ShowCard(m_card);
}

void HouseAdvertService::PlaceBanner()
{
    core::GameObject* banner = m_banner.Get();
    if (banner == nullptr)
    {
        return;
    }
    // Full width, pinned to the chosen edge.
    const float edge = m_bannerPosition == BannerPosition::Top ? 1.0f : 0.0f;
    if (auto* rect = banner->GetComponent<ui::RectTransform>())
    {
        rect->SetLayout({.anchorMin = {0.0f, edge},
                         .anchorMax = {1.0f, edge},
                         .pivot = {0.5f, edge},
                         .anchoredPosition = {0.0f, 0.0f},
                         .sizeDelta = {0.0f, kBannerHeight}});
    }
    banner->SetActive(true);
}

void HouseAdvertService::ShowCard(size_t index)
{
    m_card = index;
    const PromotionCard& card = m_cards[index];
    if (ui::Text* title = m_bannerTitle.Get())
    {
        title->SetText(card.title);
    }
    if (ui::Text* tagline = m_bannerTagline.Get())
    {
        tagline->SetText(card.tagline);
    }
    if (core::GameObject* swatch = m_bannerSwatch.Get())
    {
        if (auto* image = swatch->GetComponent<ui::Image>())
        {
            image->SetColor(card.color);
        }
    }
}

HouseAdvertService* FindHouseAdvertService(const core::Engine& engine)
{
    return engine.GetSubsystem<HouseAdvertService>();
}

} // namespace sf::platform
