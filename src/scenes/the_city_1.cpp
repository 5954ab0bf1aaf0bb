/*
 * Builds the playable city scene. BuildTheCity1 first makes what the rest hangs on (sounds, start
 * position, camera, city world), then queues one stage in which a CityBuilder adds the HUD, the
 * player and enemies, and the level's panels. The camera object carries the timer and the dialog
 * controller, so most panel buttons are bound to it by operation name, and the builders fill in
 * those components' pointers as they create each element. The builder's own pointers pass results
 * from one step to the next, which makes the order of the calls matter.
 */
#include "scenes/the_city_1.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/music_intensity.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "level/developer_result_keys.h"
#include "level/env.h"
#include "level/game_dialogs_kr41.h"
#include "level/start_game.h"
#include "level/startmission_kr41.h"
#include "level/time_controller.h"
#include "platform/camera_shake.h"
#include "platform/minimap.h"
#include "platform/orbit_camera.h"
#include "platform/virtual_joystick.h"
#include "player/joy_stick_handler.h"
#include "player/robo_transform_controler_kr41.h"
#include "player/smooth_follow.h"
#include "scenes/city_droids.h"
#include "scenes/city_minimap.h"
#include "scenes/city_pickups.h"
#include "scenes/city_start.h"
#include "scenes/city_world.h"
#include "scenes/enemy_groups.h"
#include "scenes/frontend_kit.h"
#include "scenes/level_sounds.h"
#include "scenes/loading_bar.h"
#include "scenes/mission_content.h"
#include "scenes/mission_opening.h"
#include "scenes/mission_placement.h"
#include "scenes/music_arrival.h"
#include "scenes/options_panel.h"
#include "scenes/panel_input.h"
#include "scenes/player_forms.h"
#include "scenes/player_hud.h"
#include "scenes/threat_scanner.h"
#include "scenes/ui_kit.h"
#include "state/developer_options.h"
#include "state/global_scripts.h"
#include "state/level_index.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

using kit::Accent;
using level::GameDialogs_KR41;
using level::TimeController;

// The width is also what the button rows of these cards are laid out for, so card and buttons
// change together.
constexpr ui::Vec2 kResultCard{660.0f, 400.0f};
constexpr float kBodyTop = -80.0f; // below the title bar
// The mission statement of each category.
const std::vector<std::string> kStatements = {"Wreck the red raider cars", "Stop the amber smugglers",
                                              "Hunt the violet night prowlers", "Destroy the green storm raiders"};

// Operation names the panel buttons are bound to.
constexpr std::string_view kDialogs = "GameDialogs_KR41.";

// Gives names such as "GameDialogs_KR41.Btn_Next". Bindings go by text, so the compiler does not
// notice a misspelt or renamed operation.
std::string DialogOp(std::string_view operation)
{
    return std::string(kDialogs) + std::string(operation);
}

// A body text filling the card between its title bar and its button row.
ui::Text& AddBody(core::GameObject& card, std::string_view text, float height = 150.0f)
{
    // Anchored to the top edge, hence the negative offset. Cards that put something more between
    // text and buttons, such as the recorded time, pass a height of 120 instead of 150.
    return kit::CreateBodyText(card, "Message", ui::Anchored({0.5f, 1.0f}, {0.0f, kBodyTop}, {600.0f, height}), text);
}

// One button of a card's bottom row, bound to `operation` of the dialog controller.
ui::Button& AddRowButton(core::GameObject& card, core::GameObject& camera, int index, int count, std::string_view label,
                         Accent accent, std::string_view operation)
{
    const float width = kResultCard.x;
    // The label also names the object, so NEXT becomes "NEXTButton"; changing a caption changes
    // the name that other code could look up.
    ui::Button& button = kit::CreateActionButton(card, fmt::format("{}Button", label), label,
                                                 kit::ButtonRowSlot(index, count, width), accent);
    kit::Bind(button, camera, DialogOp(operation));
    return button;
}

