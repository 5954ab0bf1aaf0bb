#pragma once
// EngineSoundDriver: tells a machine's EngineSound how fast it goes and how hard it is driven. The speed is the
// object's own measured movement in game time, so a car on its wheels, a form flown by the stick and a scripted car
// all count alike. The load is the driver's pedal when the object has a VehicleController, else the share of its top
// speed the machine is doing (a form flown by the stick goes as fast as it is pushed). Main thread only; metres per
// second.

#include "engine/audio/recipes.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::audio
{
class EngineSound;
}
namespace sf::core
{
class GameObject;
}
namespace sf::platform
{
class VehicleController;
}

namespace sf::player
{

/// Feeds one engine sound from its object's movement and controls.
class EngineSoundDriver final : public core::Script
{
    SF_CLASS(EngineSoundDriver, core::Script)

  public:
    core::Ref<audio::EngineSound> engine; ///< The sound it drives.

    /// The speed measured in the last frame that moved game time.
    float GetSpeed() const { return m_speed; }
    /// The load handed to the engine in the last frame, 0..1.
    float GetLoad() const { return m_load; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    float MeasureLoad() const;

    core::Ref<platform::VehicleController> m_vehicle;
    core::Vec3 m_lastPosition{0.0f};
    bool m_tracked = false; // m_lastPosition holds a position from an earlier frame
    float m_speed = 0.0f;
    float m_load = 0.0f;
};

/// Puts a running engine of `kind` on `vehicle`, its pitch topping out at `topSpeed` m/s, with a driver that feeds
/// it; the sound is there to tune through the driver's `engine`.
EngineSoundDriver& AttachEngineSound(core::GameObject& vehicle, audio::EngineKind kind, float topSpeed);

} // namespace sf::player
