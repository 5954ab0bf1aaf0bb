/*
 * Forwards four parameterless operations to animator triggers of the same names through one shared
 * helper. The Animator is looked up once, in Start, and kept for later calls.
 */
#include "player/animation_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace sf::player
{

SF_DEFINE_CLASS(AnimationController)

void AnimationController::Describe(Builder& c)
{
    c.Operation("go", &AnimationController::go);
    c.Operation("back", &AnimationController::back);
    c.Operation("left", &AnimationController::left);
    c.Operation("right", &AnimationController::right);
}

void AnimationController::Start()
{
    animator = GetGameObject().GetComponent<anim::Animator>();
}

void AnimationController::Trigger(const char* name) const
{
    // A call before Start, or on an object without an Animator, finds the reference empty and does
    // nothing.
    if (animator)
    {
        animator->SetTrigger(name);
    }
}

void AnimationController::go()
{
    Trigger("go");
}

void AnimationController::back()
{
    Trigger("back");
}

void AnimationController::left()
{
    Trigger("left");
}

void AnimationController::right()
{
    Trigger("right");
}

} // namespace sf::player
