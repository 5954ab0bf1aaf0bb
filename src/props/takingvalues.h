#pragma once
// Takingvalues: a script the demonstration scene carries that does nothing. Main thread only.

#include "engine/core/script.h"

namespace sf::props
{

/// A script without behaviour.
class Takingvalues final : public core::Script
{
    SF_CLASS(Takingvalues, core::Script)
};

} // namespace sf::props
