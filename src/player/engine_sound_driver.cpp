/*
 * Turns an object's movement between frames into the speed and load its engine sound plays. Update
 * measures the speed, asks MeasureLoad for the load and hands both to the sound, if one is set.
 * AttachEngineSound adds sound and driver together and links them.
 */
#include "player/engine_sound_driver.h"

#include "engine/audio/engine_sound.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "platform/vehicle_controller.h"

#include <algorithm>

namespace sf::player
{

SF_DEFINE_CLASS(EngineSoundDriver)

void EngineSoundDriver::Describe(Builder& c)
{
    c.Field("engine", &EngineSoundDriver::engine);
}

EngineSoundDriver& AttachEngineSound(core::GameObject& vehicle, audio::EngineKind kind, float topSpeed)
{
    auto* sound = vehicle.AddComponent<audio::EngineSound>();
    sound->kind = kind;
    sound->topSpeed = topSpeed;
    auto* driver = vehicle.AddComponent<EngineSoundDriver>();
    driver->engine = sound;
    return *driver;
}

void EngineSoundDriver::Awake()
{
    m_vehicle = GetGameObject().GetComponent<platform::VehicleController>();
}

void EngineSoundDriver::OnEnable()
{
    // A form comes back wherever the change put it: that jump is no speed.
    m_tracked = false;
    m_speed = 0.0f;
}

void EngineSoundDriver::Update()
{
    const core::Vec3 position = GetGameObject().GetTransform().GetPosition();
    const float dt = Time().deltaTime;
    // The first frame after enabling only records a position. A frame without game time keeps the
    // last speed, which also avoids dividing by zero.
    if (m_tracked && dt > 0.0f)
    {
        m_speed = glm::length(position - m_lastPosition) / dt;
    }
    m_lastPosition = position;
    m_tracked = true;
    m_load = MeasureLoad();
    if (engine)
    {
        engine->SetSpeed(m_speed);
        engine->SetThrottle(m_load);
    }
}

float EngineSoundDriver::MeasureLoad() const
{
    if (m_vehicle)
    {
        return m_vehicle->GetEngineLoad();
    }
    const float top = engine ? engine->topSpeed : 0.0f;
    // With a top speed of 40, a speed of 10 gives 0.25 and 60 is held at 1.
    return top > 0.0f ? std::clamp(m_speed / top, 0.0f, 1.0f) : 0.0f;
}

} // namespace sf::player
