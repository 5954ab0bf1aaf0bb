#pragma once
// PlayerHealth: a health bar drawn from a health value (full at 100 and above) and a death effect, a sound and a
// copy of the particle template, played once when the health reaches zero. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::audio
{
class AudioSource;
}
namespace sf::ui
{
class Image;
}

namespace sf::level
{

/// Health bar and death effect.
class PlayerHealth final : public core::Script
{
    SF_CLASS(PlayerHealth, core::Script)

  public:
    float maxHealth = 100.0f;                  ///< Starting health.
    float currentHealth = 100.0f;              ///< Current health.
    core::Ref<ui::Image> healthProgress;       ///< The health bar; may be unset.
    core::Ref<audio::AudioSource> audioSource; ///< The object's own source, if it has one.
    audio::ClipHandle deathSound;              ///< Played once at death.
    core::Ref<core::Prefab> particles;         ///< Death effect, copied once at death.
    bool explode = true;                       ///< The death effect is still to come.
    bool playerDead = false;                   ///< The death effect has run.

  protected:
    void Start() override;
    void Update() override;
};

} // namespace sf::level
