#pragma once
// SpriteChange: makes the image on its object (a promotion icon) change its picture every four seconds to one
// drawn at random from a set, which may be the one already shown. Every frame starts a fresh four-second wait;
// the first to finish sets the picture and stops the others, so the picture changes four seconds after the
// script starts and then every four seconds and a frame. Deactivating the object stops the waits.
// Main thread only.

#include "engine/core/script.h"
#include "engine/ui/sprite.h"

#include <vector>

namespace sf::frontend
{

/// Seconds between picture changes.
inline constexpr float kSpriteChangeSeconds = 4.0f;

/// Cycles an image through pictures.
class SpriteChange final : public core::Script
{
    SF_CLASS(SpriteChange, core::Script)

  public:
    /// The pictures; at least one. Designer-filled.
    std::vector<ui::Sprite> Sprites;

    /// The index of the picture last chosen.
    int GetNumber() const { return number; }

  protected:
    void Update() override;

  private:
    core::Sequence ChangeImageFunc();

    int number = 0;
};

} // namespace sf::frontend
