#pragma once
// Animals_Handler: shows the stretcher and the level's prop, an animal that the robot picks up. Picks entry level − 10
// when "PreMode" is 1, else the level's own entry. Main thread only.

#include "props/level_prop_picker.h"

namespace sf::props
{

/// The stretcher with an animal.
class Animals_Handler final : public LevelPropPicker
{
    SF_CLASS(Animals_Handler, LevelPropPicker)

  public:
    /// The last created instance; nothing reads it.
    static Animals_Handler* instance;

  protected:
    void Awake() override;
    void OnDestroy() override;
    std::optional<int> EntryFor(bool preMode) const override;
};

} // namespace sf::props
