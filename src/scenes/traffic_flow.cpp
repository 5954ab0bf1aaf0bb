#include "scenes/traffic_flow.h"

#include "scenes/city_layout.h"

#include <algorithm>
#include <cmath>

namespace sf::scenes
{
namespace
{

using core::Vec3;

constexpr float kFar = 1.0e6f;
// Obstacles higher or lower than this above a car (a helicopter overhead) are not in its way.
constexpr float kObstacleHeight = 3.0f;
// A car looks this far ahead for obstacles, and keeps swerving until one is this far behind it.
constexpr float kLookAhead = 20.0f;
constexpr float kPassBehind = 3.5f;
// Sideways speed of a swerve.
constexpr float kSwerveRate = 2.5f;
// An obstacle this near a crossing's middle keeps the waiting cars out of it.
constexpr float kCrossingRadius = 9.0f;

struct LaneFrame
{
    Vec3 start;
    Vec3 forward;
    Vec3 right;
    float length;
};

LaneFrame FrameOf(const CityLayout& layout, int from, int to)
{
    const RoadLane lane = layout.Lane(from, to);
    const Vec3 forward = glm::normalize(lane.end - lane.start);
    return {lane.start, forward, Vec3(forward.z, 0.0f, -forward.x), glm::distance(lane.start, lane.end)};
}

float HeadingOf(const Vec3& direction)
{
    return glm::degrees(std::atan2(direction.x, direction.z));
}

// The turn through a crossing: a quadratic curve from the stop line of the lane in to the start of the lane out,
// its control point where the two lanes' lines meet (the middle of the chord when they run straight on).
struct CrossingCurve
{
    Vec3 p0;
    Vec3 control;
    Vec3 p2;
    bool straight;