// Enter, Space or the pad's A press `button` whenever the dialog opens.
void FocusOnOpen(const kit::Dialog& dialog, ui::Button& button)
{
    dialog.root->AddComponent<PanelFocus>()->first = &button;
}

// Carries the scene's shared pointers from step to step. BuildCamera sets camera, timer and
// dialogs; the canvas is set from outside; BuildHud needs all of these and sets pauseButton and
// gameControls; BuildPlayer needs gameControls and sets startForm, which BuildBriefing uses. The
// struct is copied into the queued stage, which works because the pointers refer to objects of the
// scene and not to the builder.
struct CityBuilder
{
    core::Engine& engine;
    LevelSounds sounds;
    MissionSite site; ///< The crossing the level starts on (facing up the street) and its content round it.
    core::GameObject* camera = nullptr;
    core::GameObject* canvas = nullptr;
    TimeController* timer = nullptr;
    GameDialogs_KR41* dialogs = nullptr;
    ui::Button* pauseButton = nullptr;
    core::GameObject* gameControls = nullptr;
    core::GameObject* startForm = nullptr; ///< The road vehicle every level starts in.

    // Buttons whose operation plays no click of its own click through the button.
    void ClickOnPress(ui::Button& button) const { button.SetClickSound(sounds.click); }

    void BuildCamera(core::Scene& scene)
    {
        camera = &scene.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        // Behind and above the start crossing, looking up the street; the follow camera takes over from here.
        camera->GetTransform().SetPosition(site.start + core::Vec3(0.0f, 18.0f, -40.0f));
        // Aimed a little up the street from the start, at a height of 2, from 40 metres behind and
        // 18 above it.
        camera->GetTransform().LookAt(site.start + core::Vec3(0.0f, 2.0f, 10.0f));
        auto* view = camera->AddComponent<render::Camera>();
        view->SetFieldOfView(60.0f);
        view->SetFarClipPlane(900.0f);
        // The minimap's markers are for the minimap camera alone.
        view->SetCullingMask(~(1u << platform::kMinimapLayer));
        camera->AddComponent<audio::AudioListener>();
        // The music source is also the source of the panels' one-shots.
        auto* music = camera->AddComponent<audio::AudioSource>();
        // Looping and started on its own, since no code here calls play on it.
        music->loop = true;
        music->playOnAwake = true;
        music->volume = 0.85f;
        music->bus = audio::Bus::Music;
        music->priority = audio::priority::kEssential;
        auto* intensity = camera->AddComponent<audio::MusicIntensity>();
        intensity->music = core::Ref<audio::AudioSource>(music);
        // Source and intensity component are both handed over here, so both must exist by now.
        // Without an audio subsystem the two tracks are those of a default LevelSounds.
        AssignMusic(*music, sounds.musicTrack, intensity, sounds.musicLayerTrack);
        camera->AddComponent<ThreatScanner>();
        // Kept as a member because the labels and buttons it drives are made later, in BuildHud.
        timer = camera->AddComponent<TimeController>();
        timer->timeWarning = sounds.timeWarning;
        timer->countdownTick = sounds.countdownTick;
        dialogs = camera->AddComponent<GameDialogs_KR41>();
        dialogs->lvlComplete = sounds.success;
        dialogs->lvlfail = sounds.failure;
        dialogs->buttonSound = sounds.click;
        dialogs->maxBullets = 120;
        dialogs->maxMissiles = 12;
        // The three ways of following the player; the transformation controller switches between them.
        camera->AddComponent<player::SmoothFollow>();
        // Only SmoothFollow starts enabled, which suits the road vehicle the level opens with.
        // With several enabled at once, they would compete for the same camera transform. The
        // targets of this one and the next are set in BuildPlayer, since the forms do not exist
        // yet.
        camera->AddComponent<platform::OrbitCamera>()->SetEnabled(false);
        camera->AddComponent<platform::BikeChaseCamera>()->SetEnabled(false);
        camera->AddComponent<platform::CameraShake>(); // after the followers: it trembles what they placed
    }

