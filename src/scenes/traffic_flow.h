#pragma once
// TrafficFlow: the city's traffic as plain motion on the road graph, stepped at a fixed time step. Every car keeps
// to the right lane of its street, rides up and over the bridges, halts at the stop line of each crossing (at a
// signalled one until its signal shows green), enters when the crossing is clear and its exit lane has room, turns or
// goes straight on at random (never back), keeps its distance from the car ahead, and swerves round an obstacle in its
// lane (the player) or stops short of one it cannot pass. Deterministic for a seed. Pure data on a CityLayout that must
// outlive it; any one thread. Metres, seconds, degrees.

#include "engine/core/math.h"
#include "scenes/city_signals.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace sf::scenes
{

class CityLayout;

/// What a car is doing.
enum class TrafficPhase
{
    Driving,  ///< Along a lane towards its stop line.
    Stopped,  ///< At the stop line, waiting its turn.
    Crossing, ///< Through a crossing onto its next lane.
    Gone,     ///< Taken out of the traffic (wrecked).
};

/// One car.
struct TrafficCarState
{
    int from = 0; ///< The lane it is on (or leaving, while crossing): from this node...
    int to = 0;   ///< ...to this one.
    int next = 0; ///< The node it goes on to after `to`.
    TrafficPhase phase = TrafficPhase::Driving;
    float along = 0.0f;  ///< Metres along the lane, or the crossing's progress 0..1.
    float speed = 0.0f;  ///< Metres per second.
    float swerve = 0.0f; ///< Metres right (negative: left) of the lane's centre.
    float wait = 0.0f;   ///< Seconds left to halt at the stop line.
    core::Vec3 position{0.0f};
    float headingDeg = 0.0f; ///< About Y; 0 drives along +Z.
    float pitchDeg = 0.0f;   ///< Nose up (positive) on the ramps of a bridge.
};

/// Tuning of the traffic; the defaults make town traffic.
struct TrafficFlowDesc
{
    int carCount = 48;
    std::uint32_t seed = 7;
    float cruiseSpeed = 11.0f;     ///< On a lane.
    float turnSpeed = 6.0f;        ///< Through a crossing when turning.
    float accel = 3.0f;            ///< Speeding up, m/s².
    float brake = 6.0f;            ///< Slowing down, m/s².
    float stopSeconds = 0.8f;      ///< Halt at each stop line of a crossing without signals.
    float followGap = 7.0f;        ///< Centre to centre, to the car ahead, at a standstill.
    float clearRadius = 3.2f;      ///< An obstacle's centre stays this far from a car's centre line.
    float maxSwerve = 3.2f;        ///< Farthest a car leaves its lane's centre.
    float startClearance = 60.0f;  ///< No car starts this near `clearAround`.
    core::Vec3 clearAround{0.0f};  ///< Where the player starts.
    SignalTimetableDesc signals{}; ///< The crossings' signal cycle.
};

/// The traffic of one city.
class TrafficFlow
{
  public:
    TrafficFlow(const CityLayout& layout, const TrafficFlowDesc& desc = {});

    /// Moves every car on by `dt` seconds; `obstacles` are points to swerve round or stop for (the player).
    void Step(float dt, std::span<const core::Vec3> obstacles = {});
    /// Takes car `index` out of the traffic: the others no longer wait for it.
    void Remove(int index);

    const std::vector<TrafficCarState>& GetCars() const { return m_cars; }
    /// The signals the cars obey.
    const CitySignals& GetSignals() const { return m_signals; }
    /// Seconds stepped so far: the signals' clock.
    float GetClock() const { return m_clock; }

  private:
    int PickNext(int from, int to);
    // Metres to the car ahead of `car` on its lane, or on the lane it is crossing onto (a large value when none).
    float GapAhead(size_t car) const;
    // True when the signal at the crossing ahead of `car` lets it in (always, where there are none).
    bool IsGreenFor(const TrafficCarState& car) const;
    bool CanEnterCrossing(size_t car, std::span<const core::Vec3> obstacles) const;
    void Drive(size_t index, float dt, std::span<const core::Vec3> obstacles, float gap);
    /// The speed car `index` may pass its stop line at: on green at a signalled crossing that it may enter, the speed
    /// it takes the crossing with; otherwise 0 (it stops there).
    float LineSpeed(size_t index, std::span<const core::Vec3> obstacles) const;
    void Cross(TrafficCarState& car, float dt, std::span<const core::Vec3> obstacles, float gap);
    void Place(TrafficCarState& car) const;
    // The speed a car may have `distance` metres before it must stand.
    float StoppingSpeed(float distance) const;

    const CityLayout* m_layout;
    TrafficFlowDesc m_desc;
    CitySignals m_signals;
    float m_clock = 0.0f;
    std::mt19937 m_random;
    std::vector<TrafficCarState> m_cars;
};

} // namespace sf::scenes
