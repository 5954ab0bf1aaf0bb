#pragma once
// SmoothFollow: the follow camera on the main camera object. Late in every frame it glides towards a point `distance`
// behind and `height` above its target, following the target's yaw (plus X) and height under their damping, and looks
// at the target; a wall in between brings it in front of the wall. Every form change re-aims it with CameraSwitch. Main
// thread only; metres, degrees, seconds.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::player
{

/// The follow camera.
class SmoothFollow final : public core::Script
{
    SF_CLASS(SmoothFollow, core::Script)

  public:
    /// Write-only: 0 when the follow script starts.
    static inline int cameraSwitch = 0;

    core::Ref<core::GameObject> target;            ///< The object followed.
    float distance = 5.0f;                         ///< Horizontal distance behind the target.
    float height = 2.0f;                           ///< Height above the target.
    float heightDamping = 2.0f;                    ///< Speed factor of the height follow, per second.
    float rotationDamping = 3.0f;                  ///< Speed factor of the yaw follow, per second.
    float X = 0.0f;                                ///< Degrees added to the target's yaw.
    core::Ref<core::GameObject> truck_camrotation; ///< Anchor of Truck_Cam_rotation.
    core::Ref<core::GameObject> playercam;         ///< Anchor of player_cams.
    core::Ref<core::GameObject> playercam1;        ///< Anchor of player_cams1.

    /// Sets the target, distance and height; the camera glides to its new place under its damping.
    void CameraSwitch(core::GameObject* setcam, float setdistance, float setheight);
    /// Onto the anchor `playercam` itself.
    void player_cams();
    /// Behind `playercam1`, 9 back and 3 up.
    void player_cams1();
    /// Behind `truck_camrotation`, 4.52 back and 1.79 up.
    void Truck_Cam_rotation();

  protected:
    void Start() override;
    void LateUpdate() override;
};

} // namespace sf::player
