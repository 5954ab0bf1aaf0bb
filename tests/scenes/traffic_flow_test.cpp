// The city's traffic on its own, stepped at the physics step: cars keep to the roads (up and over the bridges) for
// ten minutes of game time without sticking or passing through buildings, wait at the stop lines for green, keep
// their distance, and swerve round an obstacle in their lane or stop short of one that blocks the street.

#include "scenes/city_layout.h"
#include "scenes/city_signals.h"
#include "scenes/traffic_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;

constexpr float kStep = 0.02f;

// The layout is generated on the first call and then shared by the tests below, which is sound
// because it is const.
const CityLayout& Layout()
{
    static const CityLayout layout = CityLayout::Generate();
    return layout;
}

// A point `along` metres down the lane of `car`, `side` metres right of the lane's centre.
Vec3 InLaneOf(const TrafficCarState& car, float along, float side)
{
    // The lane is looked up from the car's current pair of nodes, so the point must be worked out
    // before the car moves on to another lane. For a lane heading +Z, the sideways vector is +X.
    const RoadLane lane = Layout().Lane(car.from, car.to);
    const Vec3 forward = glm::normalize(lane.end - lane.start);
    return lane.start + forward * along + Vec3(forward.z, 0.0f, -forward.x) * side;
}

TEST(TrafficFlow, CarsKeepMovingOnTheRoadsForTenMinutes)
{
    TrafficFlow flow(Layout());
    // Held by reference: the loops below read each car's new state from this same vector after
    // every step.
    const std::vector<TrafficCarState>& cars = flow.GetCars();
    ASSERT_EQ(cars.size(), 48U);
    // The player stands in the lane ahead of the first car, off its centre line: the car must get past.
    const Vec3 player = InLaneOf(cars[0], cars[0].along + 12.0f, 0.6f);
    const std::vector<Vec3> obstacles = {player};

    // At 0.02 s a step this makes 30000 steps, with a window of 1500 for the check that no car is
    // stuck.
    constexpr int kSteps = static_cast<int>(600.0f / kStep);
    constexpr int kWindow = static_cast<int>(30.0f / kStep);
    std::vector<Vec3> windowStart(cars.size());
    std::vector<float> travelled(cars.size(), 0.0f);
    std::vector<Vec3> last(cars.size());
    std::vector<TrafficPhase> lastPhase(cars.size());
    std::vector<float> stoppedFor(cars.size(), 0.0f);
    std::vector<int> crossings(cars.size(), 0);
    for (size_t i = 0; i < cars.size(); ++i)
    {
        last[i] = cars[i].position;
        windowStart[i] = cars[i].position;
        lastPhase[i] = cars[i].phase;
    }
    const CitySignals& signals = flow.GetSignals();
    float nearestToPlayer = 1e9f;
    float highestOnABridge = 0.0f;
    int rolledOn = 0; // crossings entered on green without a halt
    for (int step = 1; step <= kSteps; ++step)
    {
        // Read before the step, so that an entry is judged by the signal as it stood when the step
        // began; afterwards the clock may already show the next aspect.
        const float clock = flow.GetClock();
        flow.Step(kStep, obstacles);
        for (size_t i = 0; i < cars.size(); ++i)
        {
            const TrafficCarState& car = cars[i];
            travelled[i] += glm::distance(car.position, last[i]);
            // At most 0.3 units a step, which also catches a jump where a car passes from a lane
            // into a crossing or out of it.
            ASSERT_LT(glm::distance(car.position, last[i]), 15.0f * kStep) << "car " << i << " jumped";
            last[i] = car.position;
            nearestToPlayer = std::min(nearestToPlayer, glm::distance(car.position, player));
            // Into a crossing on green where it has signals (rolling on or from a stop on the line), after a halt
            // where it has none.
            if (car.phase == TrafficPhase::Stopped)
            {
                // The halt is timed by adding up steps. The sum must last until the entry check
                // below has read it, which is why it is cleared only after that check.
                stoppedFor[i] += kStep;
            }
            // True only on the step in which a car enters a crossing, so each entry is checked and
            // counted once.
            if (car.phase == TrafficPhase::Crossing && lastPhase[i] != TrafficPhase::Crossing)
            {
                if (signals.HasSignals(car.to))
                {
                    ASSERT_EQ(signals.AspectAt(car.to, signals.AxisOf(car.from, car.to), clock), SignalAspect::Green)
                        << "car " << i;
                    // Only a car that was driving the step before counts; one that leaves from a
                    // stop passes the green check but adds nothing here.
                    rolledOn += lastPhase[i] == TrafficPhase::Driving ? 1 : 0;
                }
                else
                {
                    ASSERT_EQ(lastPhase[i], TrafficPhase::Stopped) << "car " << i;
                    // 0.8 s is 40 steps; the small tolerance covers rounding in the sum of so many
                    // 0.02 s terms.
                    ASSERT_GE(stoppedFor[i], 0.8f - 1e-3f) << "car " << i;
                }
                ++crossings[i];
            }
            if (car.phase != TrafficPhase::Stopped)
            {
                // Any phase other than Stopped ends the halt, so two short stops cannot add up to
                // one long enough.
                stoppedFor[i] = 0.0f;
            }
            lastPhase[i] = car.phase;
        }
        // The costlier checks run every 25th step, twice a second of game time: with 48 cars the
        // distance check alone covers 1128 pairs.
        if (step % 25 == 0)
        {
            for (size_t i = 0; i < cars.size(); ++i)
            {
                const Vec3& at = cars[i].position;
                ASSERT_TRUE(Layout().IsOnRoad(at)) << "car " << i << " at " << at.x << ", " << at.z;
                ASSERT_FALSE(Layout().IsInWater(at)) << "car " << i << " at " << at.x << ", " << at.z;
                ASSERT_FALSE(Layout().IsInsideBuilding(at, 1.0f)) << "car " << i << " at " << at.x << ", " << at.z;
                // The height must match the ground under the car, so on a bridge it has to follow
                // the rise of the deck.
                ASSERT_NEAR(at.y, *Layout().GroundHeight(at), 1e-4f) << "car " << i << " rides the road's surface";
                if (Layout().IsOnBridge(at))
                {
                    highestOnABridge = std::max(highestOnABridge, at.y);
                }
                for (size_t j = i + 1; j < cars.size(); ++j)
                {
                    ASSERT_GT(glm::distance(at, cars[j].position), 3.0f) << "cars " << i << " and " << j << " met";
                }
            }
        }
        if (step % kWindow == 0)
        {
            for (size_t i = 0; i < cars.size(); ++i)
            {
                // Adds the straight distance from the window's start to the path driven. The
                // straight part is never the longer, so a car needs more than 30 units of driving
                // in 30 s to pass; 31 in a straight line gives 62, while a car that circles back
                // needs more than 60.
                ASSERT_GT(glm::distance(cars[i].position, windowStart[i]) + travelled[i], 60.0f)
                    << "car " << i << " stuck before " << static_cast<float>(step) * kStep << " s";
                // Both measures start afresh, so good progress early on cannot hide a car that
                // sticks later.
                windowStart[i] = cars[i].position;
                travelled[i] = 0.0f;
            }
        }
    }
    EXPECT_GT(nearestToPlayer, 2.8f) << "cars pass the player with room to spare";
    // The height is sampled only twice a second, but over many crossings some sample must fall
    // within 0.01 of the top.
    EXPECT_NEAR(highestOnABridge, Layout().river.bridgeRise, 0.01f) << "cars ride over the top of the bridges";
    EXPECT_GT(rolledOn, 100) << "on green, traffic drives on over its stop lines";
    for (size_t i = 0; i < cars.size(); ++i)
    {
        EXPECT_GT(crossings[i], 20) << "car " << i;
    }
}

