/*
 * Keeps the traffic engines nearest the player running and the rest switched off. AddTrafficEngine
 * fits a car with a quiet engine, disabled, and appends it to the list. Update works through that
 * list on a timer, and ChooseAudible ranks the engines still there by distance and sets each one
 * on or off.
 */
#include "scenes/traffic_engines.h"

#include "engine/audio/engine_sound.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "player/engine_sound_driver.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

namespace sf::scenes
{
namespace
{

constexpr float kChooseEverySeconds = 0.25f;
// A town car: quieter than the player's own machine, its pitch topping out a little above cruising speed.
constexpr float kTrafficTopSpeed = 16.0f;
constexpr float kTrafficIdleVolume = 0.12f;
constexpr float kTrafficFullVolume = 0.3f;

} // namespace

SF_DEFINE_CLASS(TrafficEngines)

void TrafficEngines::Describe(Builder& c)
{
    c.Field("engines", &TrafficEngines::engines);
}

void TrafficEngines::Update()
{
    // m_nextChoice starts at zero, so the first update already chooses.
    if (Time().time < m_nextChoice)
    {
        return;
    }
    m_nextChoice = Time().time + kChooseEverySeconds;
    ChooseAudible();
}

void TrafficEngines::ChooseAudible()
{
    const core::GameObject* player = FindWithTag("Player");
    std::vector<std::pair<float, audio::EngineSound*>> byDistance;
    for (const core::Ref<audio::EngineSound>& engine : engines)
    {
        if (!engine)
        {
            continue; // its car was wrecked
        }
        // Without a player the distances don't matter: the last loop switches every engine off.
        const float distance = player == nullptr ? 0.0f
                                                 : glm::distance(engine->GetGameObject().GetTransform().GetPosition(),
                                                                 player->GetTransform().GetPosition());
        byDistance.emplace_back(distance, engine.Get());
    }
    // Capped because partial_sort needs its middle within the range, even when fewer than four
    // cars are left.
    const size_t audible = std::min(kAudibleTrafficCars, byDistance.size());
    std::partial_sort(byDistance.begin(), byDistance.begin() + static_cast<std::ptrdiff_t>(audible), byDistance.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    // Covers the whole list, so a car that has dropped out of the nearest four is switched off: of
    // 40 cars, 4 run and 36 don't.
    for (size_t i = 0; i < byDistance.size(); ++i)
    {
        byDistance[i].second->SetEnabled(player != nullptr && i < audible);
    }
}

void AddTrafficEngine(core::GameObject& car, TrafficEngines& engines)
{
    audio::EngineSound& engine = *player::AttachEngineSound(car, audio::EngineKind::Car, kTrafficTopSpeed).engine;
    engine.idleVolume = kTrafficIdleVolume;
    engine.fullVolume = kTrafficFullVolume;
    engine.SetEnabled(false);
    engines.engines.emplace_back(&engine);
}

} // namespace sf::scenes
