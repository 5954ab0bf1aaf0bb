#pragma once
// LoadingBar: fills a slider from empty to full over a fixed number of seconds of game time each time its object
// is shown, so a loading panel shows how much of its wait has passed. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::ui
{
class Slider;
}

namespace sf::scenes
{

/// A progress bar for a timed wait.
class LoadingBar final : public core::Script
{
    SF_CLASS(LoadingBar, core::Script)

  public:
    core::Ref<ui::Slider> bar; ///< Slider with the range 0..1.
    float seconds = 8.0f;      ///< Time from empty to full.

  protected:
    void OnEnable() override;
    void Update() override;
};

} // namespace sf::scenes
