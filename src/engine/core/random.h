#pragma once
// The game's one seedable random source. Same seed, same sequence, on every machine: the
// distributions are computed here rather than by the standard library, whose results vary.

#include "engine/core/math.h"

#include <cstdint>
#include <random>

namespace sf::core
{

/// Uniform random numbers from one explicit engine; owned by the Engine, main thread only.
class Random
{
  public:
    explicit Random(uint32_t seed = 1) : m_engine(seed) {}

    /// Restarts the sequence.
    void Seed(uint32_t seed) { m_engine.seed(seed); }

    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    float Value();
    /// A point inside the unit sphere.
    Vec3 InsideUnitSphere();
    /// A point inside the unit circle.
    Vec2 InsideUnitCircle();

  private:
    std::mt19937 m_engine;
};

} // namespace sf::core