    // The player's machine, its HUD and the level's enemies, handed to the transformation controller on `controls`.
    void BuildPlayer(core::Scene& scene, core::GameObject& controls, render::RenderSystem* render, int levelIndex)
    {
        // Both this and render are passed on as they are, null included, when the engine has no
        // such subsystem.
        auto* animation = engine.GetSubsystem<anim::AnimationSystem>();
        const PlayerForms forms = BuildPlayerForms(scene, render, animation, site.start);
        // The index of a form has a fixed meaning throughout this method: 0 is the robot, 1 the
        // road vehicle, 2 the form the bike camera chases, 3 and 4 the flying forms. Reordering
        // them in BuildPlayerForms would send the cameras, the stick and the footsteps to the
        // wrong machine.
        startForm = forms.players[1];
        // Needs the HUD group made by BuildHud, so that one has to run first.
        const PlayerHud hud = BuildPlayerHud(*gameControls, controls, render);
        (void)BuildCityMinimap(scene, render, CityLookForLevel(levelIndex));

        // The controller sits on the scene object "Controls" and not on the HUD group, so hiding
        // the HUD leaves it active.
        auto* controller = controls.AddComponent<player::RoboTransformControler_KR41>();
        controller->players.assign(forms.players.begin(), forms.players.end());
        controller->playercams.assign(forms.cameraAnchors.begin(), forms.cameraAnchors.end());
        controller->Animrobot = forms.animatedRobot;
        controller->robotTransform = forms.transformationRig;
        controller->transformeffects.assign(forms.effects.begin(), forms.effects.end());
        controller->p_joystick = hud.joystick;
        controller->playercanvas.assign(hud.overlays.begin(), hud.overlays.end());
        controller->flyuibtns.assign(hud.flyButtons.begin(), hud.flyButtons.end());
        controller->UnlockHeliplane_text = hud.notice;
        controller->TotalCarstext = hud.hits;
        controller->leveltext = hud.statement;
        controller->totalstatementtext = hud.target;
        controller->EnemyDisplayImage = hud.enemyPicture;
        controller->LevelWiseImages = hud.enemyPictures;
        // One statement for each of the four categories, in category order.
        controller->LevelWiseTargets = kStatements;
        // The groups keep the order BuildEnemyGroups returns them in.
        for (core::GameObject* group : BuildEnemyGroups(scene, render, site.enemies))
        {
            controller->Enemies.emplace_back(group);
        }
        // A source of its own, because the camera's source plays on the music bus and this one
        // belongs to the effects.
        auto* voice = controls.AddComponent<audio::AudioSource>();
        voice->bus = audio::Bus::Effects;
        controller->audio = voice;
        controller->transformsound = sounds.transformation;
        // Relies on the robot form having been built with its JoyStickHandler; the result is used
        // without a test for null.
        forms.players[0]->GetComponent<player::JoyStickHandler>()->footstepsound = sounds.footsteps;

        // The flying forms are flown with the stick; the robot walks with its stride.
        auto* stick = hud.joystick->GetComponent<platform::VirtualJoystick>();
        // The stick component must already be on the HUD's joystick object. Its targets can be set
        // only here, where HUD and forms are both at hand.
        stick->driveTargets = {forms.players[3], forms.players[4]};
        camera->GetComponent<platform::OrbitCamera>()->target = forms.players[0];
        camera->GetComponent<platform::BikeChaseCamera>()->target = forms.players[2];

        const WeaponHud weapons = BuildWeaponHud(*gameControls, render);
        // Comes last in this method because it takes the results of the earlier steps: the forms,
        // the weapon HUD and the controls object.
        BuildMission({.scene = scene,
                      .render = render,
                      .controls = controls,
                      .forms = forms.players,
                      .hud = weapons,
                      .sounds = sounds,
                      .site = site,
                      .levelIndex = levelIndex});
    }

