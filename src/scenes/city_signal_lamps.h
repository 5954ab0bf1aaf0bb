#pragma once
// The traffic signals as the player sees them: at every signalled crossing a pole on a corner with a head facing
// each approach, and the lamps that show each approach its aspect (lit day and night).
// The poles are solid. The lamps of all crossings that share a start of the cycle are drawn together, one mesh per
// group, direction and colour, and the SignalLamps script switches them with the traffic's clock. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <vector>

namespace sf::scenes
{

class CityLayout;
class CityPainter;
class TrafficDriver;

/// Switches the lit lamps of the signals to what the timetable shows now.
class SignalLamps final : public core::Script
{
    SF_CLASS(SignalLamps, core::Script)

  public:
    /// The traffic whose flow carries the signals and their clock.
    core::Ref<TrafficDriver> traffic;
    /// The lit lamps, one object per group, direction and aspect, in that order (see LampIndex).
    std::vector<core::Ref<core::GameObject>> lamps;

    /// Where the lamps of `group` showing `aspect` to the traffic along `axis` stand in `lamps`.
    static size_t LampIndex(int group, int axis, int aspect);

  protected:
    void Start() override;
    void LateUpdate() override;
};

/// Builds "TrafficSignals" (poles, heads, lamps) under the city root, timed by `traffic`'s flow.
void BuildCitySignals(CityPainter& painter, const CityLayout& layout, TrafficDriver& traffic);

} // namespace sf::scenes
