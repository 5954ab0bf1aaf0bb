#pragma once
// CameraController: the showroom camera (scene 2, "vehicleSelection"). The camera glides between one viewpoint
// per robot as the player steps through them; the select button stores the robot on show under "Robot" and loads
// the mission category screen in the background behind a progress bar that takes at least five seconds to fill;
// the category screen replaces the showroom only once the bar is full and the scene is ready. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "state/shared_statics.h"

#include <string_view>
#include <vector>

namespace sf::core
{
class AsyncOperation;
}

namespace sf::ui
{
class Slider;
}

namespace sf::frontend
{

/// The scene the select button loads in the background.
inline constexpr std::string_view kCategorySceneName = "LevelSelection";
/// The scene the back button loads.
inline constexpr std::string_view kMainMenuSceneName = "MainMenu3";
/// Bar filled per second of game time while the category screen loads (a full bar takes five seconds).
inline constexpr float kShowroomBarRate = 0.2f;

/// The showroom camera.
class CameraController final : public core::Script, public state::CameraControllerStatics
{
    SF_CLASS(CameraController, core::Script)

  public:
    // Designer fields.
    /// One viewpoint per robot, in robot order: the camera takes each object's position and rotation. Three.
    std::vector<core::Ref<core::GameObject>> views;
    /// Fraction of the remaining way covered per second of frame time.
    float transitionSpeed = 2.0f;
    core::Ref<core::GameObject> Playbtn; ///< The select button.
    core::Ref<ui::Slider> myslider;      ///< Progress bar of the background load, 0..1.

    /// Shows the next robot (wrapping to the first).
    void _next();
    /// Shows the previous robot (wrapping from the first to the third).
    void _previous();
    /// Stores the robot on show and loads the category screen behind the progress bar.
    void _Selected();
    /// Back to the main menu.
    void _back();
    /// Loads the scene after this one at once.
    void nextScene();

    /// The background load of the category screen once the select button has started it; nullptr before.
    const core::AsyncOperation* GetPendingLoad() const { return m_load; }

  protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void StoreChosenRobot();
    core::Sequence LoadScene();

    core::Ref<core::GameObject> m_currentView;
    core::AsyncOperation* m_load = nullptr; // owned by the engine, valid for its lifetime
};

} // namespace sf::frontend
