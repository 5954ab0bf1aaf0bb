// "MainMenu3": the logo, the play, rate-us, more-games and exit buttons, the privacy button and a small promotion
// icon; the exit dialog, the rating panel with five stars, the more-games panel with promotion cards and the
// privacy policy view. The front end's music loop carries on from and to the other menu screens.

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "frontend/main_menu_kr41.h"
#include "frontend/privacypolicy.h"
#include "frontend/rate_more_apps.h"
#include "frontend/sprite_change.h"
#include "scenes/frontend_kit.h"
#include "scenes/frontend_scenes.h"
#include "scenes/options_panel.h"
#include "scenes/ui_kit.h"

#include <array>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

// The text is laid out in the fixed height kPolicyHeight, so a longer policy needs a larger height
// there, or its end falls outside what the view can scroll to.
constexpr std::string_view kPolicy =
    "Privacy policy\n\n"
    "Shiftframe keeps your progress (the open missions and your chosen robot) and your settings in files on this "
    "computer, in your data and configuration folders. Nothing is sent anywhere.\n\n"
    "The adverts you see are the game's own promotion cards. They are drawn by the game itself, use no network "
    "and record nothing about you. Your answer to the consent question is kept in the data folder.\n\n"
    "The rating and developer buttons open our web pages in your own browser; what happens there is up to the "
    "browser and the site.\n\n"
    "To remove everything the game has stored, delete its data and configuration folders.";

// Canvas units of the policy text with its margins: every line fits, the view scrolls to the last.
constexpr float kPolicyHeight = 1040.0f;

// The words and plate colour of one promotion card; BuildMoreGamesPanel makes one card from each
// entry.
struct PromoCard
{
    std::string_view title;
    std::string_view line;
    ui::Color color;
};
// The row in BuildMoreGamesPanel is centred for exactly three entries. A fourth would land at x
// 560, past the edge of the 900 wide panel, so the spacing has to change with the count.
constexpr std::array<PromoCard, 3> kPromoCards = {{
    {"Twenty missions", "Four categories of timed city battles", {0.15f, 0.45f, 0.85f, 1.0f}},
    {"Three robots", "Vanguard, Striker and Titan", {0.20f, 0.65f, 0.30f, 1.0f}},
    {"Five forms", "Robot, car, bike, helicopter, plane", {0.90f, 0.50f, 0.10f, 1.0f}},
}};

// Places an entry of the menu's middle column, y being measured upwards from the centre of the
// canvas. Entries of the default height stand 80 units apart (-45, -125, -205, -285), which leaves
// 6 units between two buttons.
ui::RectLayout Column(float y, ui::Vec2 size = {380.0f, 74.0f})
{
    return ui::Anchored({0.5f, 0.5f}, {0.0f, y}, size);
}

