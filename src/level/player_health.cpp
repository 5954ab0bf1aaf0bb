/*
 * Start refills the health and arms the death effect; Update then polls currentHealth, redraws the
 * bar and fires the effect once the health is spent. Nothing here lowers the health, so damage has
 * to arrive as a write to the public field.
 */
#include "level/player_health.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace sf::level
{
namespace
{

// The bar is full at this much health, whatever the starting health.
constexpr float kFullBar = 100.0f;

} // namespace

SF_DEFINE_CLASS(PlayerHealth)

void PlayerHealth::Describe(Builder& c)
{
    c.Field("maxHealth", &PlayerHealth::maxHealth);
    c.Field("currentHealth", &PlayerHealth::currentHealth);
    c.Field("healthProgress", &PlayerHealth::healthProgress);
    c.Field("audioSource", &PlayerHealth::audioSource);
    c.Field("particles", &PlayerHealth::particles);
    c.Field("explode", &PlayerHealth::explode);
    c.Field("playerDead", &PlayerHealth::playerDead);
}

void PlayerHealth::Start()
{
    explode = true;
    playerDead = false;
    currentHealth = maxHealth;
    if (auto* own = GetGameObject().GetComponent<audio::AudioSource>())
    {
        audioSource = own;
    }
}

void PlayerHealth::Update()
{
    if (healthProgress)
    {
        // Divided by 100, not by maxHealth: 45 health gives 0.45 even when maxHealth is 150.
        healthProgress->SetFillAmount(currentHealth / kFullBar);
    }
    if (currentHealth > 0.0f || !explode)
    {
        return;
    }
    if (audioSource)
    {
        audioSource->PlayOneShot(deathSound);
    }
    if (particles)
    {
        const core::Transform& pose = GetTransform();
        (void)Instantiate(*particles, pose.GetPosition(), pose.GetRotation());
    }
    // Disarms the check above, so later frames return early while the health stays at zero.
    explode = false;
    playerDead = true;
}

} // namespace sf::level
