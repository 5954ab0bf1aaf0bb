#pragma once
// SceneControllerScript: the phase of the staged demonstration scene. While the camera flies its path the scene is
// in CameraMoveAround; once the path has stopped, every frame of that phase hands the camera to the creature
// ("Tyrannosaurus"), sets the creature's "isMotion" and tells the "Door" to open. The door's opening animation
// switches the scene to Motion. Sits on the object tagged "GameController". Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>

namespace sf::props
{

class SplineInterpolator;

/// The demonstration scene's phase.
enum class SceneState : int32_t
{
    CameraMoveAround = 0,
    Motion = 1,
};

/// The demonstration scene controller.
class SceneControllerScript final : public core::Script
{
    SF_CLASS(SceneControllerScript, core::Script)

  public:
    SceneState currentSceneState = SceneState::CameraMoveAround;

  protected:
    void Awake() override;
    void Update() override;

  private:
    core::Ref<SplineInterpolator> CameraSplineInterpolator;
};

} // namespace sf::props
