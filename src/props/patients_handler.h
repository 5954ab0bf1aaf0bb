#pragma once
// Patients_Handler: shows the stretcher and the level's prop, a patient that the robot picks up. Picks the entry of the
// patients' table (levels 0–9 and 20–29 in the pre-mode, 10 and up otherwise). Main thread only.

#include "props/level_prop_picker.h"

namespace sf::props
{

/// The stretcher with a patient.
class Patients_Handler final : public LevelPropPicker
{
    SF_CLASS(Patients_Handler, LevelPropPicker)

  public:
    /// The last created instance; nothing reads it.
    static Patients_Handler* instance;

  protected:
    void Awake() override;
    void OnDestroy() override;
    std::optional<int> EntryFor(bool preMode) const override;
};

} // namespace sf::props
