#include "platform/vehicle_controller.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace sf::platform
{
namespace
{

constexpr core::Vec3 kUp(0.0f, 1.0f, 0.0f);
// Below this tilt (cosine of the angle between the body's up and the world's) a vehicle rights itself.
constexpr float kUprightCosine = 0.999f;
constexpr float kRightingPerSecond = 3.0f;

float Approach(float value, float target, float rate, float dt)
{
    return core::MoveTowards(value, target, rate * dt);
}

} // namespace

VehicleMotion StepVehicleMotion(const VehicleTuning& tuning, float speed, const DriveControls& controls, float dt)
{
    VehicleMotion motion;
    if (controls.handbrake)
    {
        speed = Approach(speed, 0.0f, tuning.handbrakeDrag, dt);
    }
    if (controls.throttle > 0.0f && speed >= -0.5f)
    {
        speed = std::min(speed + tuning.acceleration * controls.throttle * dt, tuning.topSpeed);
    }
    else if (controls.brake > 0.0f)
    {
        // The brake pedal stops a forward roll, then reverses.
        speed = speed > 0.0f ? Approach(speed, 0.0f, tuning.braking * controls.brake, dt)
                             : std::max(speed - tuning.acceleration * 0.6f * controls.brake * dt, -tuning.reverseSpeed);
    }
    else if (controls.throttle > 0.0f)
    {
        speed = Approach(speed, 0.0f, tuning.braking * controls.throttle, dt); // throttle while reversing brakes
    }
    else
    {
        speed = Approach(speed, 0.0f, tuning.rollingDrag, dt);
    }
    motion.speed = speed;

    // Full rate from fullSteerSpeed on, falling to topSpeedSteerFactor at top speed; nothing at a standstill.
    const float magnitude = std::abs(speed);
    const float lowRamp = std::clamp(magnitude / tuning.fullSteerSpeed, 0.0f, 1.0f);
    const float highFade = core::Lerp(1.0f, tuning.topSpeedSteerFactor,
                                      core::InverseLerp(tuning.fullSteerSpeed, tuning.topSpeed, magnitude));
    const float handbrakeBoost = controls.handbrake ? 1.35f : 1.0f;
    const float direction = speed >= 0.0f ? 1.0f : -1.0f;
    motion.yawDegreesPerSecond =
        controls.steer * tuning.steerDegreesPerSecond * lowRamp * highFade * handbrakeBoost * direction;
    return motion;
}

SF_DEFINE_CLASS(VehicleController)

void VehicleController::Describe(Builder& c)
{
    c.Operation("SetDriverInput", &VehicleController::SetDriverInput);
    c.Operation("SwitchOnDriverInput", &VehicleController::SwitchOnDriverInput);
    c.Field("leanBody", &VehicleController::leanBody);
    c.Field("maxLeanDegrees", &VehicleController::maxLeanDegrees);
    c.Field("driverInput", &VehicleController::m_driverInput);
    c.Field("speed", &VehicleController::m_speed);
}

void VehicleController::SetDriverInput(bool on)
{
    m_driverInput = on;
}

void VehicleController::Awake()
{
    m_body = GetGameObject().GetComponent<physics::Rigidbody>();
}

void VehicleController::Update()
{
    m_controls = m_driverInput ? ReadDriveControls(GetInput()) : DriveControls{};
    if (leanBody && maxLeanDegrees > 0.0f)
    {
        const float share = std::clamp(std::abs(m_speed) / tuning.fullSteerSpeed, 0.0f, 1.0f);
        const float target = -m_controls.steer * maxLeanDegrees * share;
        m_lean = core::Lerp(m_lean, target, std::min(1.0f, 6.0f * Time().deltaTime));
        leanBody->GetTransform().SetLocalEulerAngles(core::Vec3(0.0f, 0.0f, m_lean));
    }
}

void VehicleController::FixedUpdate()
{
    physics::Rigidbody* body = m_body.Get();
    if (body == nullptr || body->IsKinematic())
    {
        m_speed = 0.0f;
        return;
    }
    const float dt = Time().fixedDeltaTime;
    core::Transform& transform = GetGameObject().GetTransform();
    // The speed the world left us with (a wall stops the car), then the driver's change to it.
    const core::Vec3 forward = glm::normalize(core::Vec3(transform.Forward().x, 0.0f, transform.Forward().z));
    const core::Vec3 right(forward.z, 0.0f, -forward.x);
    const core::Vec3 velocity = body->GetVelocity();
    const VehicleMotion motion = StepVehicleMotion(tuning, glm::dot(velocity, forward), m_controls, dt);
    m_speed = motion.speed;

    const float grip = m_controls.handbrake ? tuning.handbrakeGrip : tuning.grip;
    const float slip = glm::dot(velocity, right) * std::exp(-grip * dt);
    body->SetVelocity(forward * m_speed + right * slip + kUp * velocity.y);
    body->SetAngularVelocity(kUp * (motion.yawDegreesPerSecond * core::kDeg2Rad));
    KeepUpright(*body, dt);
}

void VehicleController::KeepUpright(physics::Rigidbody& body, float dt) const
{
    const core::Quat rotation = body.GetRotation();
    if (glm::dot(core::Rotate(rotation, kUp), kUp) >= kUprightCosine)
    {
        return;
    }
    const core::Vec3 nose = core::Rotate(rotation, core::Vec3(0.0f, 0.0f, 1.0f));
    const core::Vec3 flat =
        std::abs(nose.x) + std::abs(nose.z) > 1e-4f ? core::Vec3(nose.x, 0.0f, nose.z) : core::Vec3(0.0f, 0.0f, 1.0f);
    const core::Quat level = core::LookRotation(glm::normalize(flat), kUp);
    body.MoveRotation(core::Slerp(rotation, level, std::min(1.0f, kRightingPerSecond * dt * 4.0f)));
}

} // namespace sf::platform
