#include "engine/core/random.h"

#include <glm/geometric.hpp>

namespace sf::core
{

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift maps 32 random bits onto the span without the standard library's variation.
    const uint64_t scaled = (static_cast<uint64_t>(m_engine()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(scaled));
}

float Random::Value()
{
    // 24 bits give every float in [0, 1] on a uniform grid, both ends included.
    return static_cast<float>(m_engine() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec3 Random::InsideUnitSphere()
{
    for (;;)
    {
        const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
        {
            return p;
        }
    }
}

Vec2 Random::InsideUnitCircle()
{
    for (;;)
    {
        const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
        {
            return p;
        }
    }
}

} // namespace sf::core
