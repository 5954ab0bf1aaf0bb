#pragma once
// Piecewise-linear curves and colour gradients that designers fill for the droids' effects and motors: keys in
// rising time order, clamped at both ends. Pure values.

#include "engine/core/math.h"

#include <vector>

namespace Boltforge::IronMites
{

/// A value over time.
struct Curve
{
    struct Key
    {
        float time = 0.0f;
        float value = 0.0f;
    };
    std::vector<Key> keys; ///< Rising times; empty evaluates to 0.

    float Evaluate(float time) const;
};

/// A colour over a run's normalised time.
struct Gradient
{
    struct Key
    {
        float time = 0.0f;
        sf::core::Vec4 color{1.0f};
    };
    std::vector<Key> keys; ///< Rising times; empty evaluates to white.

    sf::core::Vec4 Evaluate(float time) const;
};

} // namespace Boltforge::IronMites
