/*
 * Fires the door's animation trigger and, in a separate call, moves the scene controller's state
 * to Motion, which DummyController waits for before it animates.
 */
#include "props/door_script.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "props/scene_controller_script.h"

namespace sf::props
{

SF_DEFINE_CLASS(DoorScript)

void DoorScript::Describe(Builder& c)
{
    c.Operation("Motion", &DoorScript::Motion);
    c.Operation("StartDemonstration", &DoorScript::StartDemonstration);
}

void DoorScript::Motion()
{
    if (auto* animator = GetGameObject().GetComponent<anim::Animator>())
    {
        animator->SetTrigger("openDoor");
    }
}

void DoorScript::StartDemonstration()
{
    core::GameObject* controller = FindWithTag("GameController");
    // Does nothing when the tagged object or its script is absent.
    if (auto* scene = controller != nullptr ? controller->GetComponent<SceneControllerScript>() : nullptr)
    {
        scene->currentSceneState = SceneState::Motion;
    }
}

} // namespace sf::props
