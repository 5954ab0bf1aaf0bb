#pragma once
// The droids of "The City 1": twenty posts on the city's streets, turrets guarding crossings, gatling droids hovering
// over the avenues, wheeled and walking droids on the streets and two patrols, each tagged "Droid". Each body and
// damageable part takes the player's rockets and launcher projectiles, each of the player's forms takes the droids'
// fire in its own hit points, and a destroyed droid is one of the level's hits. Main thread only, while building the
// scene, after the player's forms.

#include "scenes/dev/droid_kit.h"

#include <span>

namespace sf::core
{
class Scene;
}

namespace sf::scenes
{

/// The city's droid posts, on today's road grid (streets along every multiple of 56 m on X and Z).
std::span<const dev::DroidPost> CityDroidPosts();

/// Builds the droids at their posts and fits the player's forms (every object tagged "Player", switched on or not)
/// to be hurt by them; the bridging scripts' class tables become known to automation.
void BuildCityDroids(core::Scene& scene);

} // namespace sf::scenes
