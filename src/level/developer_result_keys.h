#pragma once
// DeveloperResultKeys: developer keys of the gameplay scene, for reaching every panel before the parts of the game
// that end a level exist. The scene adds it only when the developer option is on. F5 wins the level, F6 fails it,
// F7 opens the game-over panel, F8 and F9 the health and nitro offers, F10 runs the countdown down to its last ten
// seconds. Each acts on the dialog controller and timer of the object tagged "MainCamera". Main thread only.

#include "engine/core/script.h"

namespace sf::level
{

/// Developer keys for the level's results.
class DeveloperResultKeys final : public core::Script
{
    SF_CLASS(DeveloperResultKeys, core::Script)

  public:
    /// Opens the health offer panel over the hidden controls.
    void ShowHealthOffer();
    /// Opens the nitro offer panel over the hidden controls.
    void ShowNitroOffer();
    /// Leaves ten seconds on the countdown.
    void SkipToLastSeconds();

  protected:
    void Update() override;
};

} // namespace sf::level
