#pragma once
// DemoTrigger: a trigger volume that runs its onEnter actions when the object tagged "Player" enters (once only,
// or again after each exit) and its onExit actions when it leaves. Main thread only.

#include "engine/core/script.h"
#include "engine/ui/ui_event.h"

namespace sf::props
{

/// A reusable player trigger.
class DemoTrigger final : public core::Script
{
    SF_CLASS(DemoTrigger, core::Script)

  public:
    ui::UiEvent onEnter;       ///< Run when the player enters.
    ui::UiEvent onExit;        ///< Run when the player leaves.
    bool triggeredOnce = true; ///< Fire onEnter only once.

  protected:
    void OnTriggerEnter(physics::Collider& other) override;
    void OnTriggerExit(physics::Collider& other) override;

  private:
    bool triggered = false;
};

} // namespace sf::props
