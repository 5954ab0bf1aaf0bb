#pragma once
// ShowBanner: shows a bottom banner when its scene starts, for scenes whose own scripts ask for none.
// Main thread only.

#include "engine/core/script.h"

namespace sf::frontend
{

/// Shows a bottom banner on start.
class ShowBanner final : public core::Script
{
    SF_CLASS(ShowBanner, core::Script)

  protected:
    void Start() override;
};

} // namespace sf::frontend
