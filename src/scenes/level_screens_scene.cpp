// "Levels1".."Levels4", the level screens of the four mission categories: five level buttons, each with its
// number as first child and its lock overlay as second, showing the level's time limit; a back button; the
// loading panel with its bar and percentage that a level press brings up.

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "frontend/locked_hint.h"
#include "frontend/mission3_selection_kr42.h"
#include "frontend/mission4_selection_kr43.h"
#include "frontend/mission_one_selection_kr41.h"
#include "frontend/mission_two_selection_kr41.h"
#include "level/countdown.h"
#include "scenes/frontend_kit.h"
#include "scenes/frontend_scenes.h"
#include "scenes/ui_kit.h"

#include <fmt/format.h>

#include <array>
#include <string>

namespace sf::scenes
{
namespace
{

constexpr std::array<kit::Accent, 4> kAccents = {kit::Accent::Good, kit::Accent::Neutral, kit::Accent::Warning,
                                                 kit::Accent::Bad};
constexpr float kButtonSize = 190.0f;
constexpr float kButtonGap = 30.0f;

frontend::MissionSelection& AddScreenScript(core::GameObject& host, int category, std::string& outClass)
{
    switch (category)
    {
    case 1:
        outClass = "MissionOneSelection_KR41";
        return *host.AddComponent<frontend::MissionOneSelection_KR41>();
    case 2:
        outClass = "MissionTwoSelection_KR41";
        return *host.AddComponent<frontend::MissionTwoSelection_KR41>();
    case 3:
        outClass = "Mission3Selection_KR42";
        return *host.AddComponent<frontend::Mission3Selection_KR42>();
    default:
        outClass = "Mission4Selection_KR43";
        return *host.AddComponent<frontend::Mission4Selection_KR43>();
    }
}

void BuildLevelScreen(core::SceneBuild& build, int category)
{
    core::Scene& scene = build.GetScene();
    const front::MenuSounds sounds = front::MakeMenuSounds(build.GetEngine());
    const kit::Accent accent = kAccents[static_cast<size_t>(category - 1)];
    const std::array<int, 20> timeLimits = level::MakeLevelTimeLimits();

    core::GameObject& host = front::CreateScriptHost(scene, "LevelScreen");
    (void)front::KeepMenuMusic(build.GetEngine(), sounds);
    std::string className;
    frontend::MissionSelection& screen = AddScreenScript(host, category, className);
    screen.buttonSound = sounds.click;

    core::GameObject& canvas = front::CreateScreen(scene, "Canvas", accent);
    // Smaller than the other screens' titles: the longer line stays clear of Back on a 4:3 screen.
    front::CreateScreenTitle(canvas, "Mission " + std::to_string(category) + ": choose a level", accent)
        .SetFontSize(40.0f);

    const float rowWidth = 5.0f * kButtonSize + 4.0f * kButtonGap;
    for (int level = 1; level <= 5; ++level)
    {
        const int index = frontend::GlobalLevelIndex(category, level);
        const float x =
            -rowWidth * 0.5f + kButtonSize * 0.5f + static_cast<float>(level - 1) * (kButtonSize + kButtonGap);
        ui::Button& button = ui::CreateButton(canvas, "Level" + std::to_string(level),
                                              ui::Anchored({0.5f, 0.5f}, {x, 10.0f}, {kButtonSize, kButtonSize}));
        button.GetGameObject().GetComponent<ui::Image>()->SetColor(kit::AccentColor(accent));
        // Locked until the screen opens it: the face (number and time) first, the lock over it second, so a locked
        // level shows all of it dimmed.
        ui::ColorBlock looks = button.GetColors();
        looks.disabled = {0.55f, 0.55f, 0.55f, 0.9f};
        button.SetColors(looks);
        button.SetInteractable(false);
        core::GameObject& face = ui::CreateElement(button.GetGameObject(), "Face", ui::Stretch());
        ui::Text& number =
            kit::CreateBodyText(face, "Number", ui::Anchored({0.5f, 0.5f}, {0.0f, 40.0f}, {kButtonSize, 100.0f}),
                                std::to_string(level), 76.0f);
        number.SetBold(true);
        kit::CreateBodyText(
            face, "Time", ui::Anchored({0.5f, 0.0f}, {0.0f, 6.0f}, {kButtonSize, 36.0f}),
            "Time " + level::FormatCountdown(static_cast<float>(timeLimits[static_cast<size_t>(index)])), 20.0f);
        core::GameObject& lock = front::CreateLockOverlay(button.GetGameObject(), {0.0f, -28.0f});
        // A press on the lock clicks and says what opens the level.
        if (level > 1)
        {
            ui::Button& locked = *lock.AddComponent<ui::Button>();
            locked.SetClickSound(sounds.click);
            // The arrows move between open levels only, as before.
            locked.SetNavigable(false);
            kit::Bind(locked, host, "LockedHint.Show",
                      core::Value::String(fmt::format("Win level {} to open level {}", level - 1, level)));
        }
        kit::Bind(button, host, className + ".OnBtnLevel" + std::to_string(level));
        screen.levelsContent.emplace_back(&button.GetGameObject());
    }

    ui::Button& back = kit::CreateActionButton(
        canvas, "Back", "Back", ui::Anchored({0.0f, 1.0f}, {30.0f, -80.0f}, {170.0f, 60.0f}), kit::Accent::Dark);
    kit::Bind(back, host, className + ".OnBtnBack");

    ui::Text& hintLabel = kit::CreateBodyText(
        canvas, "LockedHint", ui::Anchored({0.5f, 0.5f}, {0.0f, -kButtonSize * 0.5f - 40.0f}, {900.0f, 40.0f}), "",
        24.0f);
    hintLabel.SetColor(kit::AccentColor(kit::Accent::Warning));
    hintLabel.GetGameObject().SetActive(false);
    host.AddComponent<frontend::LockedHint>()->label = &hintLabel;

    const front::LoadingPanel loading = front::CreateLoadingPanel(canvas, "Starting the mission", false);
    screen.loading = loading.root;
    screen.loadingSlider = loading.bar;
    screen.loadingText = loading.percent;
    front::AddKeyboardFocus(canvas, {"Level1", "Level2", "Level3", "Level4", "Level5", "Back"});
}

} // namespace

void RegisterLevelScreens(core::Engine& engine)
{
    for (int category = 1; category <= 4; ++category)
    {
        engine.RegisterScene(front::LevelScreenName(category),
                             [category](core::SceneBuild& build) { BuildLevelScreen(build, category); });
    }
}

} // namespace sf::scenes