TEST(TrafficFlow, CarsHaltOnRedAndLeaveOnGreen)
{
    // With a single car, no other traffic can hold it up, so any wait at a signalled stop line has
    // to come from the signal.
    TrafficFlow flow(Layout(), {.carCount = 1});
    const TrafficCarState& car = flow.GetCars().front();
    const CitySignals& signals = flow.GetSignals();
    int crossings = 0;
    int redWaits = 0;
    float waited = 0.0f;
    for (int step = 0; step < static_cast<int>(300.0f / kStep); ++step)
    {
        const float clock = flow.GetClock();
        // Phase and position are copied before the step because `car` is a reference and changes
        // under it.
        const TrafficPhase before = car.phase;
        const float alongBefore = car.along;
        flow.Step(kStep);
        // Only a step that both begins and ends in the crossing is compared, since `along` may
        // start again from a new lane once the car leaves.
        if (before == TrafficPhase::Crossing && car.phase == TrafficPhase::Crossing)
        {
            ASSERT_GT(car.along, alongBefore) << "a car inside the crossing clears it, whatever its signal shows";
        }
        if (!signals.HasSignals(car.to))
        {
            continue;
        }
        const SignalAspect shown = signals.AspectAt(car.to, signals.AxisOf(car.from, car.to), clock);
        if (before != TrafficPhase::Crossing && car.phase == TrafficPhase::Crossing)
        {
            ASSERT_EQ(shown, SignalAspect::Green) << "into a signalled crossing on green only, at " << clock << " s";
            ++crossings;
        }
        // From here on only steps that began at a halt matter. Those must end either still stopped
        // or in the crossing, depending on the signal.
        if (before != TrafficPhase::Stopped)
        {
            continue;
        }
        if (shown != SignalAspect::Green)
        {
            ASSERT_EQ(car.phase, TrafficPhase::Stopped) << "it halts at the stop line on amber and red";
            waited += kStep;
            continue;
        }
        // Alone in the city nothing else holds it: it leaves as the signal turns green.
        ASSERT_EQ(car.phase, TrafficPhase::Crossing) << "at " << clock << " s";
        // A wait counts only if it lasted over a second, more than 50 steps; a brief stop just
        // before green is left out. The sum is then cleared for the next halt.
        redWaits += waited > 1.0f ? 1 : 0;
        waited = 0.0f;
    }
    EXPECT_GE(crossings, 15);
    EXPECT_GE(redWaits, 3);
}