    void BuildHud(int levelIndex)
    {
        // The countdown in a framed box at the top centre.
        ui::Image& timeFrame =
            ui::CreateImage(*canvas, "TimeBackground", ui::Anchored({0.5f, 1.0f}, {0.0f, -14.0f}, {264.0f, 96.0f}), {},
                            kit::AccentColor(Accent::Neutral));
        // Background, caption and digits are children of the frame, so switching this one object
        // on or off shows or hides the whole countdown. The body is inset by 3 units, which leaves
        // the accent colour visible as a border.
        core::GameObject& timeBg = timeFrame.GetGameObject();
        (void)ui::CreateImage(timeBg, "Body", ui::Stretch(3.0f), {}, kit::kCardColor);
        (void)kit::CreateBodyText(timeBg, "Caption", ui::Anchored({0.5f, 1.0f}, {0.0f, -6.0f}, {240.0f, 24.0f}),
                                  "TIME LEFT", 18.0f);
        // A first text only; the timer gets a pointer to this label below.
        ui::Text& time = kit::CreateBodyText(timeBg, "Time", ui::Anchored({0.5f, 0.0f}, {0.0f, 6.0f}, {240.0f, 60.0f}),
                                             "00:00", 48.0f);
        time.SetBold(true);

        ui::Button& pause =
            kit::CreateActionButton(*canvas, "PauseButton", "II",
                                    ui::Anchored({1.0f, 1.0f}, {-20.0f, -20.0f}, {84.0f, 84.0f}), Accent::Neutral);
        // The operation's name is spelt as the binding expects it. It belongs to the timer, so
        // DialogOp, which puts the dialog controller's name in front, is not used.
        kit::Bind(pause, *camera, "TimeController.Pasue");
        pauseButton = &pause;

        // The badge names the level the timer plays, also for an index outside the twenty; a label never wraps.
        const int shown = state::ClampLevel(levelIndex);
        ui::Image& badge = ui::CreateImage(
            *canvas, "LevelBadge", ui::Anchored({0.0f, 1.0f}, {20.0f, -20.0f}, {380.0f, 52.0f}), {}, kit::kCardColor);
        // The position counts from 0 and is shown from 1, while the category already counts from
        // 1: the first level reads "CATEGORY 1  -  LEVEL 1".
        ui::Text& levelText = kit::CreateBodyText(
            badge.GetGameObject(), "LevelNumber", ui::Stretch(4.0f),
            fmt::format("CATEGORY {}  -  LEVEL {}", state::CategoryOf(shown), state::PositionOf(shown) + 1), 24.0f);
        levelText.SetBold(true);
        levelText.SetWrap(false);

        // Groups the weapons, the form buttons and the vehicle controls fill in.
        core::GameObject& controls = ui::CreateElement(*canvas, "GameControls", ui::Stretch());
        core::GameObject& vehicle = ui::CreateElement(*canvas, "VehicleControls", ui::Stretch());
        // BuildPlayer later hangs the player's HUD and the weapon HUD under this group, so hiding
        // the group hides them too.
        gameControls = &controls;

        // Timer and dialog controller get the same pause button and controls group, since both act
        // on them. Replacing one of these elements means updating both sets of pointers.
        timer->timeTM = &time;
        timer->levelnum = &levelText;
        timer->buttonPaused = &pause.GetGameObject();
        timer->GameControls = &controls;
        dialogs->timebg = &timeBg;
        dialogs->btn_Paused = &pause.GetGameObject();
        dialogs->GameControls = &controls;
        dialogs->vehiclecanvas = &vehicle;

        // The countdown runs from the start; the controls appear when the player starts the mission.
        timeBg.SetActive(false);
        // Hidden only after the pointers are handed over, so the components can show them again
        // without searching for inactive objects. The level badge stays visible.
        pause.GetGameObject().SetActive(false);
        controls.SetActive(false);
    }

