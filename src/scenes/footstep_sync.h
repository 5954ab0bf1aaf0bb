#pragma once
// FootstepSync: keeps the robot's footstep loop in step with its walk. The loop holds one footfall per leg over one
// walk cycle; while the loop plays and the animator walks (or blends into the walk), the loop's position is kept at
// the walk cycle's, so each footfall lands as a foot comes down. Main thread only; seconds.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string>

namespace sf::anim
{
class Animator;
}
namespace sf::audio
{
class AudioSource;
}

namespace sf::scenes
{

/// Locks the footstep source to the walk animation on the same object.
class FootstepSync final : public core::Script
{
    SF_CLASS(FootstepSync, core::Script)

  public:
    core::Ref<audio::AudioSource> steps; ///< The source the footstep loop plays on.
    std::string walkState = "Walk";      ///< The animator state whose cycle is one loop.
    float toleranceSeconds = 0.03f;      ///< Drift let pass before the loop is put back in step.

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    core::Ref<anim::Animator> m_animator;
};

} // namespace sf::scenes
