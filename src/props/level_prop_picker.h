#pragma once
// LevelPropPicker: the common part of the stretcher scripts. At scene start it reads the level number; its
// PickAnimals (bound by the designer to a button, an animation or another scene event) switches the stretcher on
// and then the level's entry of the prop list. An entry outside the list switches nothing more on. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <optional>
#include <vector>

namespace sf::props
{

/// Base of Animals_Handler and Patients_Handler: the fields they share and the pick itself.
class LevelPropPicker : public core::Script
{
    SF_CLASS(LevelPropPicker, core::Script)

  public:
    // Designer fields.
    int currentLevel = 0;                                       ///< The level number read at scene start.
    core::Ref<core::GameObject> stretcher;                      ///< Switched on by PickAnimals.
    std::vector<core::Ref<core::GameObject>> animalPickByRobot; ///< One prop per level slot.

    /// Switches the stretcher on, then the entry of the current level (chosen by the "PreMode" read now).
    void PickAnimals();

  protected:
    void Start() override;
    /// The entry for the current level under the given mode; nothing when the rule picks none.
    virtual std::optional<int> EntryFor(bool preMode) const = 0;
};

} // namespace sf::props