    static CrossingCurve Of(const CityLayout& layout, const TrafficCarState& car)
    {
        const RoadLane in = layout.Lane(car.from, car.to);
        const RoadLane out = layout.Lane(car.to, car.next);
        const Vec3 dIn = glm::normalize(in.end - in.start);
        const bool straight = std::fabs(glm::dot(dIn, glm::normalize(out.end - out.start))) > 0.5f;
        const Vec3 control =
            straight ? (in.end + out.start) * 0.5f
                     : (dIn.x != 0.0f ? Vec3(out.start.x, 0.0f, in.end.z) : Vec3(in.end.x, 0.0f, out.start.z));
        return {in.end, control, out.start, straight};
    }
    Vec3 At(float t) const
    {
        const float u = 1.0f - t;
        return u * u * p0 + 2.0f * u * t * control + t * t * p2;
    }
    Vec3 Tangent(float t) const { return 2.0f * (1.0f - t) * (control - p0) + 2.0f * t * (p2 - control); }
    float Length() const
    {
        return 0.5f * (glm::distance(p0, control) + glm::distance(control, p2) + glm::distance(p0, p2));
    }
};

// A car rides the road's surface, up and over the bridges, pitched to its slope.
void FollowRoad(const CityLayout& layout, TrafficCarState& car, const Vec3& forward)
{
    constexpr float kHalfWheelbase = 1.3f;
    const auto height = [&layout](const Vec3& at) { return layout.GroundHeight(at).value_or(0.0f); };
    const Vec3 flat(forward.x, 0.0f, forward.z);
    car.position.y = height(car.position);
    const float rise = height(car.position + flat * kHalfWheelbase) - height(car.position - flat * kHalfWheelbase);
    car.pitchDeg = glm::degrees(std::atan2(rise, 2.0f * kHalfWheelbase));
}

bool InTheWay(const Vec3& obstacle, const Vec3& at)
{
    return std::fabs(obstacle.y - at.y) < kObstacleHeight;
}

} // namespace

TrafficFlow::TrafficFlow(const CityLayout& layout, const TrafficFlowDesc& desc)
    : m_layout(&layout), m_desc(desc), m_signals(layout, desc.signals), m_random(desc.seed)
{
    const int nodes = static_cast<int>(layout.nodes.size());
    std::uniform_int_distribution<int> pickNode(0, nodes - 1);
    // Each car starts halfway along a lane of its own, away from the player's start.
    for (int tries = 0; static_cast<int>(m_cars.size()) < desc.carCount && tries < 100 * desc.carCount; ++tries)
    {
        const int from = pickNode(m_random);
        const std::vector<int>& links = layout.nodes[static_cast<size_t>(from)].links;
        const int to = links[std::uniform_int_distribution<size_t>(0, links.size() - 1)(m_random)];
        const RoadLane lane = layout.Lane(from, to);
        const bool taken = std::any_of(m_cars.begin(), m_cars.end(),
                                       [&](const TrafficCarState& c) { return c.from == from && c.to == to; });
        if (taken || glm::distance((lane.start + lane.end) * 0.5f, desc.clearAround) < desc.startClearance)
        {
            continue;
        }
        TrafficCarState car;
        car.from = from;
        car.to = to;
        car.next = PickNext(from, to);
        car.along = glm::distance(lane.start, lane.end) * 0.5f;
        Place(car);
        m_cars.push_back(car);
    }
}

int TrafficFlow::PickNext(int from, int to)
{
    std::vector<int> ways;
    for (const int link : m_layout->nodes[static_cast<size_t>(to)].links)
    {
        if (link != from)
        {
            ways.push_back(link);
        }
    }
    // Every crossing of the grid has another way out than back; a dead end would send the car back.
    if (ways.empty())
    {
        return from;
    }
    return ways[std::uniform_int_distribution<size_t>(0, ways.size() - 1)(m_random)];
}

float TrafficFlow::StoppingSpeed(float distance) const
{
    return std::sqrt(2.0f * m_desc.brake * std::max(distance, 0.0f));
}

float TrafficFlow::GapAhead(size_t index) const
{
    const TrafficCarState& car = m_cars[index];
    const float laneLength = FrameOf(*m_layout, car.from, car.to).length;
    // Where the car is, in metres from the start of its lane (a crossing car counts past the stop line).
    const auto distanceOf = [&](const TrafficCarState& c)
    {
        return c.phase == TrafficPhase::Crossing ? laneLength + c.along * CrossingCurve::Of(*m_layout, c).Length()
                                                 : c.along;
    };
    const float own = distanceOf(car);
    const float beyond =
        car.phase == TrafficPhase::Crossing ? laneLength + CrossingCurve::Of(*m_layout, car).Length() : kFar;
    float gap = kFar;
    for (size_t i = 0; i < m_cars.size(); ++i)
    {
        const TrafficCarState& other = m_cars[i];
        if (i == index || other.phase == TrafficPhase::Gone)
        {
            continue;
        }
        if (other.from == car.from && other.to == car.to)
        {
            const float ahead = distanceOf(other) - own;
            // Two cars crossing from one lane onto different lanes part ways; only the one in front counts.
            if (ahead > 0.0f && (car.phase != TrafficPhase::Crossing || other.next == car.next))
            {
                gap = std::min(gap, ahead);
            }
        }
        else if (car.phase == TrafficPhase::Crossing && other.from == car.to && other.to == car.next &&
                 other.phase != TrafficPhase::Crossing)
        {
            gap = std::min(gap, beyond - own + other.along);
        }
    }
    return gap;
}

bool TrafficFlow::CanEnterCrossing(size_t index, std::span<const Vec3> obstacles) const
{
    const TrafficCarState& car = m_cars[index];
    const Vec3 middle = m_layout->nodes[static_cast<size_t>(car.to)].position;
    for (const Vec3& obstacle : obstacles)
    {
        if (InTheWay(obstacle, middle) && glm::distance(Vec3(obstacle.x, 0.0f, obstacle.z), middle) < kCrossingRadius)
        {
            return false;
        }
    }
    for (size_t i = 0; i < m_cars.size(); ++i)
    {
        const TrafficCarState& other = m_cars[i];
        if (i == index || other.phase == TrafficPhase::Gone)
        {
            continue;
        }
        // One car in a crossing at a time, and only onto a lane with room at its start.
        if (other.phase == TrafficPhase::Crossing && other.to == car.to)
        {
            return false;
        }
        if (other.from == car.to && other.to == car.next && other.along < m_desc.followGap + 1.0f)
        {
            return false;
        }
    }
    return true;
}

float TrafficFlow::LineSpeed(size_t index, std::span<const Vec3> obstacles) const
{
    const TrafficCarState& car = m_cars[index];
    // A car still swerving round something stops on the line and straightens there.
    constexpr float kStraight = 0.05f;
    if (std::fabs(car.swerve) > kStraight || !m_signals.HasSignals(car.to) || !IsGreenFor(car) ||
        !CanEnterCrossing(index, obstacles))
    {
        return 0.0f;
    }
    return CrossingCurve::Of(*m_layout, car).straight ? m_desc.cruiseSpeed : m_desc.turnSpeed;
}

void TrafficFlow::Drive(size_t index, float dt, std::span<const Vec3> obstacles, float gap)
{
    TrafficCarState& car = m_cars[index];
    const LaneFrame lane = FrameOf(*m_layout, car.from, car.to);
    const Vec3 at = lane.start + lane.forward * car.along + Vec3(0.0f, car.position.y, 0.0f);
    float target = std::min(m_desc.cruiseSpeed, StoppingSpeed(gap - m_desc.followGap));
    // Reach the stop line at the speed it may be passed at (creeping up to it rather than stalling short of it
    // when the car must stop there).
    const float toLine = StoppingSpeed(lane.length - car.along);
    // Only a car near enough to brake for its line asks whether it may pass it (the crossing's cars are walked).
    const float lineSpeed = toLine < target ? LineSpeed(index, obstacles) : 0.0f;
    target = std::min(target, std::max(1.0f, std::sqrt(lineSpeed * lineSpeed + toLine * toLine)));
    float swerveTo = 0.0f;
    for (const Vec3& obstacle : obstacles)
    {
        const Vec3 offset = obstacle - at;
        const float ahead = glm::dot(offset, lane.forward);
        const float side = glm::dot(offset, lane.right);
        if (!InTheWay(obstacle, at) || ahead < -kPassBehind || ahead > kLookAhead ||
            std::fabs(side) >= m_desc.clearRadius)
        {
            continue;
        }
        // Pass on the side away from the obstacle, just far enough; stand short of one that leaves no room.
        const float wanted = side >= 0.0f ? side - m_desc.clearRadius : side + m_desc.clearRadius;
        const bool passable = std::fabs(wanted) <= m_desc.maxSwerve;
        if (passable && std::fabs(wanted) > std::fabs(swerveTo))
        {
            swerveTo = wanted;
        }
        const bool clear = passable && std::fabs(side - car.swerve) >= m_desc.clearRadius - 0.2f;
        if (ahead > 0.0f && !clear)
        {
            target = std::min(target, StoppingSpeed(ahead - m_desc.followGap * 0.7f));
        }
        else if (ahead > 0.0f)
        {
            target = std::min(target, m_desc.turnSpeed);
        }
    }
    const float step = kSwerveRate * dt;
    car.swerve += std::clamp(swerveTo - car.swerve, -step, step);
    car.speed = target > car.speed ? std::min(target, car.speed + m_desc.accel * dt)
                                   : std::max(target, car.speed - m_desc.brake * dt);
    car.along += car.speed * dt;
    if (car.along >= lane.length)
    {
        // On green, into the crossing without a halt; else a stop on the line (and, at a crossing without
        // signals, a moment's wait there).
        if (LineSpeed(index, obstacles) > 0.0f)
        {
            const float over = car.along - lane.length;
            car.along = over / CrossingCurve::Of(*m_layout, car).Length();
            car.phase = TrafficPhase::Crossing;
            return;
        }
        car.along = lane.length;
        car.speed = 0.0f;
        car.phase = TrafficPhase::Stopped;
        car.wait = m_signals.HasSignals(car.to) ? 0.0f : m_desc.stopSeconds;
    }
}

void TrafficFlow::Cross(TrafficCarState& car, float dt, std::span<const Vec3> obstacles, float gap)
{
    const CrossingCurve curve = CrossingCurve::Of(*m_layout, car);
    const float length = curve.Length();
    float target =
        std::min(curve.straight ? m_desc.cruiseSpeed : m_desc.turnSpeed, StoppingSpeed(gap - m_desc.followGap));
    const Vec3 forward = glm::normalize(curve.Tangent(car.along));
    for (const Vec3& obstacle : obstacles)
    {
        const Vec3 offset = obstacle - car.position;
        const float ahead = glm::dot(offset, forward);
        if (InTheWay(obstacle, car.position) && ahead > 0.0f && ahead < kLookAhead &&
            std::fabs(glm::dot(offset, Vec3(forward.z, 0.0f, -forward.x))) < m_desc.clearRadius)
        {
            target = std::min(target, StoppingSpeed(ahead - m_desc.followGap * 0.7f));
        }
    }
    car.speed = target > car.speed ? std::min(target, car.speed + m_desc.accel * dt)
                                   : std::max(target, car.speed - m_desc.brake * dt);
    car.swerve = 0.0f;
    car.along += car.speed * dt / length;
    if (car.along >= 1.0f)
    {
        const float over = (car.along - 1.0f) * length;
        car.from = car.to;
        car.to = car.next;
        car.next = PickNext(car.from, car.to);
        car.along = over;
        car.phase = TrafficPhase::Driving;
    }
}

void TrafficFlow::Place(TrafficCarState& car) const
{
    if (car.phase == TrafficPhase::Crossing)
    {
        const CrossingCurve curve = CrossingCurve::Of(*m_layout, car);
        const Vec3 forward = curve.Tangent(car.along);
        car.position = curve.At(car.along);
        car.headingDeg = HeadingOf(forward);
        FollowRoad(*m_layout, car, glm::normalize(forward));
        return;
    }
    const LaneFrame lane = FrameOf(*m_layout, car.from, car.to);
    car.position = lane.start + lane.forward * car.along + lane.right * car.swerve;
    car.headingDeg = HeadingOf(lane.forward);
    FollowRoad(*m_layout, car, lane.forward);
}

void TrafficFlow::Step(float dt, std::span<const Vec3> obstacles)
{
    for (size_t i = 0; i < m_cars.size(); ++i)
    {
        TrafficCarState& car = m_cars[i];
        switch (car.phase)
        {
        case TrafficPhase::Driving:
            Drive(i, dt, obstacles, GapAhead(i));
            break;
        case TrafficPhase::Stopped:
            car.wait -= dt;
            if (car.wait <= 0.0f && IsGreenFor(car) && CanEnterCrossing(i, obstacles))
            {
                car.phase = TrafficPhase::Crossing;
                car.along = 0.0f;
            }
            break;
        case TrafficPhase::Crossing:
            Cross(car, dt, obstacles, GapAhead(i));
            break;
        case TrafficPhase::Gone:
            continue;
        }
        Place(car);
    }
    m_clock += dt;
}

bool TrafficFlow::IsGreenFor(const TrafficCarState& car) const
{
    return m_signals.AspectAt(car.to, m_signals.AxisOf(car.from, car.to), m_clock) == SignalAspect::Green;
}

void TrafficFlow::Remove(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_cars.size())
    {
        m_cars[static_cast<size_t>(index)].phase = TrafficPhase::Gone;
    }
}

} // namespace sf::scenes
