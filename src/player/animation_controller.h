#pragma once
// AnimationController: maps four scene buttons to the animator triggers "go", "back", "left" and "right" of its
// own object. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::anim
{
class Animator;
}

namespace sf::player
{

/// Button-to-animation mapper.
class AnimationController final : public core::Script
{
    SF_CLASS(AnimationController, core::Script)

  public:
    void go();
    void back();
    void left();
    void right();

  protected:
    void Start() override;

  private:
    void Trigger(const char* name) const;

    core::Ref<anim::Animator> animator;
};

} // namespace sf::player
