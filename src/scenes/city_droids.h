#pragma once
// The droids of "The City 1": twenty posts on the streets round the level's start (laid out as start_site.h says),
// turrets guarding crossings, gatling droids hovering over the avenues, wheeled and walking droids on the streets and
// two patrols, each tagged "Droid", every one further than its wake radius from the start. Each body and
// damageable part takes the player's rockets and launcher projectiles, each of the player's forms takes the droids'
// fire in its own hit points, and a destroyed droid is one of the level's hits. Main thread only, while building the
// scene, after the player's forms.

#include "scenes/dev/droid_kit.h"

#include <span>
#include <vector>

namespace sf::core
{
class Scene;
}

namespace sf::scenes
{

/// The city's droid posts round the start crossing `start`, on the road grid (streets along every multiple of 56 m
/// on X and Z).
std::vector<dev::DroidPost> CityDroidPosts(const core::Vec3& start);

/// Builds the droids at `posts` and fits the player's forms (every object tagged "Player", switched on or not) to be
/// hurt by them; the bridging scripts' class tables become known to automation.
void BuildCityDroids(core::Scene& scene, std::span<const dev::DroidPost> posts);

} // namespace sf::scenes