TEST(TrafficFlow, ACarSwervesRoundAnObstacleAndStopsShortOfABlockedStreet)
{
    struct Case
    {
        const char* name;
        std::vector<float> sides; // obstacles across the street, metres right of the lane's centre
        bool passes;
    };
    // The first two cases leave room to pass. The third sets four obstacles from 6 units left of
    // the lane's centre to 2.5 right of it, leaving no gap wide enough.
    const Case cases[] = {
        {"in the middle of the lane", {0.0f}, true},
        {"at the kerb side", {1.5f}, true},
        {"across the whole street", {0.0f, -3.0f, -6.0f, 2.5f}, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        TrafficFlow flow(Layout(), {.carCount = 1});
        const TrafficCarState& car = flow.GetCars().front();
        // The lane's two ends are kept, because the car's own change when it turns into another
        // street, and that change is how the test sees it has left.
        const int from = car.from;
        const int to = car.to;
        const float obstacleAlong = car.along + 12.0f;
        std::vector<Vec3> obstacles;
        for (const float side : row.sides)
        {
            // Placed before the first step, while `car` still describes the starting lane, and all
            // at the same distance 12 units ahead.
            obstacles.push_back(InLaneOf(car, obstacleAlong, side));
        }
        float nearest = 1e9f;
        float maxSwerve = 0.0f;
        // Ends once the car has left the street or is 16 units past the obstacle, which leaves it
        // room to return to its lane. It reads the live car, so calling it again after the loop
        // tells whether the car got through or the time ran out.
        const auto stillBefore = [&] { return car.from == from && car.along < obstacleAlong + 16.0f; };
        // The limit of 1000 steps matters for the blocked street, where the car never gets past
        // and the loop has to run out its 20 s.
        for (int step = 0; step < static_cast<int>(20.0f / kStep) && stillBefore(); ++step)
        {
            flow.Step(kStep, obstacles);
            for (const Vec3& obstacle : obstacles)
            {
                // Measured after every step against each obstacle, so a close pass between the
                // start and the end is not missed.
                nearest = std::min(nearest, glm::distance(car.position, obstacle));
            }
            maxSwerve = std::max(maxSwerve, std::fabs(car.swerve));
        }
        if (row.passes)
        {
            EXPECT_FALSE(stillBefore()) << "past the obstacle";
            EXPECT_GT(nearest, 2.8f);
            EXPECT_GT(maxSwerve, 1.0f);
            EXPECT_LT(std::fabs(car.swerve), 0.1f) << "back in its lane";
        }
        else
        {
            EXPECT_EQ(car.from, from);
            EXPECT_EQ(car.to, to);
            // Being short of the obstacles is not enough: the car must also be at rest, and still
            // in the lane it started in.
            EXPECT_LT(car.along, obstacleAlong - 3.0f) << "stands short of the obstacles";
            EXPECT_FLOAT_EQ(car.speed, 0.0f);
        }
    }
}

TEST(TrafficFlow, TheSameSeedDrivesTheSameWay)
{
    TrafficFlow first(Layout());
    TrafficFlow second(Layout());
    // Differs from the other two only in its seed; without it, a flow that ignored the seed would
    // pass the test.
    TrafficFlow other(Layout(), {.seed = 8});
    for (int step = 0; step < 3000; ++step)
    {
        first.Step(kStep);
        second.Step(kStep);
        other.Step(kStep);
    }
    bool differs = false;
    for (size_t i = 0; i < first.GetCars().size(); ++i)
    {
        // Compared exactly, with no tolerance: equal seeds and equal steps must give the very same
        // positions after a minute of traffic.
        EXPECT_EQ(first.GetCars()[i].position, second.GetCars()[i].position) << i;
        // One car in a different place is enough, since some cars may happen to match under both
        // seeds.
        differs = differs || first.GetCars()[i].position != other.GetCars()[i].position;
    }
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace sf::scenes