// The rating panel: five star buttons, each with its empty and filled picture; a submit button and a thank-you.
void BuildRatingPanel(core::GameObject& canvas, core::GameObject& host, frontend::RateMoreApps& panels,
                      const front::MenuSounds& sounds)
{
    // Used for the dialog's size and for the button slots, so the bottom row follows the card when
    // the width changes.
    constexpr float kWidth = 700.0f;
    kit::Dialog dialog =
        kit::CreateDialog(canvas, "RateUsPanel", "Rate Shiftframe", kit::Accent::Warning, {kWidth, 420.0f}, false);
    panels.RateUsPanel = dialog.root;
    kit::CreateBodyText(*dialog.card, "Question", ui::Anchored({0.5f, 1.0f}, {0.0f, -90.0f}, {640.0f, 40.0f}),
                        "How do you like the game?", 26.0f);
    for (int i = 0; i < 5; ++i)
    {
        // Centres the row on the card: star 0 sits at -200, star 2 at 0 and star 4 at 200. At 86
        // units wide they leave gaps of 14.
        const float x = (static_cast<float>(i) - 2.0f) * 100.0f;
        // The focus list at the end of BuildMainMenu finds these buttons by path, such as
        // "RateUsPanel/Card/Star1", so a new name has to be changed there too.
        ui::Button& star = ui::CreateButton(*dialog.card, "Star" + std::to_string(i + 1),
                                            ui::Anchored({0.5f, 0.5f}, {x, 10.0f}, {86.0f, 86.0f}));
        // Hides the button's own plate, so only the star glyph is seen.
        star.GetGameObject().GetComponent<ui::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        star.SetClickSound(sounds.click);
        ui::Text& empty = ui::CreateText(star.GetGameObject(), "Empty", ui::Stretch(),
                                         {.text = "\u2606",
                                          .fontSize = 72.0f,
                                          .alignment = ui::TextAnchor::MiddleCenter,
                                          .color = {0.55f, 0.58f, 0.62f, 1.0f},
                                          .wrap = false});
        // Neither glyph takes the pointer, so a press anywhere on the star reaches the button
        // under it.
        empty.SetRaycastTarget(false);
        ui::Text& filled = ui::CreateText(star.GetGameObject(), "Filled", ui::Stretch(),
                                          {.text = "\u2605",
                                           .fontSize = 72.0f,
                                           .alignment = ui::TextAnchor::MiddleCenter,
                                           .color = {1.0f, 0.80f, 0.15f, 1.0f},
                                           .wrap = false});
        filled.SetRaycastTarget(false);
        // Both glyphs fill the same rectangle and the filled one starts switched off, so the star
        // first shows as empty.
        filled.GetGameObject().SetActive(false);
        // The two lists grow in step, so entry i of each belongs to the same star. The button
        // passes that same zero-based i to ActivateStars, although the object names count from 1:
        // "Star3" passes 2. Adding stars in another order would break the match.
        panels.EmptyStars.emplace_back(&empty.GetGameObject());
        panels.FilledStars.emplace_back(&filled.GetGameObject());
        kit::Bind(star, host, "RateMoreApps.ActivateStars", core::Value::Int(i));
    }
    ui::Text& thanks =
        kit::CreateBodyText(*dialog.card, "ThanksText", ui::Anchored({0.5f, 0.0f}, {0.0f, 110.0f}, {640.0f, 40.0f}),
                            "Thank you! We will keep improving the game.", 22.0f);
    // Starts hidden, as the submit button below does; the script gets both objects so that it can
    // bring them up.
    thanks.GetGameObject().SetActive(false);
    panels.ThanksText = &thanks.GetGameObject();

    ui::Button& submit = front::CreateClickButton(*dialog.card, "Submit", "Rate on the web",
                                                  kit::ButtonRowSlot(0, 2, kWidth), kit::Accent::Good, sounds);
    kit::Bind(submit, host, "RateMoreApps.OnSubmit");
    submit.GetGameObject().SetActive(false);
    panels.submitButton = &submit.GetGameObject();
    ui::Button& close = front::CreateClickButton(*dialog.card, "Close", "Close", kit::ButtonRowSlot(1, 2, kWidth),
                                                 kit::Accent::Dark, sounds);
    // Close makes two calls. EnableMenu is told through its argument which dialog is meant, here
    // this panel's root, and OnReset takes none.
    kit::Bind(close, host, "RateMoreApps.EnableMenu", core::Value::ObjectRef(core::Ref<core::Object>(dialog.root)));
    kit::Bind(close, host, "RateMoreApps.OnReset");
    close.SetCancel(true);
}

