/*
 * Empties a slider whenever its object is enabled, then adds each frame's share of the total time.
 */
#include "scenes/loading_bar.h"

#include "engine/core/clock.h"
#include "engine/ui/slider.h"

namespace sf::scenes
{

SF_DEFINE_CLASS(LoadingBar)

void LoadingBar::Describe(Builder& c)
{
    c.Field("bar", &LoadingBar::bar);
    c.Field("seconds", &LoadingBar::seconds);
}

void LoadingBar::OnEnable()
{
    if (bar)
    {
        bar->SetValue(0.0f);
    }
}

void LoadingBar::Update()
{
    // A zero or negative time leaves the bar still and avoids the division.
    if (bar && seconds > 0.0f)
    {
        // The slider clamps at its end.
        bar->SetValue(bar->GetValue() + Time().deltaTime / seconds);
    }
}

} // namespace sf::scenes
