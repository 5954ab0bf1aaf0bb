#pragma once
// env: puts the player at one of the five start positions, chosen at random each time the level starts; the
// player keeps its heading. A scene that lays its level out round the start has env choose while the scene is being
// built; otherwise the choice is made as the level starts. Main thread only.

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sf::level
{

/// Number of start positions a level chooses from.
inline constexpr int32_t kStartPositionCount = 5;

/// Where the five start positions of "The City 1" stand: on crossings of the road, feet just above the asphalt,
/// spread over the city and both banks of its river, clear of the water.
const std::array<core::Vec3, kStartPositionCount>& CityStartPositions();

/// Random start position.
class env final : public core::Script
{
    SF_CLASS(env, core::Script)

  public:
    std::vector<core::Ref<core::GameObject>> PlayerPositions; ///< The five start positions.
    int32_t position = 0;                                     ///< The index chosen at this start, 0 to 4.
    core::Ref<core::GameObject> Player;                       ///< The player object placed.

    /// Chooses `position` from the scene's random source, uniformly from the five, unless this level has chosen
    /// already: once per load of the scene.
    void Choose();

  protected:
    void Start() override;

  private:
    bool m_chosen = false;
};

} // namespace sf::level