// The more-games panel: three promotion cards that appear a moment after it opens, a link to the developer's page.
void BuildMoreGamesPanel(core::GameObject& canvas, core::GameObject& host, frontend::RateMoreApps& panels,
                         const front::MenuSounds& sounds)
{
    constexpr float kWidth = 900.0f;
    kit::Dialog dialog =
        kit::CreateDialog(canvas, "MoreAppsPanel", "More games", kit::Accent::Neutral, {kWidth, 440.0f}, false);
    panels.MoreAppsPanel = dialog.root;
    for (size_t i = 0; i < kPromoCards.size(); ++i)
    {
        const PromoCard& promo = kPromoCards[i];
        // Gives x -280, 0 and 280 for the three cards. At 250 units wide they leave gaps of 30,
        // and the outer edges at 405 stay inside the panel's half width of 450.
        const float x = (static_cast<float>(i) - 1.0f) * 280.0f;
        ui::Image& card = ui::CreateImage(*dialog.card, "Icon" + std::to_string(i + 1),
                                          ui::Anchored({0.5f, 0.5f}, {x, 20.0f}, {250.0f, 190.0f}), {}, promo.color);
        // A card is only a picture and lets the pointer through; the panel's link is the
        // DeveloperPage button below.
        card.SetRaycastTarget(false);
        ui::Text& title =
            kit::CreateBodyText(card.GetGameObject(), "Title",
                                ui::Anchored({0.5f, 1.0f}, {0.0f, -20.0f}, {230.0f, 50.0f}), promo.title, 26.0f);
        title.SetBold(true);
        kit::CreateBodyText(card.GetGameObject(), "Line", ui::Anchored({0.5f, 0.0f}, {0.0f, 20.0f}, {230.0f, 90.0f}),
                            promo.line, 19.0f);
        // Cards start hidden and enter the list from left to right, so the script can bring them
        // up after the panel has opened.
        card.GetGameObject().SetActive(false);
        panels.adiconsmoreapps.emplace_back(&card.GetGameObject());
    }
    ui::Button& developer = front::CreateClickButton(*dialog.card, "DeveloperPage", "Developer page",
                                                     kit::ButtonRowSlot(0, 2, kWidth), kit::Accent::Good, sounds);
    kit::Bind(developer, host, "RateMoreApps.OnMoreAppsPanel");
    ui::Button& close = front::CreateClickButton(*dialog.card, "Close", "Close", kit::ButtonRowSlot(1, 2, kWidth),
                                                 kit::Accent::Dark, sounds);
    kit::Bind(close, host, "RateMoreApps.OnCancel");
    close.SetCancel(true);
}

// Adds the privacypolicy script and hands it three objects: the menu's privacy button, the
// backdrop holding the text, and the closing cross. The cross is a child of the canvas and not of
// the backdrop, so switching one leaves the other as it is; the script has to show and hide both.
void BuildPrivacyView(core::GameObject& canvas, core::GameObject& host, const front::MenuSounds& sounds,
                      ui::Button& privacyButton)
{
    auto* policy = host.AddComponent<frontend::privacypolicy>();
    policy->privacyButton = &privacyButton.GetGameObject();
    kit::Bind(privacyButton, host, "privacypolicy.OnPrivacyButtonClicked");

    // A dimmed backdrop over the menu, so nothing behind the policy shows through or takes the pointer or the
    // focus, and an opaque text card that scrolls with a bar beside it.
    ui::Image& backdrop = ui::CreateImage(canvas, "PrivacyPanel", ui::Stretch(), {}, kit::kBackdropColor);
    // Card and bar stand side by side: the card spans x -410 to 382 and the 24 wide bar, centred
    // at 396, spans 384 to 408. Moving or resizing one means adjusting the other.
    ui::ScrollView& view =
        ui::CreateScrollView(backdrop.GetGameObject(), "PrivacyScroll",
                             ui::Anchored({0.5f, 0.5f}, {-14.0f, -20.0f}, {792.0f, 480.0f}), kPolicyHeight);
    // Works on a copy with its alpha forced to 1, so the card is opaque whatever alpha the shared
    // kCardColor has. The scrollbar's track uses the same copy.
    ui::Color card = kit::kCardColor;
    card.w = 1.0f;
    view.GetGameObject().GetComponent<ui::Image>()->SetColor(card);
    core::GameObject& content = view.GetContent()->GetGameObject();
    // The margin of 24 units on each side leaves 992 of the content's 1040 units for the text, of
    // which the view shows 480 at a time.
    ui::Text& text = kit::CreateBodyText(content, "Policy", ui::Stretch(24.0f), kPolicy, 24.0f);
    text.SetAlignment(ui::TextAnchor::UpperLeft);
    ui::Scrollbar& bar = ui::CreateScrollbar(backdrop.GetGameObject(), "PrivacyScrollbar",
                                             ui::Anchored({0.5f, 0.5f}, {396.0f, -20.0f}, {24.0f, 480.0f}),
                                             ui::Direction::BottomToTop, card, kit::AccentColor(kit::Accent::Neutral));
    view.SetVerticalScrollbar(&bar);
    // The bar runs from bottom to top, so 1 is the top and the policy opens at its first line.
    view.SetNormalizedPosition({0.0f, 1.0f});
    backdrop.GetGameObject().SetActive(false);
    // The field takes the backdrop rather than the scroll view inside it, so one switch covers the
    // dimming, the text and the bar together.
    policy->scrollview = &backdrop.GetGameObject();

    // Made after the backdrop so that it draws over it. It spans x 408 to 472, starting where the
    // scrollbar ends, and so covers neither the text nor the bar.
    ui::Button& cross = front::CreateClickButton(canvas, "PrivacyClose", "X",
                                                 ui::Anchored({0.5f, 0.5f}, {440.0f, 230.0f}, {64.0f, 64.0f}),
                                                 kit::Accent::Bad, sounds);
    kit::Bind(cross, host, "privacypolicy.OnExitButtonClicked");
    cross.SetCancel(true);
    // Starts hidden together with the backdrop.
    cross.GetGameObject().SetActive(false);
    policy->crossbt = &cross.GetGameObject();
}

