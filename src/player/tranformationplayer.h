#pragma once
// Tranformationplayer: holds the animator of the robot-to-road-vehicle transformation rig. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::anim
{
class Animator;
}

namespace sf::player
{

/// The rig's animator holder.
class Tranformationplayer final : public core::Script
{
    SF_CLASS(Tranformationplayer, core::Script)

  public:
    /// Does nothing: the rig plays when it is shown.
    void play_transformation();
    /// Sets the animator's bool "start" to false (an animation event calls it at the end of the fold).
    void off_transformation();

  protected:
    void Start() override;

  private:
    core::Ref<anim::Animator> anim;
};

} // namespace sf::player
