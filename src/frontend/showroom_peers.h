#pragma once
// The showroom's small helpers beside CameraController: ShowroomTurntable turns a robot's plinth slowly about the
// vertical so the player sees it from every side, ShowroomNamePlate shows the name plate of the robot on show,
// and SliderPercentLabel writes a progress bar's value as a whole percentage into a label ("42%").
// Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <vector>

namespace sf::ui
{
class Slider;
class Text;
} // namespace sf::ui

namespace sf::frontend
{

/// Turns its object about the world's vertical axis.
class ShowroomTurntable final : public core::Script
{
    SF_CLASS(ShowroomTurntable, core::Script)

  public:
    /// Degrees per second of game time; negative turns the other way.
    float degreesPerSecond = 20.0f;

  protected:
    void Update() override;
};

/// Shows the plate of the robot on show (CameraController::count) and hides the others; the plate of the robot
/// the player chose before (the stored "Robot") shows its "owned" mark.
class ShowroomNamePlate final : public core::Script
{
    SF_CLASS(ShowroomNamePlate, core::Script)

  public:
    /// One plate per robot, in robot order. Designer-filled.
    std::vector<core::Ref<core::GameObject>> plates;
    /// One mark per plate, shown on the plate of the chosen robot only; may be shorter. Designer-filled.
    std::vector<core::Ref<core::GameObject>> ownedMarks;

  protected:
    void Update() override;
};

/// Shows a slider's value × 100 as a whole number with a percent sign.
class SliderPercentLabel final : public core::Script
{
    SF_CLASS(SliderPercentLabel, core::Script)

  public:
    core::Ref<ui::Slider> slider; ///< The bar read. Designer-filled.
    core::Ref<ui::Text> label;    ///< The label written. Designer-filled.

  protected:
    void Update() override;
};

} // namespace sf::frontend
