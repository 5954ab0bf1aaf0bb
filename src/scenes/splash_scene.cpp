// "Splash": the logo over the screen's backdrop, a loading line, and on a first start the privacy and advert
// consent panel whose accept button records consent and goes on to the main menu.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "frontend/ads_initializer.h"
#include "frontend/splash_screen.h"
#include "scenes/frontend_kit.h"
#include "scenes/frontend_scenes.h"
#include "scenes/ui_kit.h"

#include <string>

namespace sf::scenes
{
namespace
{

constexpr std::string_view kConsentNotice =
    "Shiftframe shows its own promotion cards in a banner and between screens.\n"
    "Nothing about you is collected and nothing leaves this computer.\n"
    "Accept to continue.";

void BuildSplash(core::SceneBuild& build)
{
    core::Scene& scene = build.GetScene();
    const front::MenuSounds sounds = front::MakeMenuSounds(build.GetEngine());

    // Started first, so the service is up before the splash asks for its banner.
    scene.CreateObject("Adverts").AddComponent<frontend::AdsInitializer>();

    core::GameObject& canvas = front::CreateScreen(scene, "Canvas", kit::Accent::Warning);
    front::CreateLogo(canvas, {0.0f, 60.0f}, 1.2f);
    kit::CreateBodyText(canvas, "Loading", ui::Anchored({0.5f, 0.0f}, {0.0f, 90.0f}, {600.0f, 40.0f}), "Loading...",
                        22.0f);

    kit::Dialog panel =
        kit::CreateDialog(canvas, "PrivacyPanel", "Privacy and adverts", kit::Accent::Neutral, {760.0f, 380.0f}, false);
    kit::CreateBodyText(*panel.card, "Notice", ui::Anchored({0.5f, 0.5f}, {0.0f, 20.0f}, {720.0f, 170.0f}),
                        kConsentNotice, 20.0f);

    core::GameObject& host = front::CreateScriptHost(scene, "SplashScreen");
    auto* splash = host.AddComponent<frontend::SplashScreen>();
    splash->privacyPanel = panel.root;
    ui::Button& accept = front::CreateClickButton(*panel.card, "Accept", "Accept", kit::ButtonRowSlot(0, 1, 760.0f),
                                                  kit::Accent::Good, sounds);
    kit::Bind(accept, host, "SplashScreen.SetUserConsent");
    front::AddKeyboardFocus(canvas, {"PrivacyPanel/Card/Accept"});
}

} // namespace

void RegisterSplash(core::Engine& engine)
{
    engine.RegisterScene(std::string(front::kSplashScene), BuildSplash);
}

} // namespace sf::scenes
