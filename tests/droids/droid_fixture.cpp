/*
 * Builds the droids, player and floor that the droid tests share, in an engine holding just
 * physics and animation. The constructor adds both systems first, because Droid looks up the
 * animation system to get its animator controller. A droid is put together while switched off,
 * completed by the caller's function, and only then activated; time passes only when a test runs
 * frames.
 */
#include "droid_fixture.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <memory>

namespace Boltforge::IronMites::test
{
namespace
{
// The first droid of a world creates the controller and later ones find it by name, so it is
// shared and its states are added once. Only "active" drives a transition; the other parameters
// change no state here.
const sf::anim::AnimatorController& SwitchController(sf::anim::AnimationSystem& system)
{
    if (const auto* found = system.FindController("Test Droid"))
    {
        return *found;
    }
    auto& controller = system.CreateController("Test Droid");
    controller.AddParameter("active", sf::anim::ParameterType::Bool);
    controller.AddParameter("damage", sf::anim::ParameterType::Trigger);
    controller.AddParameter("fire", sf::anim::ParameterType::Trigger);
    controller.AddParameter("damageDirX", sf::anim::ParameterType::Float);
    controller.AddParameter("damageDirY", sf::anim::ParameterType::Float);
    const auto off = controller.AddState("Inactive");
    const auto on = controller.AddState("Active");
    // The two conditions are opposites, so whichever value "active" has, exactly one state is at
    // rest and the machine cannot flip back and forth.
    controller.AddTransition(off, on, {.conditions = {{.mode = sf::anim::ConditionMode::If, .parameter = "active"}}});
    controller.AddTransition(on, off,
                             {.conditions = {{.mode = sf::anim::ConditionMode::IfNot, .parameter = "active"}}});
    return controller;
}
} // namespace

DroidWorld::DroidWorld()
{
    engine.AddSubsystem(std::make_unique<sf::physics::PhysicsSystem>());
    engine.AddSubsystem(std::make_unique<sf::anim::AnimationSystem>());
}

void DroidWorld::Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine.RunFrame(kFrame);
    }
}

sf::core::GameObject& DroidWorld::Droid(const char* name, bool ready,
                                        const std::function<void(sf::core::GameObject&)>& fit)
{
    sf::core::GameObject& body = engine.CreateObject(name);
    // Switched off before the first component is added, so that none of them wakes in a half-built
    // droid.
    body.SetActive(false);
    auto* animator =
        body.AddComponent<sf::anim::Animator>(&SwitchController(*engine.GetSubsystem<sf::anim::AnimationSystem>()));
    body.AddComponent<sf::physics::BoxCollider>();
    sf::core::GameObject& brain = engine.CreateObject("AI");
    // The child is attached before `fit` runs, so `fit` can reach it with Find("AI") and add parts
    // there.
    brain.GetTransform().SetParent(&body.GetTransform(), false);
    brain.AddComponent<AI>();
    // The default argument is an empty std::function, and calling one would throw.
    if (fit)
    {
        fit(body);
    }
    body.SetActive(true);
    // Without `ready` the "active" parameter is left alone, and the test can switch the droid on
    // itself through the animator.
    if (ready)
    {
        animator->SetBool("active", true);
    }
    return body;
}

sf::core::GameObject& DroidWorld::Player(const sf::core::Vec3& position)
{
    sf::core::GameObject& player = engine.CreateObject("Player");
    player.SetTag("Player");
    player.GetTransform().SetPosition(position);
    player.AddComponent<sf::physics::BoxCollider>();
    // Kinematic, so gravity and collisions do not push the player away from where the test put it.
    player.AddComponent<sf::physics::Rigidbody>()->SetKinematic(true);
    return player;
}

sf::core::GameObject& DroidWorld::Floor()
{
    sf::core::GameObject& floor = engine.CreateObject("Floor");
    // The box is 1 high and centred at -0.5, so it reaches from -1 to 0.
    floor.GetTransform().SetPosition(sf::core::Vec3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<sf::physics::BoxCollider>()->SetSize(sf::core::Vec3(200.0f, 1.0f, 200.0f));
    return floor;
}

} // namespace Boltforge::IronMites::test
