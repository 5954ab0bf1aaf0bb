/*
 * Turns marked scene objects into a timed path and moves the owning object along it.
 * CollectSplineNodes assigns the arrival times, StartInterpolation takes a node list and rewinds
 * the clock, and Update advances the clock and writes the pose. PositionAt and RotationAt both get
 * their segment and eased fraction from PlaceAt, which keeps them in step. Arrival times must rise
 * through the list, as PlaceAt takes the first segment that fits.
 */
#include "props/spline_interpolator.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <glm/gtx/spline.hpp>

#include <algorithm>
#include <cmath>

namespace sf::props
{
namespace
{

// Blends a linear run into a smoothstep by the node's ease amounts: 0 keeps constant speed, 1 starts and stops gently.
float Ease(float u, const core::Vec2& easeIO)
{
    // The amount switches from x to y at the midpoint without a jump, because smooth equals u when
    // u is 0.5.
    const float amount = std::clamp(u < 0.5f ? easeIO.x : easeIO.y, 0.0f, 1.0f);
    const float smooth = u * u * (3.0f - 2.0f * u);
    return u + (smooth - u) * amount;
}

} // namespace

std::vector<SplineNode> CollectSplineNodes(const core::Transform& root, float flightSeconds)
{
    std::vector<const core::Transform*> marks;
    for (const core::Transform* child : root.GetChildren())
    {
        if (child->GetGameObject().GetComponent<SplineNodeProperties>() != nullptr)
        {
            marks.push_back(child);
        }
    }
    std::vector<SplineNode> nodes;
    // Three marks and 10 seconds give legs of 5 seconds; with breaks of 1 second the arrivals are
    // 0, 6 and 12.
    const float legSeconds = marks.size() > 1 ? flightSeconds / static_cast<float>(marks.size() - 1) : 0.0f;
    float clock = 0.0f;
    for (const core::Transform* mark : marks)
    {
        const auto* props = mark->GetGameObject().GetComponent<SplineNodeProperties>();
        SplineNode node(props->Name, *mark, props->BreakTime);
        node.ArrivalTime = clock;
        node.EaseIO = core::Vec2(0.5f, 0.5f);
        clock = node.GetLeaveTime() + legSeconds;
        nodes.push_back(node);
    }
    return nodes;
}

SF_DEFINE_CLASS(SplineInterpolator)

void SplineInterpolator::Describe(Builder& /*c*/) {}

void SplineInterpolator::StartInterpolation(std::vector<SplineNode> nodes, bool loop)
{
    m_nodes = std::move(nodes);
    m_elapsed = 0.0f;
    // Update calls back() on the nodes, so a running mode must never be set with an empty list.
    m_mode = m_nodes.size() < 2 ? Mode::Reset : (loop ? Mode::Loop : Mode::Once);
}

std::string SplineInterpolator::GetState() const
{
    switch (m_mode)
    {
    case Mode::Once:
        return "Once";
    case Mode::Loop:
        return "Loop";
    case Mode::Stopped:
        return "Stopped";
    case Mode::Reset:
        break;
    }
    return "Reset";
}

SplineInterpolator::Place SplineInterpolator::PlaceAt(float seconds) const
{
    for (size_t i = 0; i + 1 < m_nodes.size(); ++i)
    {
        const float leave = m_nodes[i].GetLeaveTime();
        const float arrive = m_nodes[i + 1].ArrivalTime;
        if (seconds < leave)
        {
            return {i, 0.0f}; // waiting at node i
        }
        if (seconds < arrive)
        {
            const float u = (seconds - leave) / std::max(arrive - leave, 1e-4f);
            // A segment starts with the ease-out of the node it leaves and ends with the ease-in
            // of the node it reaches.
            return {i, Ease(u, core::Vec2(m_nodes[i].EaseIO.y, m_nodes[i + 1].EaseIO.x))};
        }
    }
    // An empty list would wrap this index around, so callers test for that first.
    return {m_nodes.size() - 1, 0.0f};
}

core::Vec3 SplineInterpolator::PositionAt(float seconds) const
{
    if (m_nodes.empty())
    {
        return GetTransform().GetPosition();
    }
    const Place place = PlaceAt(seconds);
    const size_t last = m_nodes.size() - 1;
    const size_t i = place.index;
    if (i == last)
    {
        return m_nodes[last].Point;
    }
    // The end nodes stand in for their missing neighbours, so the curve starts and ends on them.
    const core::Vec3& before = m_nodes[i == 0 ? 0 : i - 1].Point;
    const core::Vec3& after = m_nodes[std::min(i + 2, last)].Point;
    return glm::catmullRom(before, m_nodes[i].Point, m_nodes[i + 1].Point, after, place.along);
}

core::Quat SplineInterpolator::RotationAt(float seconds) const
{
    if (m_nodes.empty())
    {
        return GetTransform().GetRotation();
    }
    const Place place = PlaceAt(seconds);
    if (place.index + 1 >= m_nodes.size())
    {
        return m_nodes.back().Rot;
    }
    return core::Slerp(m_nodes[place.index].Rot, m_nodes[place.index + 1].Rot, place.along);
}

void SplineInterpolator::Update()
{
    if (m_mode != Mode::Once && m_mode != Mode::Loop)
    {
        return;
    }
    m_elapsed += Time().deltaTime;
    const float end = m_nodes.back().GetLeaveTime();
    if (m_elapsed >= end)
    {
        if (m_mode == Mode::Once)
        {
            // Pinning the clock to the end makes the last pose written below exactly that of the
            // final node.
            m_elapsed = end;
            m_mode = Mode::Stopped;
        }
        else
        {
            // The remainder carries over: with an end of 12, a clock of 12.5 goes on at 0.5.
            m_elapsed = std::fmod(m_elapsed, std::max(end, 1e-4f));
        }
    }
    GetTransform().SetPositionAndRotation(PositionAt(m_elapsed), RotationAt(m_elapsed));
}

} // namespace sf::props
