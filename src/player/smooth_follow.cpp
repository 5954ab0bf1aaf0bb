/*
 * Computes a camera pose from a target in each late update. The switch operations only store
 * target, distance and height; LateUpdate then moves the camera's present yaw and height part of
 * the way to the wanted ones. No separate smoothing state is kept: the camera's own transform
 * carries the result into the next frame.
 */
#include "player/smooth_follow.h"

#include "engine/core/clock.h"
#include "platform/camera_clearance.h"

namespace sf::player
{
namespace
{

// The sight line to the camera starts this far above the target's origin, clear of the ground it stands on.
constexpr float kSightHeight = 1.0f;

} // namespace

SF_DEFINE_CLASS(SmoothFollow)

void SmoothFollow::Describe(Builder& c)
{
    c.Operation("player_cams", &SmoothFollow::player_cams);
    c.Operation("player_cams1", &SmoothFollow::player_cams1);
    c.Operation("Truck_Cam_rotation", &SmoothFollow::Truck_Cam_rotation);
    c.Field("target", &SmoothFollow::target);
    c.Field("distance", &SmoothFollow::distance);
    c.Field("height", &SmoothFollow::height);
    c.Field("heightDamping", &SmoothFollow::heightDamping);
    c.Field("rotationDamping", &SmoothFollow::rotationDamping);
    c.Field("X", &SmoothFollow::X);
    c.Field("truck_camrotation", &SmoothFollow::truck_camrotation);
    c.Field("playercam", &SmoothFollow::playercam);
    c.Field("playercam1", &SmoothFollow::playercam1);
    c.Static("cameraSwitch", &SmoothFollow::cameraSwitch);
}

void SmoothFollow::CameraSwitch(core::GameObject* setcam, float setdistance, float setheight)
{
    // A null here leaves the camera where it is: LateUpdate returns while there is no target.
    target = setcam;
    distance = setdistance;
    height = setheight;
}

void SmoothFollow::player_cams()
{
    CameraSwitch(playercam.Get(), 0.0f, 0.0f);
}

void SmoothFollow::player_cams1()
{
    CameraSwitch(playercam1.Get(), 9.0f, 3.0f);
}

void SmoothFollow::Truck_Cam_rotation()
{
    CameraSwitch(truck_camrotation.Get(), 4.52f, 1.79f);
}

void SmoothFollow::Start()
{
    cameraSwitch = 0;
}

void SmoothFollow::LateUpdate()
{
    if (!target)
    {
        return;
    }
    const core::Transform& followed = target->GetTransform();
    core::Transform& own = GetGameObject().GetTransform();
    const core::Vec3 at = followed.GetPosition();
    const float dt = Time().deltaTime;

    const float wantedYaw = followed.GetEulerAngles().y + X;
    const float wantedHeight = at.y + height;
    // With damping 3 and a frame of 0.02 s, 0.06 of the remaining angle is covered: 90 degrees off
    // closes by 5.4.
    const float yaw = core::LerpAngle(own.GetEulerAngles().y, wantedYaw, rotationDamping * dt);
    const float cameraHeight = core::Lerp(own.GetPosition().y, wantedHeight, heightDamping * dt);

    // The distance itself is not damped, unlike yaw and height. At yaw 0 and distance 9 the place
    // is 9 lower in z than the target.
    core::Vec3 place = at - core::Rotate(core::Euler(0.0f, yaw, 0.0f), core::Vec3(0.0f, 0.0f, 1.0f)) * distance;
    place.y = cameraHeight;
    // A wall between the target and that place would hide the target: the camera comes in front of it.
    own.SetPosition(platform::ClearCameraPlace(*target, at + core::Vec3(0.0f, kSightHeight, 0.0f), place));
    // Done after the move, since the direction depends on the final place.
    own.LookAt(at);
}

} // namespace sf::player
