#pragma once
// DoorScript: the demonstration scene's door. Motion (sent by the scene controller) starts its opening animation;
// StartDemonstration, bound to that animation's event, switches the scene to its motion phase. Main thread only.

#include "engine/core/script.h"

namespace sf::props
{

/// The door of the demonstration scene.
class DoorScript final : public core::Script
{
    SF_CLASS(DoorScript, core::Script)

  public:
    /// Fires the door animator's "openDoor".
    void Motion();
    /// Puts the scene controller on the object tagged "GameController" into its motion phase.
    void StartDemonstration();
};

} // namespace sf::props
