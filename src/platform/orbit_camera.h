#pragma once
// OrbitCamera and BikeChaseCamera: the two extra cameras on the main camera object that the game only enables and
// disables. The orbit camera circles the robot: the mouse dragged with the right button or the right stick turns
// it around and tilts it, and it drifts back behind the robot when left alone. The bike chase camera sits low
// behind the bike and pulls back with speed. Both glide with critical damping, so a jumpy target never shakes
// the view, and both stay out of walls. Main thread only; metres, seconds, degrees.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::platform
{

/// Camera that orbits a target under the player's control.
class OrbitCamera final : public core::Script
{
    SF_CLASS(OrbitCamera, core::Script)

  public:
    core::Ref<core::GameObject> target; ///< The object circled (the robot).
    float distance = 14.0f;             ///< Metres from the target.
    float lookHeight = 2.5f;            ///< The point looked at, metres above the target's origin.
    float pitchDegrees = 18.0f;         ///< Tilt above the horizon; the player changes it within 5..70.
    float returnDelaySeconds = 2.0f;    ///< Idle time before the camera drifts back behind the target.

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    float m_yawOffset = 0.0f; // degrees from straight behind the target
    float m_idle = 0.0f;
    core::Vec3 m_velocity{0.0f};
};

/// Camera that chases the bike.
class BikeChaseCamera final : public core::Script
{
    SF_CLASS(BikeChaseCamera, core::Script)

  public:
    core::Ref<core::GameObject> target; ///< The bike.
    float distance = 6.5f;              ///< Metres behind at a standstill.
    float speedPullBack = 0.12f;        ///< Extra metres per m/s of the bike's speed.
    float height = 2.2f;                ///< Metres above the bike.

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    core::Vec3 m_velocity{0.0f};
    core::Vec3 m_lastTarget{0.0f};
    float m_yaw = 0.0f;
};

} // namespace sf::platform
