#pragma once
// The city's traffic in the scene: civilian cars tagged "TrafficCar", each a kinematic body with a box collider and
// hit points (a rocket wrecks one; it is not counted as a hit), moved every physics step by the TrafficDriver on the
// "Traffic" object along the road graph (see traffic_flow.h). The driver swerves the cars round the player and any
// "Enemy" on the road. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "scenes/traffic_flow.h"

#include <memory>
#include <vector>

namespace sf::scenes
{

class CityLayout;
class CityPainter;

/// Moves the traffic cars of the scene.
class TrafficDriver final : public core::Script
{
    SF_CLASS(TrafficDriver, core::Script)

  public:
    /// The cars, in the order of the flow's cars.
    std::vector<core::Ref<core::GameObject>> cars;

    /// Drives `flow`'s cars with the objects of `cars` (one each, in order).
    void SetFlow(std::unique_ptr<TrafficFlow> flow);
    /// The flow, or nullptr before SetFlow.
    const TrafficFlow* GetFlow() const { return m_flow.get(); }

  protected:
    void FixedUpdate() override;

  private:
    void RefreshObstacles();

    std::unique_ptr<TrafficFlow> m_flow;
    std::vector<core::Ref<core::GameObject>> m_obstacles;
    float m_nextLook = 0.0f;
};

/// The traffic root "Traffic" with its driver and cars, under the city root; no car starts near the level's `start`.
void BuildCityTraffic(CityPainter& painter, const CityLayout& layout, const core::Vec3& start);

} // namespace sf::scenes
