/*
 * Evaluates curves and colour gradients through one shared template, which learns from a member
 * pointer which field of the key to blend.
 */
#include "droids/curves.h"

#include <algorithm>

namespace Boltforge::IronMites
{
namespace
{
template <typename K, typename V> V Interpolate(const std::vector<K>& keys, float time, V fallback, V K::*member)
{
    if (keys.empty())
    {
        return fallback;
    }
    if (time <= keys.front().time)
    {
        return keys.front().*member;
    }
    const auto after = std::find_if(keys.begin(), keys.end(), [time](const K& k) { return k.time > time; });
    if (after == keys.end())
    {
        return keys.back().*member;
    }
    // The early return above rules out the first key, so after - 1 exists. Keys (0, 0) and (2, 10)
    // at time 0.5 give t = 0.25 and the value 2.5.
    const K& before = *(after - 1);
    const float span = after->time - before.time;
    const float t = span > 0.0f ? (time - before.time) / span : 1.0f;
    return before.*member + ((*after).*member - before.*member) * t;
}
} // namespace

float Curve::Evaluate(float time) const
{
    return Interpolate(keys, time, 0.0f, &Key::value);
}

sf::core::Vec4 Gradient::Evaluate(float time) const
{
    return Interpolate(keys, time, sf::core::Vec4(1.0f), &Key::color);
}

} // namespace Boltforge::IronMites
