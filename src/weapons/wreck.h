#pragma once
// Wrecks: which wreck a destroyed enemy leaves in each level, and the break-apart of a wreck copy into loose pieces
// that fly off and vanish. Main thread only.

#include <optional>

namespace sf::core
{
class GameObject;
class Random;
class Script;
} // namespace sf::core

namespace sf::weapons
{

/// The wreck templates of a RocketColisionChecker.
enum class Wreck
{
    Car,
    Tank,
    Crocodile,
    Robot,
};

/// The wreck an enemy destroyed by hit points leaves in level `levelIndex`; none outside 0 to 19.
std::optional<Wreck> EnemyWreckForLevel(int levelIndex);

/// Seconds a wreck piece lasts.
inline constexpr float kWreckPieceSeconds = 2.0f;

/// Detaches every part of `wreck` (its root included), gives each a rigid body and a random push (x and z in
/// -spread..spread, y in 0..spread) and removes it after kWreckPieceSeconds.
void BreakApart(const core::Script& owner, core::GameObject& wreck, float spread);

} // namespace sf::weapons
