/*
 * Ties a vehicle in the physics world to the Rigidbody on the same object. SetDesc only marks a
 * change; Sync does the rebuilding, because the chassis body can appear, vanish or be replaced
 * independently of this component. Sync and DestroyVehicle use m_system unchecked, so they may run
 * only between OnEnable and the end of OnDisable.
 */
#include "engine/physics/vehicle.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace sf::physics
{

SF_DEFINE_CLASS(Vehicle)

void Vehicle::Describe(Builder& c)
{
    c.Operation("Right", &Vehicle::Right);
}

void Vehicle::SetDesc(const VehicleDesc& desc)
{
    m_desc = desc;
    // Until the next Sync an existing vehicle keeps running with the old description.
    m_descChanged = true;
}

void Vehicle::SetControls(const VehicleControls& controls)
{
    // Out-of-range input is limited, not refused: a throttle of 1.5 becomes 1. The limited values
    // are kept so that Sync can give them to a rebuilt vehicle.
    m_controls = VehicleControls{.throttle = std::clamp(controls.throttle, -1.0f, 1.0f),
                                 .brake = std::clamp(controls.brake, 0.0f, 1.0f),
                                 .steer = std::clamp(controls.steer, -1.0f, 1.0f),
                                 .handbrake = controls.handbrake};
    if (m_system != nullptr)
    {
        m_system->GetWorld().SetVehicleControls(m_vehicle, m_controls);
    }
}

float Vehicle::GetSpeed() const
{
    return m_system != nullptr ? m_system->GetWorld().GetVehicleSpeed(m_vehicle) : 0.0f;
}

WheelState Vehicle::GetWheel(size_t wheel) const
{
    if (m_system != nullptr && m_system->GetWorld().IsValid(m_vehicle))
    {
        return m_system->GetWorld().GetWheelState(m_vehicle, wheel);
    }
    // With no vehicle, wheels are shown hanging at rest length: a connection at y 0.3 and a rest
    // length of 0.5 give y -0.2. An index past the last wheel gets the default state.
    WheelState state;
    if (wheel < m_desc.wheels.size())
    {
        state.suspensionLength = m_desc.suspension.restLength;
        state.localPosition = m_desc.wheels[wheel].connection + Vec3(0.0f, -state.suspensionLength, 0.0f);
    }
    return state;
}

bool Vehicle::IsGrounded() const
{
    for (size_t i = 0; i < GetWheelCount(); ++i)
    {
        if (GetWheel(i).inContact)
        {
            return true;
        }
    }
    return false;
}

bool Vehicle::IsUpsideDown() const
{
    return GetTransform().Up().y < 0.0f;
}

void Vehicle::Right()
{
    core::Transform& transform = GetTransform();
    Vec3 heading = transform.Forward();
    heading.y = 0.0f;
    // A nearly vertical nose leaves no usable direction once flattened. For a car that was heading
    // +Z and stands on its tail, Forward is (0, 1, 0) and Up is (0, 0, -1), so the negated Up
    // gives +Z again.
    if (glm::length(heading) < 1e-3f)
    {
        // Nose straight up or down: the roof (or floor) shows which way it was going.
        heading = transform.Up() * (transform.Forward().y > 0.0f ? -1.0f : 1.0f);
        heading.y = 0.0f;
    }
    float radius = 0.0f;
    for (const WheelDesc& wheel : m_desc.wheels)
    {
        radius = std::max(radius, wheel.radius);
    }
    // Makes room below for the wheels: rest length 0.3 and a largest radius of 0.4 raise the car
    // by 0.7.
    const Vec3 lift(0.0f, m_desc.suspension.restLength + radius, 0.0f);
    transform.SetPositionAndRotation(transform.GetPosition() + lift, core::LookRotation(heading));
    if (Rigidbody* body = GetGameObject().GetComponent<Rigidbody>())
    {
        // Otherwise the old roll would carry on from the new pose.
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
}

void Vehicle::OnEnable()
{
    m_system = GetPhysics(GetEngine());
    if (m_system != nullptr)
    {
        m_system->Register(*this);
    }
}

void Vehicle::OnDisable()
{
    if (m_system == nullptr)
    {
        return;
    }
    DestroyVehicle();
    m_system->Unregister(*this);
    m_system = nullptr;
}

void Vehicle::Sync()
{
    PhysicsWorld& world = m_system->GetWorld();
    const Rigidbody* rigidbody = GetGameObject().GetComponent<Rigidbody>();
    const BodyHandle body =
        rigidbody != nullptr && rigidbody->IsActiveAndEnabled() ? rigidbody->GetBody() : BodyHandle{};
    // The last test also holds when creation failed or was skipped, so each Sync tries again.
    if (m_descChanged || body != m_chassis || !world.IsValid(m_vehicle))
    {
        DestroyVehicle();
        m_descChanged = false;
        // Set after DestroyVehicle, which clears m_chassis.
        m_chassis = body;
        if (body && !m_desc.wheels.empty())
        {
            m_vehicle = world.CreateVehicle(body, m_desc);
        }
    }
    world.SetVehicleControls(m_vehicle, m_controls);
}

void Vehicle::DestroyVehicle()
{
    m_system->GetWorld().DestroyVehicle(m_vehicle);
    m_vehicle = {};
    m_chassis = {};
}

} // namespace sf::physics
