/*
 * Runs raycast vehicles on Bullet. A vehicle's record pairs its settings and controls with a
 * Bullet action whose wheel rays go through the world's own query. CreateVehicle checks the
 * settings, fills the record and registers the action; SetVehicleControls then only stores clamped
 * inputs, which DriveVehicles turns into forces, brake impulses and steering angles per wheel. The
 * action holds plain pointers to the chassis body and the raycaster, so it leaves the Bullet world
 * before its record is destroyed. Reads through a stale handle give zeros or a default state.
 */
#include "engine/core/log.h"
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <cmath>

namespace sf::physics
{

using detail::FromBt;
using detail::ToBt;
using detail::VehicleRecord;

namespace
{

// Wheel rays go through the world's own ray query: the chassis, triggers and other layers are skipped.
struct WheelRaycaster final : btVehicleRaycaster
{
    WheelRaycaster(const PhysicsWorld& world, const detail::WorldState& state, BodyHandle chassis, uint32_t mask)
        : m_world(world),
          m_state(state), m_filter{.layerMask = mask, .triggers = TriggerQuery::Ignore, .ignore = chassis}
    {
    }

    // Bullet passes the ray from the suspension's top to the tyre's lowest point and takes null as
    // no contact. A hit whose body no longer resolves counts as a miss too.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override
    {
        const Vec3 start = FromBt(from);
        const Vec3 delta = FromBt(to) - start;
        const float length = glm::length(delta);
        const std::optional<RaycastHit> hit = m_world.Raycast(start, delta, length, m_filter);
        detail::Body* body = hit ? m_state.Resolve(hit->body) : nullptr;
        if (body == nullptr)
        {
            return nullptr;
        }
        result.m_hitPointInWorld = ToBt(hit->point);
        result.m_hitNormalInWorld = ToBt(hit->normal);
        // Bullet wants the hit as a fraction of the ray. With rest length 0.3 and radius 0.35 the
        // ray is 0.65 m; a hit at 0.5 m gives about 0.77, from which Bullet gets a suspension
        // length of 0.5 - 0.35 = 0.15 m.
        result.m_distFraction = hit->distance / length;
        return body->rigid.get();
    }