    // The intro's two views: over the start crossing from up the street, then low beside the car.
    level::Start_game& BuildIntro(core::Scene& scene) const
    {
        // The intro has its own object, which gives the skip and start buttons a target separate
        // from the camera.
        core::GameObject& intro = scene.CreateObject("Intro");
        auto& shots = *intro.AddComponent<level::Start_game>();
        // A view is a plain object with a position and a direction and no camera component. It
        // hangs under the intro object and goes with it.
        const auto view = [&](std::string_view name, const core::Vec3& at, const core::Vec3& lookAt)
        {
            core::GameObject& object = scene.CreateObject(name, &intro.GetTransform());
            object.GetTransform().SetPosition(at);
            object.GetTransform().LookAt(lookAt);
            return &object;
        };
        shots.cam2 = view("IntroView1", site.start + core::Vec3(0.0f, 8.0f, 30.0f), site.start);
        shots.cam3 = view("IntroView2", site.start + core::Vec3(-6.0f, 1.5f, 5.0f), site.start);
        // The start vehicle and not the Main Camera object, whatever the field is called. It is
        // null until BuildPlayer has run.
        shots.maincam = startForm;
        shots.metalsound = sounds.debris;
        auto* voice = intro.AddComponent<audio::AudioSource>();
        voice->bus = audio::Bus::Effects;
        shots.audio = voice;
        return shots;
    }

    void BuildBriefing(core::Scene& scene)
    {
        // Built before the panel, because the skip button below is bound to the object this
        // component sits on.
        level::Start_game& intro = BuildIntro(scene);
        kit::Dialog direction =
            kit::CreateDialog(*canvas, "DirectionPanel", "DIRECTIONS", Accent::Neutral, kResultCard, true);
        (void)AddBody(*direction.card,
                      "Follow the arrow to find your targets.\nDestroy them before the countdown runs out.\n"
                      "The clock is already running!");
        ui::Button& skip = kit::CreateActionButton(*direction.card, "SkipIntroButton", "SKIP INTRO",
                                                   kit::ButtonRowSlot(0, 2, kResultCard.x), Accent::Dark);
        kit::Bind(skip, intro.GetGameObject(), "Start_game.stopstartanim");
        // A second binding on the same button: the first ends the intro, this one hides the
        // button, which has nothing left to skip.
        kit::Bind(skip, skip.GetGameObject(), "GameObject.SetActive", core::Value::Bool(false));
        ClickOnPress(skip);
        // The intro also gets the button itself, so that it can reach it when the shots end
        // without a press.
        intro.animationstopbt = &skip.GetGameObject();
        ui::Button& play = AddRowButton(*direction.card, *camera, 1, 2, "PLAY", Accent::Good, "PlayGame");
        ClickOnPress(play);
        FocusOnOpen(direction, play);
        // Of the dialogs created in this builder, this is the one made with true as its last
        // argument; the others are passed false and wait for their owner to show them.
        dialogs->DirectionPanal = direction.root;

        kit::Dialog mission =
            kit::CreateDialog(*canvas, "MissionDialog", "MISSION", Accent::Warning, kResultCard, false);
        // A general text to begin with. The label is handed to the opening component below, which
        // can put the mission's own statement there.
        ui::Text& statement = AddBody(*mission.card, "Destroy the marked enemies before the time runs out.");
        ui::Button& start = kit::CreateActionButton(*mission.card, "STARTButton", "START",
                                                    kit::ButtonRowSlot(0, 1, kResultCard.x), Accent::Good);
        // On the camera, because START is bound to that object below.
        auto* opening = camera->AddComponent<level::startmission_KR41>();
        opening->missionDialoge = mission.root;
        opening->statementtxt = &statement;
        opening->maincam = startForm;
        // The opening has a click sound of its own, so START does not go through ClickOnPress and
        // would otherwise click twice.
        opening->btnsound = sounds.click;
        camera->AddComponent<MissionOpening>()->intro = &intro;
        // START ends the intro if it still runs, so that its last shot cannot take the camera back.
        kit::Bind(start, intro.GetGameObject(), "Start_game.stopstartanim");
        kit::Bind(start, *camera, "startmission_KR41.StartMission");
        // Enter on this panel runs both bindings of START, just as a click does.
        FocusOnOpen(mission, start);
        dialogs->DialogMission = mission.root;
    }

