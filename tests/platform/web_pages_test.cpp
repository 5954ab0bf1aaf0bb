// Web pages: only https addresses from the settings reach the opener, as one argument; anything else, or an
// opener that fails, is logged and shown as a notice.

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/ui_system.h"
#include "platform/web_pages.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sf::platform
{
namespace
{

struct Session
{
    Session()
    {
        modules::InstallEngineModules(engine, {.leftOut = modules::ModuleSet::AllExcept({modules::Module::Ui})});
        auto recording = std::make_unique<RecordingUrlOpener>();
        opener = recording.get();
        pages = &engine.AddSubsystem(std::make_unique<WebPageService>(engine, std::move(recording)));
    }
    core::Engine engine;
    RecordingUrlOpener* opener = nullptr;
    WebPageService* pages = nullptr;
};

TEST(WebPages, DefaultsAreTheGamesOwnHttpsPages)
{
    Session run;
    EXPECT_EQ(run.pages->GetAddress(WebPage::Rating), kDefaultRatingUrl);
    EXPECT_EQ(run.pages->GetAddress(WebPage::Developer), kDefaultDeveloperUrl);
    EXPECT_TRUE(run.pages->Open(WebPage::Developer));
    EXPECT_EQ(run.opener->GetOpened(), std::vector<std::string>{std::string(kDefaultDeveloperUrl)});
    EXPECT_TRUE(run.pages->GetNotice().empty());
}

TEST(WebPages, SettingsChangeTheAddress)
{
    Session run;
    run.engine.GetSettings().SetString(kSettingRatingUrl, "https://example.org/a?b=c#d");
    EXPECT_TRUE(run.pages->Open(WebPage::Rating));
    EXPECT_EQ(run.opener->GetOpened(), std::vector<std::string>{"https://example.org/a?b=c#d"});
}

TEST(WebPages, RefusesEverythingButHttps)
{
    const std::string tooLong = "https://shiftframe.example/" + std::string(kMaxWebAddressLength, 'a');
    const std::string refused[] = {
        "",
        "http://shiftframe.example/rate",
        "HTTPS://shiftframe.example",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https://",
        "https:///path",
        "https://shiftframe.example/a b",
        "https://shiftframe.example/;$(rm -rf ~)\n",
        "-https://shiftframe.example",
        "https://@evil",
        "https://store.example@evil.example/rate",
        "https://user:pass@shiftframe.example",
        "https://shiftframe.\xd0\xb5xample/rate", // a Cyrillic letter among Latin ones
        "https://shiftframe.example/\xe2\x80\xae"
        "etar",                                                 // right-to-left override
        "https://shiftframe.example/\xe2\x81\xa6x\xe2\x81\xa9", // isolates
        tooLong,
    };
    for (const std::string& url : refused)
    {
        SCOPED_TRACE(CutForLog(url));
        Session run;
        test::LogCapture log;
        run.engine.GetSettings().SetString(kSettingRatingUrl, url);
        const Status opened = run.pages->Open(WebPage::Rating);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.GetError().code, ErrorCode::InvalidInput);
        EXPECT_TRUE(run.opener->GetOpened().empty());
        EXPECT_EQ(log.Count(kLogWebRefused), 1);
        ASSERT_EQ(log.Lines().size(), 1U);
        EXPECT_LT(log.Lines()[0].message.size(), 400U) << "a long address is cut in the message";
        EXPECT_EQ(log.Lines()[0].message.find('\n'), std::string::npos);
        EXPECT_FALSE(run.pages->GetNotice().empty());
    }
    EXPECT_TRUE(CheckWebAddress("https://xn--shftframe-b8a.example/rate?id=1#top"));
    EXPECT_TRUE(CheckWebAddress("https://[::1]:8443/rate"));
}

TEST(WebPages, FailedOpenerShowsANoticeThatGoesAway)
{
    Session run;
    run.opener->SetFailing(true);
    test::LogCapture log;
    EXPECT_FALSE(run.pages->Open(WebPage::Developer));
    EXPECT_EQ(log.Count(kLogWebOpenFailed), 1);
    EXPECT_FALSE(run.pages->GetNotice().empty());
    // Real time: it goes also over a paused game.
    run.engine.SetTimeScale(0.0f);
    for (int i = 0; i < 4 * 64; ++i)
    {
        run.engine.RunFrame(1.0f / 64.0f);
    }
    EXPECT_TRUE(run.pages->GetNotice().empty());
}

} // namespace
} // namespace sf::platform