// Builds the menu in an order that matters. The canvas and the script host come first because
// everything else hangs on them or is bound to them. The menu's buttons come before the panels, as
// later children draw over earlier ones. The keyboard focus comes last, since each of its paths
// must name a button that already exists.
void BuildMainMenu(core::SceneBuild& build)
{
    core::Scene& scene = build.GetScene();
    const front::MenuSounds sounds = front::MakeMenuSounds(build.GetEngine());

    core::GameObject& canvas = front::CreateScreen(scene, "Canvas", kit::Accent::Warning);
    front::CreateLogo(canvas, {0.0f, 185.0f});

    // One object carries the scripts MainMenu_KR41, RateMoreApps and privacypolicy. The bindings
    // reach them by text, with the class before the dot and the operation after it, so a renamed
    // class or operation must be changed in these strings as well.
    core::GameObject& host = front::CreateScriptHost(scene, "MainMenu");
    auto* menu = host.AddComponent<frontend::MainMenu_KR41>();
    menu->buttonSound = sounds.click;
    auto* panels = host.AddComponent<frontend::RateMoreApps>();
    // The menu's music source is the front end's one loop; going on to play mutes it.
    panels->Gamesounds = front::KeepMenuMusic(build.GetEngine(), sounds);

    // The four menu buttons; rate-us and more-games also open their panels.
    ui::Button& play =
        kit::CreateActionButton(canvas, "Play", "PLAY", Column(55.0f, {420.0f, 88.0f}), kit::Accent::Good);
    // Both scripts have an operation called Play and the press needs both: the one in RateMoreApps
    // brings up the loading panel made further down.
    kit::Bind(play, host, "RateMoreApps.Play");
    kit::Bind(play, host, "MainMenu_KR41.Play");
    ui::Button& rate = kit::CreateActionButton(canvas, "RateUs", "Rate us", Column(-45.0f), kit::Accent::Warning);
    kit::Bind(rate, host, "MainMenu_KR41.FeedBack");
    kit::Bind(rate, host, "RateMoreApps.RateUs");
    ui::Button& more =
        kit::CreateActionButton(canvas, "MoreGames", "More games", Column(-125.0f), kit::Accent::Neutral);
    kit::Bind(more, host, "MainMenu_KR41.MoreApps");
    kit::Bind(more, host, "RateMoreApps.MoreApps");
    // Leaves out one step of the column: the place at -205 belongs to the options button, which
    // BuildOptionsPanel adds below.
    ui::Button& exit = kit::CreateActionButton(canvas, "Exit", "Exit", Column(-285.0f), kit::Accent::Dark);
    kit::Bind(exit, host, "MainMenu_KR41.Exit");
    // The script takes the buttons' objects, not the Button components. The options button is not
    // handed to it here.
    menu->play = &play.GetGameObject();
    menu->feedback = &rate.GetGameObject();
    menu->moreapps = &more.GetGameObject();
    menu->exitbt = &exit.GetGameObject();

    // The small promotion icon opens the more-games panel too.
    ui::Button& icon = front::CreateClickButton(canvas, "PromoIcon", "NEW\nMISSIONS",
                                                ui::Anchored({1.0f, 0.0f}, {-30.0f, 30.0f}, {150.0f, 110.0f}),
                                                kit::Accent::Warning, sounds);
    // Unlike the More games button, the icon calls only RateMoreApps and not MainMenu_KR41, so it
    // is built as a click button that plays the sound itself.
    kit::Bind(icon, host, "RateMoreApps.MoreApps");
    // Its picture changes every few seconds; the label stays on top.
    std::vector<ui::Sprite> pictures = front::MakePromotionPictures(build.GetEngine());
    // Without a renderer there are no pictures: the icon then keeps its plain accent plate and
    // label, and gets no SpriteChange. The check also guards front(), which must not be called on
    // an empty vector.
    if (!pictures.empty())
    {
        auto* picture = icon.GetGameObject().GetComponent<ui::Image>();
        picture->SetSprite(pictures.front());
        // White takes the place of the accent tint, so the picture shows in its own colours.
        picture->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        // The move comes last because it gives the list away; the first picture has been read from
        // it by then.
        icon.GetGameObject().AddComponent<frontend::SpriteChange>()->Sprites = std::move(pictures);
    }
    // Both scripts refer to the same icon object, so either of them can switch it.
    menu->miniadicon = &icon.GetGameObject();
    panels->Adicon = &icon.GetGameObject();

    // Made here with the menu's other buttons so that the panels cover it; BuildPrivacyView binds
    // it.
    ui::Button& privacy = front::CreateClickButton(canvas, "Privacy", "Privacy",
                                                   ui::Anchored({0.0f, 0.0f}, {30.0f, 30.0f}, {170.0f, 56.0f}),
                                                   kit::Accent::Dark, sounds);

    BuildRatingPanel(canvas, host, *panels, sounds);
    BuildMoreGamesPanel(canvas, host, *panels, sounds);
    BuildPrivacyView(canvas, host, sounds, privacy);
    BuildOptionsPanel(canvas, canvas, Column(-205.0f), sounds.click);

    // Shown by RateMoreApps.Play while the showroom loads.
    panels->loadingpanel = front::CreateLoadingPanel(canvas, "Loading", false).root;

    // The width of 620 is repeated in both ButtonRowSlot calls below and has to be changed in all
    // three places.
    kit::Dialog exitDialog =
        kit::CreateDialog(canvas, "ExitDialog", "Leave the game?", kit::Accent::Bad, {620.0f, 300.0f}, false);
    kit::CreateBodyText(*exitDialog.card, "Question", ui::Anchored({0.5f, 0.5f}, {0.0f, 20.0f}, {560.0f, 80.0f}),
                        "Your progress is saved.", 24.0f);
    ui::Button& yes =
        kit::CreateActionButton(*exitDialog.card, "Yes", "Yes", kit::ButtonRowSlot(0, 2, 620.0f), kit::Accent::Bad);
    kit::Bind(yes, host, "MainMenu_KR41.ButtonYes");
    ui::Button& no =
        kit::CreateActionButton(*exitDialog.card, "No", "No", kit::ButtonRowSlot(1, 2, 620.0f), kit::Accent::Good);
    kit::Bind(no, host, "MainMenu_KR41.ButtonNo");
    // No is the cancel button, so backing out of the question never counts as Yes.
    no.SetCancel(true);
    menu->dialogexit = exitDialog.root;

    // Dialogs first: an opening panel takes the focus from the menu behind it.
    front::AddKeyboardFocus(canvas, {"ExitDialog/Card/No", "ExitDialog/Card/Yes", "RateUsPanel/Card/Star1",
                                     "RateUsPanel/Card/Star2", "RateUsPanel/Card/Star3", "RateUsPanel/Card/Star4",
                                     "RateUsPanel/Card/Star5", "RateUsPanel/Card/Submit", "RateUsPanel/Card/Close",
                                     "MoreAppsPanel/Card/DeveloperPage", "MoreAppsPanel/Card/Close", "PrivacyClose",
                                     "Play", "RateUs", "MoreGames", "OptionsButton", "Exit", "PromoIcon", "Privacy"});
}

} // namespace

void RegisterMainMenu(core::Engine& engine)
{
    // The scene name is a string view, so an owning string is made from it for the call.
    engine.RegisterScene(std::string(front::kMainMenuScene), BuildMainMenu);
}

} // namespace sf::scenes