    // A result panel with Menu and Restart buttons (and Next when the level was won).
    kit::Dialog BuildResult(std::string_view name, std::string_view title, Accent accent, std::string_view message,
                            bool withNext)
    {
        kit::Dialog dialog = kit::CreateDialog(*canvas, name, title, accent, kResultCard, false);
        (void)AddBody(*dialog.card, message, 120.0f);
        // The count sets the width of the slots, so it has to match the buttons really added: MENU
        // and RESTART, plus NEXT in slot 2 after a win.
        const int count = withNext ? 3 : 2;
        (void)AddRowButton(*dialog.card, *camera, 0, count, "MENU", Accent::Dark, "Btn_Main");
        // RESTART clicks through the button; MENU and NEXT are left without a button sound here.
        ui::Button& restart = AddRowButton(*dialog.card, *camera, 1, count, "RESTART", Accent::Neutral, "Btn_Restart");
        ClickOnPress(restart);
        if (withNext)
        {
            // After a win Enter goes on to the next level; otherwise the focus falls on RESTART,
            // so a lost level can be tried again at once.
            FocusOnOpen(dialog, AddRowButton(*dialog.card, *camera, 2, count, "NEXT", Accent::Good, "Btn_Next"));
        }
        else
        {
            FocusOnOpen(dialog, restart);
        }
        return dialog;
    }

    void BuildResults()
    {
        kit::Dialog won = BuildResult("SuccessPanel", "LEVEL COMPLETE", Accent::Good,
                                      "Mission accomplished!\nEvery target is down.", true);
        // Sits above the button row, in the space the shorter message leaves free. The number is a
        // placeholder until the dialog controller writes the real time.
        ui::Text& recorded =
            kit::CreateBodyText(*won.card, "TimeRecorded", ui::Anchored({0.5f, 0.0f}, {0.0f, 112.0f}, {600.0f, 40.0f}),
                                "Time recorded: 0 Sec", 28.0f);
        recorded.SetColor(kit::AccentColor(Accent::Warning));
        // The four result panels end up in separate fields, and the controller picks one by how
        // the level ended. NEXT exists on this panel alone.
        dialogs->success = won.root;
        dialogs->finalTime = &recorded;
        dialogs->failed =
            BuildResult("FailedPanel", "MISSION FAILED", Accent::Bad, "The mission could not be completed.", false)
                .root;
        dialogs->timesup = BuildResult("TimesUpPanel", "TIME'S UP", Accent::Warning,
                                       "The countdown ran out before\nthe mission was complete.", false)
                               .root;
        dialogs->gameover =
            BuildResult("GameOverPanel", "GAME OVER", Accent::Bad, "Your machine has been destroyed.", false).root;

        kit::Dialog pause = kit::CreateDialog(*canvas, "PausePanel", "PAUSED", Accent::Neutral, kResultCard, false);
        (void)AddBody(*pause.card, "The countdown is stopped.", 120.0f);
        (void)AddRowButton(*pause.card, *camera, 0, 3, "MENU", Accent::Dark, "Btn_Main");
        ClickOnPress(AddRowButton(*pause.card, *camera, 1, 3, "RESTART", Accent::Neutral, "Btn_Restart"));
        ui::Button& resume = AddRowButton(*pause.card, *camera, 2, 3, "RESUME", Accent::Good, "Btn_Resume");
        // The options are opened from the pause card but built on the canvas, so their panel is
        // not confined to the card.
        BuildOptionsPanel(*canvas, *pause.card, ui::Anchored({0.5f, 0.0f}, {0.0f, 150.0f}, {260.0f, 60.0f}),
                          sounds.click);
        // Escape and the pad's back close the pause panel as Resume does.
        resume.SetCancel(true);
        FocusOnOpen(pause, resume);
        dialogs->paused = pause.root;
        // The Pause action: Resume while the pause panel is up, else the pause button.
        auto* shortcuts = canvas->AddComponent<ButtonShortcuts>();
        // The pause button comes from BuildHud; run before it, this method would register a null
        // button for the second shortcut.
        shortcuts->Add({.button = &resume, .action = core::kActionPause});
        shortcuts->Add({.button = pauseButton, .action = core::kActionPause});
    }

