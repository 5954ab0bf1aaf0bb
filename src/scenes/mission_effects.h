#pragma once
// The effect and projectile templates of the mission in "The City 1": the explosion (a burst of fire, a light
// flash, the explosion clip on the effects bus, a push on nearby bodies and a dip of the music), the muzzle flash,
// the robot's rocket with its smoke trail, the two launchers' rounds (a cannon shell and a smoking missile), the
// shooters' shot, and the four wrecks that destroyed objects break into. Main thread only, while building a scene.

#include "engine/core/prefab.h"
#include "engine/core/ref.h"

namespace sf::core
{
class Scene;
}
namespace sf::render
{
class RenderSystem;
}

namespace sf::scenes
{

struct LevelSounds;

/// Tags of the rounds: a round never hurts what carries its own tag, so the player's rounds spare the player.
inline constexpr std::string_view kPlayerFireTag = "PlayerFire";
inline constexpr std::string_view kEnemyFireTag = "EnemyFire";

/// The templates, owned by the scene.
struct MissionEffects
{
    core::Ref<core::Prefab> explosion;
    core::Ref<core::Prefab> muzzle;
    core::Ref<core::Prefab> rocket;    ///< One rocket per press; counts an "Enemy" it touches.
    core::Ref<core::Prefab> shell;     ///< Launcher 0: quick, light damage.
    core::Ref<core::Prefab> missile;   ///< Launcher 1: explosive, with a smoke trail.
    core::Ref<core::Prefab> enemyShot; ///< The shooters' round.
    core::Ref<core::Prefab> carWreck;
    core::Ref<core::Prefab> tankWreck;
    core::Ref<core::Prefab> crocodileWreck;
    core::Ref<core::Prefab> robotWreck;
};

/// Makes the templates in `scene`; `render` may be null (no meshes, no particle looks).
MissionEffects BuildMissionEffects(core::Scene& scene, render::RenderSystem* render, const LevelSounds& sounds);

} // namespace sf::scenes
