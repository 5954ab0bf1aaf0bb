#pragma once
// Plain types of the character sweep, which moves an upright capsule through the world for a walking form:
// it slides along walls, steps up small steps, follows slopes it may walk on, and says whether it stands.
// Positions are the capsule's lowest point (the feet). SI units; angles in radians.

#include "engine/physics/physics_types.h"

namespace sf::physics
{

/// The walker's capsule and what it may climb.
struct CharacterDesc
{
    float radius = 0.4f;             ///< m.
    float height = 1.8f;             ///< m, caps included (at least twice the radius).
    float stepHeight = 0.35f;        ///< m: steps up to this high are climbed, and the walker stays on the ground
                                     ///< over drops as deep when walking down.
    float maxSlope = 0.8f;           ///< rad (about 46°): steeper ground is a wall.
    float skinWidth = 0.02f;         ///< m kept free between the capsule and what it touches.
    uint32_t layerMask = kAllLayers; ///< Layers that block the walker (triggers never do).
};

/// Where a move ended.
struct CharacterMove
{
    Vec3 position{0.0f};                 ///< The feet after the move.
    bool grounded = false;               ///< Standing on ground it may walk on.
    Vec3 groundNormal{0.0f, 1.0f, 0.0f}; ///< Of that ground; straight up when not grounded.
    BodyHandle ground{};                 ///< What it stands on.
    bool blocked = false;                ///< A wall or a ceiling took part of the move.
};

} // namespace sf::physics
