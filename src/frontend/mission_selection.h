#pragma once
// MissionSelection: what the four level screens share. A level screen shows its category's five level buttons;
// the first N are open, N the category's progress key ("Tank1".."Tank4", brought into 1..5 and written back on
// start and every frame). A level press stores the level's index in GlobalScripts::CurrLevelIndex, shows the
// loading panel whose bar fills at 0.13 per second, and loads "The City 1" eight seconds later. The back button
// returns to the category screen; on the screens of categories 2-4 the back key (Escape) goes to the main menu.
// An interstitial shows on arrival and on the way back, and a bottom banner while the screen is up.
// Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string_view>
#include <vector>

namespace sf::ui
{
class Slider;
class Text;
} // namespace sf::ui

namespace sf::frontend
{

/// The gameplay scene every level button leads to.
inline constexpr std::string_view kGameplaySceneName = "The City 1";
/// Seconds between a level press and the load of the gameplay scene.
inline constexpr float kLevelLoadDelay = 8.0f;

/// How the level screen of one category differs from the others.
struct MissionScreenDesc
{
    int category = 1;            ///< 1-4.
    bool backToPrevious = false; ///< Back loads the scene numbered one below (else scene 3).
    bool backKeyToMenu = false;  ///< Escape plays the click and loads the main menu.
};

/// The global index of level `level` (1-5) of `category` (1-4).
constexpr int GlobalLevelIndex(int category, int level)
{
    return 5 * (category - 1) + (level - 1);
}

/// The shared part of the four level screens.
class MissionSelection : public core::Script
{
    SF_CLASS(MissionSelection, core::Script)

  public:
    // Designer fields.
    core::Ref<ui::Slider> loadingSlider; ///< Progress bar in the loading panel, 0..1.
    core::Ref<ui::Text> loadingText;     ///< Percentage label in the loading panel.
    core::Ref<core::GameObject> loading; ///< Loading panel, inactive until a level is pressed.
    audio::ClipHandle buttonSound;       ///< Click sound.
    /// Open levels, 1..5, copied from the category's progress key.
    int levelOpen = 0;
    /// One entry per level, in order: a button whose second child is its lock overlay. At least five.
    std::vector<core::Ref<core::GameObject>> levelsContent;

    /// Level presses with a fixed index: levels 1-5 of this category; the sixth is level 1 of category 2.
    void OnBtnLevel1();
    void OnBtnLevel2();
    void OnBtnLevel3();
    void OnBtnLevel4();
    void OnBtnLevel5();
    void OnBtnLevel6();
    /// Back to the category screen.
    void OnBtnBack();
    /// Loads the gameplay scene; called by name after a level press.
    void OnLoading();

    /// True once a level was pressed: the bar fills until the gameplay scene loads.
    bool IsLoading() const { return m_loadCheck; }

  protected:
    explicit MissionSelection(const MissionScreenDesc& desc) : m_desc(desc) {}

    void Start() override;
    void Update() override;

    /// A level press with a global index 0-19 (others are refused and logged).
    void PressLevel(int levelIndex);

  private:
    void ReadLevelOpen();

    MissionScreenDesc m_desc;
    bool m_loadCheck = false;
};

} // namespace sf::frontend
