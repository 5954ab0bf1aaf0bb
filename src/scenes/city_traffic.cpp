/*
 * Steps a TrafficFlow at the physics rate and copies its car states onto kinematic bodies in the
 * scene. BuildCityTraffic makes one object per state of the flow, hands the flow to the driver and
 * then builds the signals. From then on FixedUpdate gathers obstacle positions, steps the flow and
 * moves the bodies. The objects and the flow's states are paired by index alone, so neither list
 * may be reordered or shortened.
 */
#include "scenes/city_traffic.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/city_cars.h"
#include "scenes/city_layout.h"
#include "scenes/city_painter.h"
#include "scenes/city_signal_lamps.h"
#include "scenes/traffic_engines.h"
#include "weapons/damage_manager.h"

#include <fmt/format.h>

namespace sf::scenes
{
namespace
{

// Obstacles are looked up this often: the player changes form, enemies come and go.
constexpr float kLookEverySeconds = 0.5f;

// One level of a traffic car's model, drawn as far as a parked car's of the same detail.
PropDetail TrafficCarDetail(CityPainter& painter, int paint, CarDetail detail)
{
    // Indexed by the numeric value of CarDetail, so the suffixes must keep that enum's order:
    // value 1 with paint 2 gives "city/traffic-car2-simple". Paint and detail both belong in the
    // name, because a mesh is found again by its name.
    constexpr const char* kNames[] = {"", "-simple", "-blocks"};
    const std::string name = fmt::format("city/traffic-car{}{}", paint, kNames[static_cast<int>(detail)]);
    return {painter.Mesh(name, [paint, detail] { return CivilianCar(paint, detail); }), CarDetailTo(detail)};
}

} // namespace

SF_DEFINE_CLASS(TrafficDriver)

void TrafficDriver::Describe(Builder& c)
{
    c.Field("cars", &TrafficDriver::cars);
}

void TrafficDriver::SetFlow(std::unique_ptr<TrafficFlow> flow)
{
    m_flow = std::move(flow);
}

// Rebuilds the list from nothing, so objects that lost their tag or left the scene drop out.
// Without a player the list holds the enemies only.
void TrafficDriver::RefreshObstacles()
{
    m_obstacles.clear();
    if (core::GameObject* player = FindWithTag("Player"))
    {
        m_obstacles.emplace_back(player);
    }
    for (core::GameObject* enemy : GetGameObject().GetScene().FindAllWithTag("Enemy"))
    {
        m_obstacles.emplace_back(enemy);
    }
}

void TrafficDriver::FixedUpdate()
{
    if (!m_flow)
    {
        return;
    }
    // m_nextLook starts at 0, so the first step with a flow already looks. A new enemy may go
    // unnoticed for up to half a second, but the positions of known ones are read afresh every
    // step below.
    if (Time().fixedTime >= m_nextLook)
    {
        RefreshObstacles();
        m_nextLook = Time().fixedTime + kLookEverySeconds;
    }
    std::vector<core::Vec3> points;
    for (const core::Ref<core::GameObject>& obstacle : m_obstacles)
    {
        // The list can be older than the scene: an obstacle may have been destroyed or switched
        // off since the last look.
        if (obstacle && obstacle->IsActiveInHierarchy())
        {
            points.push_back(obstacle->GetTransform().GetPosition());
        }
    }
    m_flow->Step(Time().fixedDeltaTime, points);
    const std::vector<TrafficCarState>& states = m_flow->GetCars();
    for (size_t i = 0; i < states.size() && i < cars.size(); ++i)
    {
        if (states[i].phase == TrafficPhase::Gone)
        {
            continue;
        }
        // A wrecked car has left the scene: the others stop waiting for it.
        auto* body = cars[i] ? cars[i]->GetComponent<physics::Rigidbody>() : nullptr;
        if (body == nullptr)
        {
            // The flow is told once; after that the car's phase is Gone and the test above skips
            // its slot. Nothing is erased from `cars`, which keeps the later indices matched.
            m_flow->Remove(static_cast<int>(i));
            continue;
        }
        body->MovePosition(states[i].position);
        // The flow counts pitch with the opposite sign to the engine's rotation about X.
        // BuildCityTraffic turns the cars the same way, so change both together.
        body->MoveRotation(core::Euler(-states[i].pitchDeg, states[i].headingDeg, 0.0f));
    }
}

void BuildCityTraffic(CityPainter& painter, const CityLayout& layout, const core::Vec3& start)
{
    core::GameObject& root = painter.GetScene().CreateObject("Traffic", &painter.GetRoot());
    auto flow = std::make_unique<TrafficFlow>(layout, TrafficFlowDesc{.clearAround = start});
    auto* driver = root.AddComponent<TrafficDriver>();
    auto* engines = root.AddComponent<TrafficEngines>();
    const std::vector<TrafficCarState>& states = flow->GetCars();
    // One material for all: the cars of one model go out as the instances of one draw. A flash takes its own copy
    // for the renderers of its car, every level of it.
    const render::MaterialHandle material = painter.Material("TrafficCar", core::Vec4(1.0f), 0.5f);
    for (size_t i = 0; i < states.size(); ++i)
    {
        // Paints go round in turn: with a paint count of n, car n wears paint 0 again.
        const int paint = static_cast<int>(i) % kCivilianPaintCount;
        const PropDetail levels[] = {TrafficCarDetail(painter, paint, CarDetail::Full),
                                     TrafficCarDetail(painter, paint, CarDetail::Simple),
                                     TrafficCarDetail(painter, paint, CarDetail::Blocks)};
        core::GameObject& car = painter.DrawShared("TrafficCar", root.GetTransform(), levels, material);
        car.SetTag("TrafficCar");
        car.GetTransform().SetPosition(states[i].position);
        car.GetTransform().SetRotation(core::Euler(-states[i].pitchDeg, states[i].headingDeg, 0.0f));
        auto* box = car.AddComponent<physics::BoxCollider>();
        box->SetSize(kCivilianCarSize);
        // Raised by half its height, so that the underside of the box lies at the car's origin,
        // the point the flow positions.
        box->SetCenter(core::Vec3(0.0f, kCivilianCarSize.y * 0.5f, 0.0f));
        auto* body = car.AddComponent<physics::Rigidbody>();
        // Only the driver moves the car: gravity and collisions must not push it off the flow's
        // path. Interpolation smooths the drawn motion between physics steps.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetInterpolate(true);
        car.AddComponent<weapons::DamageManager>();
        AddTrafficEngine(car, *engines);
        driver->cars.emplace_back(&car);
    }
    // The move leaves the flow itself where it is on the heap but empties the local pointer, so
    // use of `flow` ends here. The signals follow because they take their timetable from the
    // driver's flow.
    driver->SetFlow(std::move(flow));
    BuildCitySignals(painter, layout, *driver);
}

} // namespace sf::scenes
