#pragma once
// startmission_KR41: opens a level. The countdown starts with the scene; missionstart writes the level's statement
// into the mission dialog and shows it 2.5 s later; its START button hides the dialog, aims the follow camera at the
// start view (35 back, 14 up) and brings up the controls; mission clears `again` one frame after the level begins,
// so the back key can pause from then on. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "state/shared_statics.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sf::ui
{
class Text;
}

namespace sf::level
{

/// The mission statement of a level; none for levels 15 to 19 and outside 0 to 19.
std::optional<std::string_view> MissionStatement(int levelIndex);

/// The mission start of a level.
class startmission_KR41 final : public core::Script, public state::StartMissionStatics
{
    SF_CLASS(startmission_KR41, core::Script)

  public:
    std::vector<core::Ref<core::GameObject>> counter; ///< Left to the scene.
    core::Ref<core::GameObject> maincam;              ///< The start view the follow camera is aimed at.
    core::Ref<core::GameObject> missionDialoge;       ///< The mission dialog with its START button.
    core::Ref<ui::Text> statementtxt;                 ///< The statement inside the dialog.
    audio::ClipHandle btnsound;                       ///< Click of the START button.

    /// The START button: hides the dialog, aims the camera at the start view and shows the controls.
    void StartMission();
    /// Writes the statement and shows the dialog 2.5 s later.
    void missionstart();
    /// Starts the countdown and clears `again` on the next frame.
    void mission();

  protected:
    void Start() override;

  private:
    core::Sequence MissionStartSequence();
    core::Sequence MissionSequence();
    void EnableTimer();
    core::GameObject* Camera();

    core::Ref<core::GameObject> m_camera;
};

} // namespace sf::level
