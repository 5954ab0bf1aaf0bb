#pragma once
// TrafficEngines: the traffic is heard, a few cars at a time. Every car carries an engine sound, but only the ones
// nearest the player run theirs (re-chosen a few times a second), so forty-odd cars never crowd the voices the
// player's own machine, the enemies and the droids need. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstddef>
#include <vector>

namespace sf::audio
{
class EngineSound;
}
namespace sf::core
{
class GameObject;
}

namespace sf::scenes
{

/// Cars whose engines run at once.
inline constexpr size_t kAudibleTrafficCars = 4;

class TrafficEngines final : public core::Script
{
    SF_CLASS(TrafficEngines, core::Script)

  public:
    /// The engine of every traffic car; the car is the sound's object.
    std::vector<core::Ref<audio::EngineSound>> engines;

  protected:
    void Update() override;

  private:
    void ChooseAudible();

    float m_nextChoice = 0.0f;
};

/// Puts a quiet car engine on `car` (switched off until TrafficEngines chooses it) and lists it in `engines`.
void AddTrafficEngine(core::GameObject& car, TrafficEngines& engines);

} // namespace sf::scenes
