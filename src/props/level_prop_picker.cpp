/*
 * Turns a stored level into one active prop. Start caches the level, while PickAnimals reads the
 * mode again and passes it to the subclass's EntryFor, so a mode changed in between applies the
 * new rule to the old level.
 */
#include "props/level_prop_picker.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "props/level_prop_picks.h"

namespace sf::props
{

SF_DEFINE_CLASS(LevelPropPicker)

void LevelPropPicker::Describe(Builder& c)
{
    c.Operation("PickAnimals", &LevelPropPicker::PickAnimals);
    c.Field("currentLevel", &LevelPropPicker::currentLevel);
    c.Field("stretcher", &LevelPropPicker::stretcher);
    c.Field("animalPickByRobot", &LevelPropPicker::animalPickByRobot);
}

void LevelPropPicker::Start()
{
    currentLevel = ReadPropLevel(GetEngine().GetPrefs());
}

void LevelPropPicker::PickAnimals()
{
    // An unset stretcher is skipped without ending the pick.
    if (stretcher)
    {
        stretcher->SetActive(true);
    }
    const std::optional<int> entry = EntryFor(IsPreMode(GetEngine().GetPrefs()));
    if (!entry)
    {
        return;
    }
    // A stored level beyond the designer's list (or below it) shows the stretcher alone.
    if (*entry < 0 || static_cast<size_t>(*entry) >= animalPickByRobot.size())
    {
        Log(LogLevel::Debug, "props.entry-out-of-range", "{}: no prop {} for level {} (the list holds {})",
            GetGameObject().GetName(), *entry, currentLevel, animalPickByRobot.size());
        return;
    }
    // A slot inside the list may be empty; then the stretcher stays the only object switched on.
    if (const core::Ref<core::GameObject>& prop = animalPickByRobot[static_cast<size_t>(*entry)])
    {
        prop->SetActive(true);
    }
}

} // namespace sf::props
