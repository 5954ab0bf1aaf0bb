/*
 * Looks up the animator once at start and clears its flag on request.
 */
#include "player/tranformationplayer.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace sf::player
{

SF_DEFINE_CLASS(Tranformationplayer)

void Tranformationplayer::Describe(Builder& c)
{
    c.Operation("play_transformation", &Tranformationplayer::play_transformation);
    c.Operation("off_transformation", &Tranformationplayer::off_transformation);
}

void Tranformationplayer::Start()
{
    anim = GetGameObject().GetComponent<anim::Animator>();
}

void Tranformationplayer::play_transformation() {}

void Tranformationplayer::off_transformation()
{
    // The reference is empty before Start has run or when the object has no animator; the call
    // then does nothing.
    if (anim)
    {
        anim->SetBool("start", false);
    }
}

} // namespace sf::player
