#pragma once
// Subsystem: an engine module (physics, animation, audio, rendering, navigation) that the engine
// steps at fixed points of the frame. The engine owns its subsystems.

namespace sf::core
{

class Scene;

/// A module stepped by the engine; every hook is optional.
class Subsystem
{
  public:
    virtual ~Subsystem() = default;

    /// First thing in the frame, before input and the fixed steps.
    virtual void BeginFrame() {}
    /// Once a frame, after the frame's input is applied and before any script runs: the UI takes the input that
    /// belongs to an open dialog or advert there, so scripts never act on it.
    virtual void InputStep() {}
    /// After every script's FixedUpdate, once per fixed step (game time).
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    /// After sequences and delayed calls, before LateUpdate: animators and timed animations (game delta).
    virtual void AnimateStep(float /*deltaTime*/) {}
    /// After LateUpdate: particles, sound positions (game delta; unscaled available from the clock).
    virtual void FrameUpdate(float /*deltaTime*/) {}
    /// At the very end of the frame, after destruction and scene switches.
    virtual void EndFrame() {}
    /// A scene is about to be destroyed (its objects still exist).
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    /// A scene has become the active one (Awake and OnEnable have run).
    virtual void OnSceneActivated(Scene& /*scene*/) {}
};

} // namespace sf::core