    // An offer: decline with `declineOperation`, or watch an advert and play on.
    core::GameObject* BuildOffer(std::string_view name, std::string_view title, std::string_view message,
                                 std::string_view declineLabel, std::string_view declineOperation)
    {
        kit::Dialog offer = kit::CreateDialog(*canvas, name, title, Accent::Warning, kResultCard, false);
        (void)AddBody(*offer.card, message, 120.0f);
        (void)AddRowButton(*offer.card, *camera, 0, 2, declineLabel, Accent::Dark, declineOperation);
        ui::Button& accept = AddRowButton(*offer.card, *camera, 1, 2, "CONTINUE", Accent::Good, "Showinteradd");
        // AddRowButton has already bound Showinteradd, and this adds GameResume to the same press:
        // first the advert is asked for, then play goes on.
        kit::Bind(accept, *camera, DialogOp("GameResume"));
        FocusOnOpen(offer, accept);
        return offer.root;
    }

    void BuildOffers()
    {
        // The two offers share layout and accept button and differ in their decline operation,
        // "cross" here and "Nitrocross" below, so that the controller can tell which one was
        // refused.
        dialogs->DiagetHealth =
            BuildOffer("HealthOfferPanel", "LOW HEALTH",
                       "Your machine is badly damaged.\nWatch an advert to keep fighting?", "GIVE UP", "cross");
        dialogs->GetMoreNitros =
            BuildOffer("NitroOfferPanel", "OUT OF NITRO", "Your boost tank is empty.\nWatch an advert to refill it?",
                       "NO THANKS", "Nitrocross");
    }

    void BuildLoading()
    {
        // Last on the canvas, so that it covers the panel whose button opened it.
        kit::Dialog loading =
            kit::CreateDialog(*canvas, "LoadingPanel", "LOADING", Accent::Neutral, {560.0f, 260.0f}, false);
        // A loading screen, not a dialog: nothing of the level shows through.
        loading.root->GetComponent<ui::Image>()->SetColor({0.03f, 0.04f, 0.06f, 1.0f});
        (void)kit::CreateBodyText(*loading.card, "Message", ui::Anchored({0.5f, 0.0f}, {0.0f, 90.0f}, {500.0f, 60.0f}),
                                  "Preparing the city...", 28.0f);
        // Runs from 0 to 1 and starts empty. It only shows progress, so input is turned off below.
        ui::Slider& bar =
            ui::CreateSlider(*loading.card, "Progress", ui::Anchored({0.5f, 0.0f}, {0.0f, 40.0f}, {480.0f, 22.0f}),
                             0.0f, 1.0f, 0.0f, kit::AccentColor(Accent::Good));
        bar.SetInteractable(false);
        auto* progress = loading.root->AddComponent<LoadingBar>();
        progress->bar = &bar;
        // The same constant as the level code's reload delay, so bar and wait stay in step when
        // the delay changes.
        progress->seconds = level::kReloadDelaySeconds;
        // Nothing behind the loading screen keeps the focus: Enter must not press Next a second time.
        loading.root->AddComponent<PanelFocus>();
        dialogs->LoadingPanel = loading.root;
    }
};