    const PhysicsWorld& m_world;
    const detail::WorldState& m_state;
    QueryFilter m_filter;
};

bool VehicleDescValid(const VehicleDesc& desc)
{
    // The empty list needs its own test, since all_of is true for no wheels. Damping may be zero,
    // the other values tested here may not; a NaN fails its comparison and is refused as well.
    const SuspensionDesc& s = desc.suspension;
    const bool wheelsOk = !desc.wheels.empty() && std::all_of(desc.wheels.begin(), desc.wheels.end(),
                                                              [](const WheelDesc& w) { return w.radius > 0.0f; });
    return wheelsOk && s.restLength > 0.0f && s.stiffness > 0.0f && s.travel > 0.0f && s.maxForce > 0.0f &&
           desc.frictionSlip > 0.0f && s.compressionDamping >= 0.0f && s.relaxationDamping >= 0.0f;
}

// The flag is a pointer to member, so one function counts driven, braked and handbrake wheels
// alike.
size_t CountWheels(const VehicleDesc& desc, bool WheelDesc::*flag)
{
    return static_cast<size_t>(
        std::count_if(desc.wheels.begin(), desc.wheels.end(), [&](const WheelDesc& w) { return w.*flag; }));
}

// The share of a force for one of `count` wheels.
float Share(float force, size_t count)
{
    // With no wheel of the kind the share is 0 rather than a division by zero. 6000 N over two
    // driven wheels is 3000 N each.
    return count > 0 ? force / static_cast<float>(count) : 0.0f;
}

// Mirrored wheels (same height and length, opposite sides) make an axle for the anti-roll bar.
bool SameAxle(const WheelDesc& left, const WheelDesc& right)
{
    // Only a wheel at negative x can be the left one, so a mirrored pair such as x = -0.8 and x =
    // 0.8 matches in one order and its force is not applied twice. Differences under 1 mm are
    // accepted.
    constexpr float kTolerance = 1e-3f;
    return left.connection.x < 0.0f && std::abs(left.connection.x + right.connection.x) < kTolerance &&
           std::abs(left.connection.y - right.connection.y) < kTolerance &&
           std::abs(left.connection.z - right.connection.z) < kTolerance;
}

} // namespace

namespace detail
{

// Must run before the Bullet step, with dt the length of that step, because the brakes are given
// as impulses.
void WorldState::DriveVehicles(float dt)
{
    vehicles.ForEach(
        [&](VehicleHandle, std::unique_ptr<VehicleRecord>& record)
        {
            btRaycastVehicle& action = *record->action;
            const VehicleDesc& setup = record->desc;
            const VehicleControls& controls = record->controls;
            const float engine =
                Share(controls.throttle * setup.maxEngineForce, CountWheels(setup, &WheelDesc::driven));
            const float brake = Share(controls.brake * setup.maxBrakeForce, CountWheels(setup, &WheelDesc::braked));
            const float handbrake =
                controls.handbrake ? Share(setup.handbrakeForce, CountWheels(setup, &WheelDesc::handbrake)) : 0.0f;
            for (int i = 0; i < action.getNumWheels(); ++i)
            {
                const WheelDesc& wheel = setup.wheels[static_cast<size_t>(i)];
                // Bullet brakes with an impulse limit per step, and only a wheel that the engine does not push.
                const float hold = (wheel.braked ? brake : 0.0f) + (wheel.handbrake ? handbrake : 0.0f);
                action.applyEngineForce(wheel.driven && hold == 0.0f ? engine : 0.0f, i);
                // A force times dt is the impulse limit. Full brake of 8000 N over four wheels is
                // 2000 N each, about 33 N·s in a step of 1/60 s; a wheel that the handbrake also
                // holds gets the sum of both shares.
                action.setBrake(hold * dt, i);
                action.setSteeringValue(wheel.steered ? controls.steer * setup.maxSteerAngle : 0.0f, i);
            }
            btRigidBody& chassis = *action.getRigidBody();
            if (controls.throttle != 0.0f || controls.steer != 0.0f)
            {
                // Bullet does not move a sleeping body, so throttle or steering has to wake it.
                // Repeating this every step also restarts the sleep timer while the input is held.
                // The brakes alone leave a parked vehicle asleep.
                chassis.activate(true);
            }
            if (setup.antiRollStiffness <= 0.0f)
            {
                // Ends the work for this vehicle only; ForEach goes on with the next one.
                return;
            }
            for (size_t l = 0; l < setup.wheels.size(); ++l)
            {
                for (size_t r = 0; r < setup.wheels.size(); ++r)
                {
                    if (!SameAxle(setup.wheels[l], setup.wheels[r]))
                    {
                        continue;
                    }
                    // Bullet's wheel indices equal those of the settings, because CreateVehicle
                    // adds the wheels in that order. The lengths read here come from the latest
                    // wheel rays.
                    const btWheelInfo& left = action.getWheelInfo(static_cast<int>(l));
                    const btWheelInfo& right = action.getWheelInfo(static_cast<int>(r));
                    // The more compressed side is lifted and the other pressed down, which resists the roll.
                    const float force = setup.antiRollStiffness * (left.m_raycastInfo.m_suspensionLength -
                                                                   right.m_raycastInfo.m_suspensionLength);
                    const btVector3 up = -left.m_raycastInfo.m_wheelDirectionWS;
                    const btVector3 centre = chassis.getCenterOfMassPosition();
                    // At stiffness 10000, a left length of 0.2 m and a right one of 0.3 m, force
                    // is -1000 N: the left side is pushed up by 1000 N and the right side down by
                    // as much. A wheel in the air has no ground to push against, so its side gets
                    // nothing.
                    if (left.m_raycastInfo.m_isInContact)
                    {
                        chassis.applyForce(-up * force, left.m_raycastInfo.m_hardPointWS - centre);
                    }
                    if (right.m_raycastInfo.m_isInContact)
                    {
                        chassis.applyForce(up * force, right.m_raycastInfo.m_hardPointWS - centre);
                    }
                }
            }
        });
}

// Has to run before the chassis body is freed and Bullet steps again, since the actions would
// still reach for that body.
void WorldState::DropVehiclesOf(BodyHandle chassis)
{
    // The handles are gathered first so that the pool does not change while ForEach walks it.
    std::vector<VehicleHandle> carried;
    vehicles.ForEach(
        [&](VehicleHandle handle, std::unique_ptr<VehicleRecord>& record)
        {
            if (record->chassis == chassis)
            {
                carried.push_back(handle);
            }
        });
    for (const VehicleHandle handle : carried)
    {
        world.removeAction((*vehicles.Get(handle))->action.get());
        vehicles.Destroy(handle);
    }
}

} // namespace detail

VehicleHandle PhysicsWorld::CreateVehicle(BodyHandle chassis, const VehicleDesc& desc)
{
    detail::WorldState& s = *m_state;
    detail::Body* body = s.Resolve(chassis);
    // Only a dynamic body answers to the forces of springs and tyres; nothing has been created yet
    // when this fails.
    if (body == nullptr || body->type != BodyType::Dynamic || !VehicleDescValid(desc))
    {
        Log(LogLevel::Error, "physics.bad-vehicle",
            "physics: vehicle not created (chassis {}, {} wheels): give it a dynamic chassis body, at least one wheel, "
            "and positive radii, rest length, stiffness, travel, spring force and friction slip",
            chassis.index1, desc.wheels.size());
        return {};
    }
    const VehicleHandle handle = s.vehicles.Create(std::make_unique<VehicleRecord>());
    if (!handle)
    {
        return {};
    }
    // The record sits behind a unique_ptr, so its address holds even if the pool's slots move. It
    // owns the raycaster because the Bullet action keeps just a pointer to it.
    VehicleRecord& record = **s.vehicles.Get(handle);
    record.chassis = chassis;
    record.desc = desc;
    record.raycaster = std::make_unique<WheelRaycaster>(*this, s, chassis, desc.groundMask);

    const SuspensionDesc& suspension = desc.suspension;
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet multiplies spring and damping forces by the chassis mass, then caps the result at the
    // maximum force in newtons. Four evenly loaded wheels at stiffness 40 therefore sink 9.81 /
    // 160, about 0.06 m, at standstill whatever the mass.
    tuning.m_suspensionStiffness = suspension.stiffness;
    tuning.m_suspensionCompression = suspension.compressionDamping;
    // Bullet's plain damping field is the one for extension; compression has its own above.
    tuning.m_suspensionDamping = suspension.relaxationDamping;
    // Bullet takes the travel in centimetres: 0.2 m becomes 20.
    tuning.m_maxSuspensionTravelCm = suspension.travel * 100.0f;
    tuning.m_frictionSlip = desc.frictionSlip;
    tuning.m_maxSuspensionForce = suspension.maxForce;
    record.action = std::make_unique<btRaycastVehicle>(tuning, body->rigid.get(), record.raycaster.get());
    // The indices of the right, up and forward axes: x, y and z. Forward being z makes the
    // reported speed positive along +Z.
    record.action->setCoordinateSystem(0, 1, 2);
    // The axle points to -X so that Bullet's forward (up × axle) is +Z and a positive steering angle turns right.
    const btVector3 down(0, -1, 0);
    const btVector3 axle(-1, 0, 0);
    for (const WheelDesc& wheel : desc.wheels)
    {
        // The reference points into Bullet's wheel array, which may move when the next wheel is
        // added, so it is used only within this turn of the loop.
        btWheelInfo& info = record.action->addWheel(ToBt(wheel.connection), down, axle, suspension.restLength,
                                                    wheel.radius, tuning, wheel.steered);
        info.m_rollInfluence = std::clamp(desc.rollInfluence, 0.0f, 1.0f);
    }
    // A resting chassis would stop the wheel rays; the vehicle wakes it when driven (see DriveVehicles).
    s.world.addAction(record.action.get());
    return handle;
}

// The action is taken out of the Bullet world while the record still exists; destroying the record
// first would leave Bullet with a dangling pointer. A second call with the same handle returns
// false.
bool PhysicsWorld::DestroyVehicle(VehicleHandle vehicle)
{
    detail::WorldState& s = *m_state;
    std::unique_ptr<VehicleRecord>* record = s.vehicles.Get(vehicle);
    if (record == nullptr)
    {
        return false;
    }
    s.world.removeAction((*record)->action.get());
    return s.vehicles.Destroy(vehicle);
}

bool PhysicsWorld::IsValid(VehicleHandle vehicle) const
{
    return m_state->vehicles.IsValid(vehicle);
}

// Only stores the inputs; they act when DriveVehicles next runs and stay until replaced. A
// throttle of 1.5 is kept as 1, a brake of -0.2 as 0. A stale handle is ignored.
void PhysicsWorld::SetVehicleControls(VehicleHandle vehicle, const VehicleControls& controls)
{
    if (std::unique_ptr<VehicleRecord>* record = m_state->vehicles.Get(vehicle))
    {
        (*record)->controls = VehicleControls{.throttle = std::clamp(controls.throttle, -1.0f, 1.0f),
                                              .brake = std::clamp(controls.brake, 0.0f, 1.0f),
                                              .steer = std::clamp(controls.steer, -1.0f, 1.0f),
                                              .handbrake = controls.handbrake};
    }
}

// Bullet updates its signed km/h figure while stepping, so this is the speed at the last step: 36
// km/h reads as 10 m/s.
float PhysicsWorld::GetVehicleSpeed(VehicleHandle vehicle) const
{
    const std::unique_ptr<VehicleRecord>* record = m_state->vehicles.Get(vehicle);
    constexpr float kKmhPerMs = 3.6f;
    return record != nullptr ? (*record)->action->getCurrentSpeedKmHour() / kKmhPerMs : 0.0f;
}

size_t PhysicsWorld::GetWheelCount(VehicleHandle vehicle) const
{
    const std::unique_ptr<VehicleRecord>* record = m_state->vehicles.Get(vehicle);
    return record != nullptr ? (*record)->desc.wheels.size() : 0;
}

WheelState PhysicsWorld::GetWheelState(VehicleHandle vehicle, size_t wheel) const
{
    const std::unique_ptr<VehicleRecord>* record = m_state->vehicles.Get(vehicle);
    if (record == nullptr || wheel >= (*record)->desc.wheels.size())
    {
        return {};
    }
    const btWheelInfo& info = (*record)->action->getWheelInfo(static_cast<int>(wheel));
    const detail::Body* ground =
        detail::BodyOf(static_cast<const btCollisionObject*>(info.m_raycastInfo.m_groundObject));
    const float length = info.m_raycastInfo.m_suspensionLength;
    WheelState state;
    // The wheel hangs straight down in chassis space: a connection at y = 0.2 with a length of
    // 0.25 m puts the centre at y = -0.05.
    state.localPosition = (*record)->desc.wheels[wheel].connection + Vec3(0.0f, -length, 0.0f);
    state.spin = info.m_rotation;
    state.steerAngle = info.m_steering;
    // The right-hand rotation applies first: the wheel spins about its axle, then steering turns
    // the spun wheel. In the other order a steered wheel would tumble about the chassis' x axis
    // instead of its own axle.
    state.localRotation =
        glm::angleAxis(state.steerAngle, Vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(state.spin, Vec3(1.0f, 0.0f, 0.0f));
    state.suspensionLength = length;
    state.inContact = info.m_raycastInfo.m_isInContact;
    state.ground = state.inContact && ground != nullptr ? ground->handle : BodyHandle{};
    return state;
}

} // namespace sf::physics
