#pragma once
// LevelSelection_KR41: the mission category screen (scene 3, "LevelSelection"). Four category buttons in a scroll
// view; the first "LevelOpen" of them are open (the key is brought into 1..4 and written back when the screen is
// created and every frame), the others keep the lock the designer gave them. An open category loads its level
// screen by name; the back button loads the scene before this one (the showroom). A bottom banner shows.
// Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "state/shared_statics.h"

#include <string>
#include <vector>

namespace sf::frontend
{

/// The mission category screen.
class LevelSelection_KR41 final : public core::Script, public state::LevelSelectionStatics
{
    SF_CLASS(LevelSelection_KR41, core::Script)

  public:
    // Designer fields.
    audio::ClipHandle buttonSound;       ///< Click sound.
    core::Ref<core::GameObject> loading; ///< Loading panel.
    core::Ref<core::GameObject> bg;      ///< Screen background.
    core::Ref<core::GameObject> scroll;  ///< Scroll view of the categories.
    core::Ref<core::GameObject> btns;    ///< The screen's button group.
    /// One entry per category, in order: a button whose first child is its lock overlay. At least four.
    std::vector<core::Ref<core::GameObject>> levelsContent;
    /// Open categories, 1..4, copied from "LevelOpen".
    int levelOpen = 0;

    /// Loads the level screen scene of a category.
    void ChangeScene(std::string sceneName);
    /// Loading panel on, the rest of the screen off.
    void OnLoading();
    /// Back to the scene before this one.
    void OnBtnBack();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void ReadLevelOpen();
    void OpenCategories();
};

} // namespace sf::frontend
