#include "scenes/city_signals.h"

#include "scenes/city_layout.h"

#include <cmath>

namespace sf::scenes
{

CitySignals::CitySignals(const CityLayout& layout, const SignalTimetableDesc& desc) : m_layout(&layout), m_desc(desc) {}

bool CitySignals::HasSignals(int node) const
{
    return m_layout->nodes[static_cast<size_t>(node)].links.size() >= 3;
}

int CitySignals::GroupOf(int node)
{
    // A step along Z moves the group on by one, a step along X by two: no two linked crossings share a group.
    constexpr int kLines = 2 * kStreetsPerSide + 1;
    const int ix = node / kLines;
    const int iz = node % kLines;
    return (2 * ix + iz) % kGroups;
}

float CitySignals::CycleSeconds() const
{
    return 2.0f * (m_desc.greenSeconds + m_desc.amberSeconds + m_desc.clearSeconds);
}

SignalAspect CitySignals::GroupAspect(int group, SignalAxis axis, float seconds) const
{
    const float cycle = CycleSeconds();
    const float half = cycle * 0.5f;
    // The traffic along X has the first half of the cycle, the traffic along Z the second.
    float into = std::fmod(seconds + static_cast<float>(group) * cycle / static_cast<float>(kGroups), cycle);
    if (axis == SignalAxis::AlongZ)
    {
        into = std::fmod(into + half, cycle);
    }
    if (into < m_desc.greenSeconds)
    {
        return SignalAspect::Green;
    }
    return into < m_desc.greenSeconds + m_desc.amberSeconds ? SignalAspect::Amber : SignalAspect::Red;
}

SignalAspect CitySignals::AspectAt(int node, SignalAxis axis, float seconds) const
{
    return HasSignals(node) ? GroupAspect(GroupOf(node), axis, seconds) : SignalAspect::Green;
}

SignalAxis CitySignals::AxisOf(int from, int to) const
{
    const float dx =
        m_layout->nodes[static_cast<size_t>(to)].position.x - m_layout->nodes[static_cast<size_t>(from)].position.x;
    return dx != 0.0f ? SignalAxis::AlongX : SignalAxis::AlongZ;
}

} // namespace sf::scenes
