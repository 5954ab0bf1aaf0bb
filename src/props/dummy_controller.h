#pragma once
// DummyController: a dummy figure of the demonstration scene. Once the scene is in its motion phase it walks (its
// animator's "Forward" settling at 0.5) or, when told to run, runs ("Forward" rising to 1 at 1 per second); one
// that cannot walk stays idle. The creature catches it (it hangs from the creature's head) and blows it up.
// Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <cstdint>

namespace sf::render
{
class Light;
}

namespace sf::props
{

class SceneControllerScript;

/// What a dummy is doing.
enum class DummyState : int32_t
{
    Idle = 0,
    Walk = 1,
    Run = 2,
};

/// A dummy figure.
class DummyController final : public core::Script
{
    SF_CLASS(DummyController, core::Script)

  public:
    // Designer fields.
    core::Ref<render::Light> m_Light;      ///< Destroyed with the dummy when it blows up.
    bool canWalk = true;                   ///< False keeps it idle.
    core::Ref<core::GameObject> explosion; ///< The effect switched on where it blows up.

    /// Starts running, if it can walk.
    void Run();
    /// Stops, switches its capsule off and hangs it from `newParent` (the creature's head).
    void IsCaught(core::Transform& newParent);
    /// Shows the explosion where it hangs and removes its light and itself.
    void BlowUp();

    DummyState GetState() const { return state; }

  protected:
    void Start() override;
    void Update() override;

  private:
    core::Ref<SceneControllerScript> m_SceneController;
    int ForwardFloat = 0;
    core::Ref<core::GameObject> m_Parent;
    DummyState state = DummyState::Idle;
    float m_forwardSpeed = 0.0f; // the damping's running rate of change
};

} // namespace sf::props
