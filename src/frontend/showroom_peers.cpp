/*
 * Three independent per-frame scripts that remember nothing between updates: each recomputes what
 * it shows from a source it does not own. The turntable reads its angle back from the transform,
 * the name plate reads the shared CameraController count and the stored preferences, and the label
 * reads a slider. A change made elsewhere therefore appears at the next update, with no
 * notification needed.
 */
#include "frontend/showroom_peers.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/preference_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/screen_services.h"
#include "state/level_index.h"
#include "state/shared_statics.h"

#include <fmt/format.h>

#include <cmath>

namespace sf::frontend
{

SF_DEFINE_CLASS(ShowroomTurntable)

void ShowroomTurntable::Describe(Builder& c)
{
    c.Field("degreesPerSecond", &ShowroomTurntable::degreesPerSecond);
}

void ShowroomTurntable::Update()
{
    core::Transform& transform = GetTransform();
    core::Vec3 euler = transform.GetEulerAngles();
    // Wrapped so the angle stays small: 359.9 read plus 20 per second over 0.02 s gives 360.3,
    // stored as 0.3. fmod keeps the sign, so a negative speed can store a negative angle.
    euler.y = std::fmod(euler.y + degreesPerSecond * Time().deltaTime, 360.0f);
    transform.SetEulerAngles(euler);
}

SF_DEFINE_CLASS(ShowroomNamePlate)

void ShowroomNamePlate::Describe(Builder& c)
{
    c.Field("plates", &ShowroomNamePlate::plates);
    c.Field("ownedMarks", &ShowroomNamePlate::ownedMarks);
}

void ShowroomNamePlate::Update()
{
    for (size_t i = 0; i < plates.size(); ++i)
    {
        SetObjectActive(plates[i], static_cast<int>(i) == state::CameraControllerStatics::count);
    }
    const core::PreferenceStore& prefs = GetEngine().GetPrefs();
    // -1 equals no index, so every mark stays off until a robot is stored; a default of 0 would
    // mark the first.
    const int owned = prefs.HasKey(state::kKeyRobot) ? prefs.GetInt(state::kKeyRobot) : -1;
    for (size_t i = 0; i < ownedMarks.size(); ++i)
    {
        SetObjectActive(ownedMarks[i], static_cast<int>(i) == owned);
    }
}

SF_DEFINE_CLASS(SliderPercentLabel)

void SliderPercentLabel::Describe(Builder& c)
{
    c.Field("slider", &SliderPercentLabel::slider);
    c.Field("label", &SliderPercentLabel::label);
}

void SliderPercentLabel::Update()
{
    const ui::Slider* bar = slider.Get();
    ui::Text* text = label.Get();
    if (bar == nullptr || text == nullptr)
    {
        return;
    }
    // Rounded to nearest, where the cast alone would truncate: 0.426 reads 43%, not 42%.
    text->SetText(fmt::format("{}%", static_cast<int>(std::lround(bar->GetNormalizedValue() * 100.0f))));
}

} // namespace sf::frontend
