#pragma once
// Spawner: a spawn point that keeps the level topped up. While fewer than ObjectCount "Enemy"-tagged objects are
// active and TimeSpawn seconds of game time have passed since its last copy, it drops a copy of its template 20 units
// above a random point of its square, at a random size. The spawn point itself is invisible in play. Main thread only.

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>

namespace sf::weapons
{

/// Keeps copies of an enemy coming.
class Spawner final : public core::Script
{
    SF_CLASS(Spawner, core::Script)

  public:
    core::Ref<core::Prefab> ObjectSpawn; ///< What each spawn copies.
    float TimeSpawn = 20.0f;             ///< Least game time between two copies, seconds.
    float ObjectCount = 0.0f;            ///< Copies are made only while fewer "Enemy" objects are active.
    int32_t Radiun = 0;                  ///< Half-width of the square copies appear in.

  protected:
    void Start() override;
    void Update() override;

  private:
    float timeSpawnTemp = 0.0f;
};

} // namespace sf::weapons
