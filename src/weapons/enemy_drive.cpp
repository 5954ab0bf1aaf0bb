/*
 * Drives a body back and forth along a straight line. Start fixes the origin and a level heading;
 * FixedUpdate adds up the distance driven and derives the position from that total, so no error
 * builds up in the position itself.
 */
#include "weapons/enemy_drive.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"

#include <cmath>

namespace sf::weapons
{

SF_DEFINE_CLASS(EnemyDrive)

void EnemyDrive::Describe(Builder& c)
{
    c.Field("Speed", &EnemyDrive::Speed);
    c.Field("Distance", &EnemyDrive::Distance);
}

void EnemyDrive::Start()
{
    m_start = GetTransform().GetPosition();
    core::Vec3 forward = GetTransform().Forward();
    forward.y = 0.0f;
    // A forward axis pointing straight up or down flattens to zero, which cannot be normalized, so
    // world z stands in.
    m_heading = glm::dot(forward, forward) > 0.0f ? glm::normalize(forward) : core::Vec3(0.0f, 0.0f, 1.0f);
}

void EnemyDrive::FixedUpdate()
{
    auto* body = GetGameObject().GetComponent<physics::Rigidbody>();
    if (body == nullptr || Distance <= 0.0f)
    {
        return;
    }
    m_travelled += Speed * Time().deltaTime;
    // Out along the heading for Distance, then back to the start: a run of 2 Distance.
    const float lap = std::fmod(m_travelled, 2.0f * Distance);
    // With Distance 40, 60 units driven give a lap of 60, so the car is 80 - 60 = 20 from the
    // start, heading back.
    const bool outward = lap < Distance;
    const float along = outward ? lap : 2.0f * Distance - lap;
    body->MovePosition(m_start + m_heading * along);
    const core::Vec3 facing = outward ? m_heading : -m_heading;
    body->MoveRotation(core::LookRotation(facing, core::Vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace sf::weapons
