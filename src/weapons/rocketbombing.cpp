/*
 * Launches a rocket from the muzzle on request: sound first, then the copy, then its velocity.
 */
#include "weapons/rocketbombing.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"

namespace sf::weapons
{

SF_DEFINE_CLASS(Rocketbombing)

void Rocketbombing::Describe(Builder& c)
{
    c.Operation("onfirerocket", &Rocketbombing::onfirerocket);
    c.Field("bullet", &Rocketbombing::bullet);
    c.Field("muzzlePoint", &Rocketbombing::muzzlePoint);
    c.Field("speed", &Rocketbombing::speed);
    c.Field("player", &Rocketbombing::player);
}

void Rocketbombing::onfirerocket()
{
    // The sound does not depend on the rocket: it plays even when the template or muzzle is unset
    // and nothing is launched.
    if (player)
    {
        player->PlayOneShot(rocketsound);
    }
    if (!bullet || !muzzlePoint)
    {
        return;
    }
    const core::Transform& muzzle = muzzlePoint->GetTransform();
    core::GameObject& rocket = Instantiate(*bullet, muzzle.GetPosition(), muzzle.GetRotation());
    if (auto* body = rocket.GetComponent<physics::Rigidbody>())
    {
        // Speed is set once, along the muzzle's forward axis; a copy without a rigid body gets
        // none.
        body->SetVelocity(muzzle.Forward() * speed);
    }
}

} // namespace sf::weapons
