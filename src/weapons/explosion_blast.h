#pragma once
// ExplosionBlast: what an explosion does to the world around it, once, when it appears: it pushes the loose bodies
// within its radius away from its centre, shakes a camera near it and ducks the music bed; its light (if it has one)
// flashes and fades out over FlashSeconds; the effect goes after Lifetime. Main thread only.

#include "engine/core/script.h"

namespace sf::weapons
{

/// The push, the music dip and the light flash of one explosion.
class ExplosionBlast final : public core::Script
{
    SF_CLASS(ExplosionBlast, core::Script)

  public:
    float Radius = 12.0f;       ///< Bodies closer than this are pushed.
    float Force = 900.0f;       ///< Impulse at the centre, falling to nothing at Radius.
    float ShakeReach = 45.0f;   ///< A camera closer than this trembles, the more the nearer.
    float MusicLevel = 0.45f;   ///< The music bed dips to this gain...
    float MusicSeconds = 0.8f;  ///< ...for this long.
    float FlashSeconds = 0.35f; ///< The light fades to dark over this time.
    float Lifetime = 1.5f;      ///< Seconds before the effect's object goes; 0 keeps it.

  protected:
    void Start() override;
    void Update() override;

  private:
    void Push() const;

    float m_flashIntensity = 0.0f;
    float m_flashLeft = 0.0f;
};

} // namespace sf::weapons
