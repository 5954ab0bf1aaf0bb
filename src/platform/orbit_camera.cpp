/*
 * Two follow cameras built on the same steps. Each late update works out a wanted place behind the
 * target, passes it through ClearCameraPlace, glides there with SmoothDamp and then looks at a
 * point above the target's origin. The orbit camera takes its angles from player input and runs on
 * real time; the bike camera takes its angle and pull-back from the target's motion and runs on
 * game time. m_velocity carries the glide from frame to frame, so OnEnable clears it.
 */
#include "platform/orbit_camera.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "platform/camera_clearance.h"
#include "platform/drive_input.h"

#include <algorithm>
#include <cmath>

namespace sf::platform
{
namespace
{

constexpr float kGlideSeconds = 0.18f;
constexpr float kReturnDegreesPerSecond = 60.0f;

// The point `distance` behind `centre` seen from `yaw` (degrees) and `pitch` above the horizon.
core::Vec3 BehindAt(const core::Vec3& centre, float yaw, float pitch, float distance)
{
    // With yaw 0, pitch 18 and distance 14 the offset is about 4.3 up and 13.3 back along -Z.
    const core::Vec3 back = core::Rotate(core::Euler(pitch, yaw, 0.0f), core::Vec3(0.0f, 0.0f, -distance));
    return centre + back;
}

} // namespace

SF_DEFINE_CLASS(OrbitCamera)

void OrbitCamera::Describe(Builder& c)
{
    c.Field("target", &OrbitCamera::target);
    c.Field("distance", &OrbitCamera::distance);
    c.Field("lookHeight", &OrbitCamera::lookHeight);
    c.Field("pitchDegrees", &OrbitCamera::pitchDegrees);
    c.Field("returnDelaySeconds", &OrbitCamera::returnDelaySeconds);
}

void OrbitCamera::OnEnable()
{
    // Each enabling starts straight behind the target, but pitchDegrees keeps the tilt the player
    // last chose.
    m_yawOffset = 0.0f;
    m_idle = 0.0f;
    m_velocity = core::Vec3(0.0f);
}

void OrbitCamera::LateUpdate()
{
    // The camera is the player's even while the game is paused, so it runs on real time.
    const float dt = Time().unscaledDeltaTime;
    const core::Vec2 orbit = ReadOrbitDegrees(GetInput(), dt);
    if (!target || dt <= 0.0f)
    {
        return;
    }
    if (orbit != core::Vec2(0.0f))
    {
        // Wraps the offset into -180..180, so 170 plus 20 becomes -170 and the drift back takes
        // the shorter way round.
        m_yawOffset = core::Repeat(m_yawOffset + orbit.x + 180.0f, 360.0f) - 180.0f;
        pitchDegrees = std::clamp(pitchDegrees + orbit.y, 5.0f, 70.0f);
        m_idle = 0.0f;
    }
    else if ((m_idle += dt) > returnDelaySeconds)
    {
        // Closes 60 degrees a second and stops at 0, so an offset of 90 is gone after 1.5 seconds;
        // the tilt is left alone.
        m_yawOffset = core::MoveTowards(m_yawOffset, 0.0f, kReturnDegreesPerSecond * dt);
    }
    const core::Transform& followed = target->GetTransform();
    const core::Vec3 centre = followed.GetPosition() + core::Vec3(0.0f, lookHeight, 0.0f);
    const core::Vec3 wanted = ClearCameraPlace(
        *target, centre, BehindAt(centre, followed.GetEulerAngles().y + m_yawOffset, pitchDegrees, distance));
    core::Transform& own = GetGameObject().GetTransform();
    own.SetPosition(core::SmoothDamp(own.GetPosition(), wanted, m_velocity, kGlideSeconds, dt));
    own.LookAt(centre);
}

SF_DEFINE_CLASS(BikeChaseCamera)

void BikeChaseCamera::Describe(Builder& c)
{
    c.Field("target", &BikeChaseCamera::target);
    c.Field("distance", &BikeChaseCamera::distance);
    c.Field("speedPullBack", &BikeChaseCamera::speedPullBack);
    c.Field("height", &BikeChaseCamera::height);
}

void BikeChaseCamera::OnEnable()
{
    m_velocity = core::Vec3(0.0f);
    // Without this the first frame would measure speed from wherever the target was when the
    // camera last ran.
    if (target)
    {
        m_lastTarget = target->GetTransform().GetPosition();
        m_yaw = target->GetTransform().GetEulerAngles().y;
    }
}

void BikeChaseCamera::LateUpdate()
{
    const float dt = Time().deltaTime;
    // A zero step would divide by zero in the speed below.
    if (!target || dt <= 0.0f)
    {
        return;
    }
    const core::Transform& bike = target->GetTransform();
    const core::Vec3 at = bike.GetPosition();
    const float speed = glm::length(at - m_lastTarget) / dt;
    m_lastTarget = at;
    // Closes about 7% of the heading gap per frame at 60 frames a second; the cap keeps a frame
    // over 0.25 seconds from overshooting.
    m_yaw = core::LerpAngle(m_yaw, bike.GetEulerAngles().y, std::min(1.0f, 4.0f * dt));
    // At 20 m/s the defaults give 6.5 + 20 * 0.12 = 8.9 metres.
    const float back = distance + speed * speedPullBack;
    const core::Vec3 lookAt = at + core::Vec3(0.0f, 1.0f, 0.0f);
    const core::Vec3 wanted = ClearCameraPlace(
        *target, lookAt, at + core::Rotate(core::Euler(0.0f, m_yaw, 0.0f), core::Vec3(0.0f, height, -back)));
    core::Transform& own = GetGameObject().GetTransform();
    own.SetPosition(core::SmoothDamp(own.GetPosition(), wanted, m_velocity, kGlideSeconds, dt));
    own.LookAt(lookAt);
}

} // namespace sf::platform