void BuildTheCity1(core::SceneBuild& build, std::optional<int> pinnedStart)
{
    core::Engine& engine = build.GetEngine();
    core::Scene& scene = build.GetScene();
    // Read once and captured by value below, so that the queued stage builds the same level as
    // this part even if the global index changes in between.
    const int levelIndex = state::GlobalScripts::CurrLevelIndex;

    LevelSounds sounds;
    // Without an audio subsystem the sounds stay at their defaults and the scene is built all the
    // same.
    if (auto* audioSystem = engine.GetSubsystem<audio::AudioSystem>())
    {
        // CategoryOf counts from 1 and the sounds from 0, so category 1 is passed as 0.
        sounds = MakeLevelSounds(audioSystem->GetMixer(), state::CategoryOf(levelIndex) - 1);
    }
    front::StopMenuMusic(engine);
    level::env& startPositions = BuildCityStart(scene, pinnedStart);
    // The start has to be chosen before this line, as the camera, the world, the enemies and the
    // pickups are all placed from this site. The members not listed begin as null.
    CityBuilder content{engine, sounds, MissionSiteAt(ChosenStart(startPositions))};
    content.BuildCamera(scene);
    auto* render = engine.GetSubsystem<render::RenderSystem>();
    // Without a renderer, as in a headless run, the city geometry is left out, but the player, the
    // HUD and the rules are still built.
    if (render != nullptr)
    {
        BuildCityWorld(build, *render, content.site.start);
    }

    // Made outside the stage and captured by reference; it belongs to the scene and so outlives
    // this function, as the scene and the start positions do.
    core::GameObject& controls = scene.CreateObject("Controls");
    controls.SetTag("controls");

    // The player and the level's screens last, as one stage: they hang off the camera made above.
    build.AddStage(
        [content, &scene, &controls, &startPositions, render, levelIndex]() mutable
        {
            // The HUD is laid out on the 1280x720 reference; a narrower window shrinks it whole rather than
            // crowding the stick into the form buttons.
            content.canvas = &ui::CreateCanvas(scene, "Canvas", 0, {.mode = ui::ScaleMode::FitReference});
            // The stage works on its own copy of the builder, which already holds the camera,
            // timer and dialogs from BuildCamera. The HUD comes first because the player's
            // controls hang under its group.
            content.BuildHud(levelIndex);
            content.BuildPlayer(scene, controls, render, levelIndex);
            // The start was chosen before any vehicle existed, so its player can be filled in only
            // now.
            startPositions.Player = content.startForm;
            BuildCityDroids(scene, content.site.droids);
            BuildCityPickups(scene, render, levelIndex, content.site.start);
            // After BuildPlayer, as both the intro and the mission opening take the start vehicle.
            content.BuildBriefing(scene);
            content.BuildResults();
            content.BuildOffers();
            content.BuildLoading();
            front::AddFocusRing(*content.canvas);
            if (state::DeveloperOptions::enabled)
            {
                scene.CreateObject("DeveloperKeys").AddComponent<level::DeveloperResultKeys>();
            }
        });
}

} // namespace

void RegisterTheCity1(core::Engine& engine)
{
    // No pinned start: the level's own start component makes the choice.
    engine.RegisterScene(std::string(kTheCity1), [](core::SceneBuild& build) { BuildTheCity1(build, std::nullopt); });
}

// Registers under the same scene name as RegisterTheCity1, so it serves in place of that function,
// for instance in a test that needs a known crossing. The index is captured by value and holds
// each time the scene is built.
void RegisterTheCity1StartingAt(core::Engine& engine, int startIndex)
{
    engine.RegisterScene(std::string(kTheCity1),
                         [startIndex](core::SceneBuild& build) { BuildTheCity1(build, startIndex); });
}

} // namespace sf::scenes
