/*
 * A latch set on entry decides whether the next entry fires; exit actions run at each player exit
 * regardless of it.
 */
#include "props/demo_trigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace sf::props
{

SF_DEFINE_CLASS(DemoTrigger)

void DemoTrigger::Describe(Builder& c)
{
    c.Field("triggeredOnce", &DemoTrigger::triggeredOnce);
}

void DemoTrigger::OnTriggerEnter(physics::Collider& other)
{
    if (other.GetGameObject().CompareTag("Player") && !triggered)
    {
        onEnter.Invoke();
        triggered = true;
    }
}

void DemoTrigger::OnTriggerExit(physics::Collider& other)
{
    if (!other.GetGameObject().CompareTag("Player"))
    {
        return;
    }
    onExit.Invoke();
    // With triggeredOnce true the latch stays set, so a second entry is ignored.
    if (!triggeredOnce)
    {
        triggered = false;
    }
}

} // namespace sf::props
