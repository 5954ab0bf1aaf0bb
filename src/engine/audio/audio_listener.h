#pragma once
// AudioListener: marks the object whose position and facing sounds are heard from (usually the camera). The
// first live listener wins; the AudioSystem reads its pose every frame. Main thread only.

#include "engine/core/component.h"

namespace sf::audio
{

/// The ears of the scene. Needs an AudioSystem in the engine; without one it does nothing (logged once).
class AudioListener final : public core::Component
{
    SF_CLASS(AudioListener, core::Component)

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace sf::audio
