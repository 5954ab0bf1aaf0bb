// The house advertising service: the call log, the consent answer kept across restarts, the banner on its edge,
// and the interstitial that closes only after its delay, counted in real time.

#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/game_object.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "platform/house_advert_service.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace sf::platform
{
namespace
{

constexpr float kFrame = 1.0f / 64.0f;

struct Session
{
    explicit Session(HouseAdvertDesc desc = {})
    {
        modules::InstallEngineModules(engine, {.leftOut = modules::ModuleSet::AllExcept({modules::Module::Ui})});
        adverts = &engine.AddSubsystem(std::make_unique<HouseAdvertService>(engine, std::move(desc)));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    core::GameObject* Overlay(const std::string& path) { return engine.GetPersistentScene().FindByPath(path); }

    core::Engine engine;
    HouseAdvertService* adverts = nullptr;
};

TEST(HouseAdvertService, LogsEveryCallInOrder)
{
    Session run;
    run.adverts->Initialise();
    (void)run.adverts->GetConsent();
    run.adverts->SetConsent(true);
    run.adverts->ShowBanner(BannerPosition::Top);
    run.adverts->ShowBanner(BannerPosition::Bottom);
    run.adverts->HideBanner();
    run.adverts->ShowInterstitial();
    const std::vector<std::string> expected = {"initialise",         "consent-get", "consent-set", "banner-show top",
                                               "banner-show bottom", "banner-hide", "interstitial"};
    EXPECT_EQ(run.adverts->GetCalls(), expected);
    EXPECT_EQ(FindAdvertService(run.engine), run.adverts);
}

TEST(HouseAdvertService, CallLogKeepsTheLatestCallsWithinItsBound)
{
    Session run;
    for (size_t i = 0; i < 3 * kMaxRecordedAdvertCalls; ++i)
    {
        run.adverts->HideBanner();
    }
    run.adverts->ShowInterstitial();
    const std::vector<std::string>& calls = run.adverts->GetCalls();
    EXPECT_LE(calls.size(), kMaxRecordedAdvertCalls);
    EXPECT_GE(calls.size(), kMaxRecordedAdvertCalls / 2);
    EXPECT_EQ(calls.back(), "interstitial");
}

TEST(HouseAdvertService, ConsentSurvivesARestart)
{
    test::TempFolder folder;
    core::PosixFileSystem fs;
    const HouseAdvertDesc desc{.fileSystem = &fs, .consentFile = folder.Path() / "adverts.toml"};
    {
        Session first(desc);
        EXPECT_FALSE(first.adverts->GetConsent());
        first.adverts->SetConsent(true);
    }
    Session second(desc);
    EXPECT_TRUE(second.adverts->GetConsent());
    second.adverts->SetConsent(false);
    Session third(desc);
    EXPECT_FALSE(third.adverts->GetConsent());
}

TEST(HouseAdvertService, UnreadableConsentFileAsksAgain)
{
    test::TempFolder folder;
    core::PosixFileSystem fs;
    // A folder where the file should be cannot be read as one.
    std::filesystem::create_directory(folder.Path() / "adverts.toml");
    test::LogCapture log;
    Session run({.fileSystem = &fs, .consentFile = folder.Path() / "adverts.toml"});
    EXPECT_FALSE(run.adverts->GetConsent());
    EXPECT_EQ(log.Count(kLogConsentFile), 1);
}

TEST(HouseAdvertService, BannerSpansTheChosenEdge)
{
    Session run;
    run.adverts->ShowBanner(BannerPosition::Top);
    run.Frames(1);
    core::GameObject* banner = run.Overlay("AdvertOverlay/Banner");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->IsActiveInHierarchy());
    ui::Rect top = banner->GetComponent<ui::RectTransform>()->GetScreenRect();
    EXPECT_FLOAT_EQ(top.y, 0.0f);
    EXPECT_FLOAT_EQ(top.width, 1280.0f);

    run.adverts->ShowBanner(BannerPosition::Bottom);
    ui::Rect bottom = banner->GetComponent<ui::RectTransform>()->GetScreenRect();
    EXPECT_FLOAT_EQ(bottom.y + bottom.height, 720.0f);

    run.adverts->HideBanner();
    EXPECT_FALSE(banner->IsActiveInHierarchy());
    EXPECT_FALSE(run.adverts->IsBannerShown());
}

TEST(HouseAdvertService, BannerTurnsThroughThePromotionCards)
{
    Session run({.fileSystem = nullptr, .consentFile = {}, .interstitialCloseDelay = 1.0f, .bannerCardSeconds = 1.0f});
    run.adverts->ShowBanner(BannerPosition::Bottom);
    const std::string first = run.adverts->GetBannerCard().title;
    run.Frames(65);
    EXPECT_NE(run.adverts->GetBannerCard().title, first);
}

TEST(HouseAdvertService, InterstitialClosesOnlyAfterASecondOfRealTime)
{
    Session run;
    // The game underneath may be paused: the delay still runs.
    run.engine.SetTimeScale(0.0f);
    run.adverts->ShowInterstitial();
    run.Frames(1);
    ui::Button* close = ui::FindButtonByBinding(run.engine, "HouseAdvertOverlay.CloseInterstitial", nullptr);
    EXPECT_EQ(close, nullptr);
    run.adverts->CloseInterstitial();
    EXPECT_TRUE(run.adverts->IsInterstitialShown());

    run.Frames(64);
    close = ui::FindButtonByBinding(run.engine, "HouseAdvertOverlay.CloseInterstitial", nullptr);
    ASSERT_NE(close, nullptr);
    // The close button takes the focus once it can be pressed, so Enter closes the card.
    EXPECT_EQ(run.engine.GetSubsystem<ui::UiSystem>()->GetEventSystem().GetSelected(), close);
    ASSERT_TRUE(ui::ClickButton(run.engine, *close));
    EXPECT_FALSE(run.adverts->IsInterstitialShown());
    EXPECT_FALSE(run.Overlay("AdvertOverlay/Interstitial")->IsActiveInHierarchy());
}

TEST(HouseAdvertService, OverlayOutlivesSceneLoads)
{
    Session run;
    run.engine.RegisterScene("A", [](core::SceneBuild&) {});
    run.engine.RegisterScene("B", [](core::SceneBuild&) {});
    ASSERT_TRUE(run.engine.LoadSceneNow("A"));
    run.adverts->ShowInterstitial();
    ASSERT_TRUE(run.engine.LoadScene("B"));
    run.Frames(2);
    EXPECT_EQ(run.engine.GetActiveScene().GetName(), "B");
    EXPECT_TRUE(run.Overlay("AdvertOverlay/Interstitial")->IsActiveInHierarchy());
}

} // namespace
} // namespace sf::platform
