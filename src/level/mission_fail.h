#pragma once
// MissionFail: a failure volume. The player entering its trigger fails the level; anything else passes through.
// Main thread only.

#include "engine/core/script.h"

namespace sf::level
{

/// Fails the level when the player enters the trigger.
class MissionFail final : public core::Script
{
    SF_CLASS(MissionFail, core::Script)

  protected:
    void OnTriggerEnter(physics::Collider& other) override;
};

} // namespace sf::level
