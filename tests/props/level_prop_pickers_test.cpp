// The stretcher scripts: the level read at scene start, the entry switched on by each rule, and levels that fall
// outside the lists.

#include "props_stage.h"

#include "engine/core/preference_store.h"
#include "props/animals_handler.h"
#include "props/patients_handler.h"

#include <optional>
#include <vector>

namespace sf::props::test
{
namespace
{

// Gives valid indices 0 to 23, so level 23 still has an entry in the direct rule and level 40 does
// not.
constexpr int kSlots = 24;

struct Keys
{
    // An empty value leaves its key out of the store, which is how the defaults are tested.
    std::optional<int> preMode, clevels, bikeLevel;
};

struct Picker
{
    // Stores the keys before the handler exists, because the level is read when the handler
    // starts. The frame at the end runs that start, so the picker comes back ready for
    // PickAnimals.
    template <typename Handler> static Picker Make(PropsStage& stage, const Keys& keys)
    {
        core::PreferenceStore& prefs = stage.engine.GetPrefs();
        const auto store = [&](const char* key, std::optional<int> value)
        {
            if (value)
            {
                prefs.SetInt(key, *value);
            }
        };
        store("PreMode", keys.preMode);
        store("Clevels", keys.clevels);
        store("BikeCurrentLevel", keys.bikeLevel);
        Picker picker;
        core::GameObject& owner = stage.Make("Props");
        picker.handler = owner.AddComponent<Handler>();
        picker.stretcher = &stage.Make("Stretcher", &owner.GetTransform());
        // The stretcher and props begin switched off, so whatever is active later was switched on
        // by the handler.
        picker.stretcher->SetActive(false);
        picker.handler->stretcher = picker.stretcher;
        for (int i = 0; i < kSlots; ++i)
        {
            core::GameObject& prop = stage.Make("Prop" + std::to_string(i), &owner.GetTransform());
            prop.SetActive(false);
            picker.props.push_back(&prop);
            picker.handler->animalPickByRobot.emplace_back(&prop);
        }
        stage.Frames(1);
        return picker;
    }

    // The props switched on, by index.
    std::vector<int> Shown() const
    {
        std::vector<int> shown;
        for (size_t i = 0; i < props.size(); ++i)
        {
            if (props[i]->IsActiveSelf())
            {
                shown.push_back(static_cast<int>(i));
            }
        }
        return shown;
    }

    // Held as the base type, so the same fixture serves both handlers.
    LevelPropPicker* handler = nullptr;
    core::GameObject* stretcher = nullptr;
    std::vector<core::GameObject*> props;
};

struct Case
{
    const char* name;
    Keys keys;
    int level;
    std::vector<int> animals;
    std::vector<int> patients;
};

TEST(LevelPropPickers, ShowTheStretcherAndTheLevelsEntry)
{
    // PreMode 1 takes the level from Clevels; the other modes here, and no mode at all, take it
    // from BikeCurrentLevel. In pre-mode, animals use the level less 10 (14 gives 4, 22 gives 12),
    // while patients use 7 as it is and 22 less 20. By bike level, animals use the level itself,
    // while patients use 12 less 10 and 23 or 40 less 20. An empty list means that no prop is
    // shown.
    const Case cases[] = {
        {"no keys stored", {}, 0, {0}, {}},
        {"pre-mode level 14", {1, 14, {}}, 14, {4}, {}},
        {"pre-mode level 7", {1, 7, 3}, 7, {}, {7}},
        {"pre-mode level 22", {1, 22, {}}, 22, {12}, {2}},
        {"bike level 23", {0, {}, 23}, 23, {23}, {3}},
        {"bike level 12", {2, 5, 12}, 12, {12}, {2}},
        {"bike level 5", {0, {}, 5}, 5, {5}, {}},
        // Beyond the designer's lists: the stretcher alone, nothing read outside them.
        {"bike level 40", {0, {}, 40}, 40, {}, {20}},
        {"negative level", {0, {}, -3}, -3, {}, {}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each handler gets its own stage, so neither sees the other's props or stored keys.
        PropsStage animalsStage;
        const Picker animals = Picker::Make<Animals_Handler>(animalsStage, row.keys);
        EXPECT_EQ(animals.handler->currentLevel, row.level);
        EXPECT_FALSE(animals.stretcher->IsActiveSelf());
        animals.handler->PickAnimals();
        EXPECT_TRUE(animals.stretcher->IsActiveSelf());
        EXPECT_EQ(animals.Shown(), row.animals);

        PropsStage patientsStage;
        const Picker patients = Picker::Make<Patients_Handler>(patientsStage, row.keys);
        patients.handler->PickAnimals();
        EXPECT_TRUE(patients.stretcher->IsActiveSelf());
        EXPECT_EQ(patients.Shown(), row.patients);
    }
}

TEST(LevelPropPickers, AChangedModeChangesOnlyTheRuleNotTheLevel)
{
    PropsStage stage;
    const Picker picker = Picker::Make<Patients_Handler>(stage, {0, 4, 13});
    EXPECT_EQ(picker.handler->currentLevel, 13);
    // The mode is read again at each pick, while the level was fixed at the start. Clevels holds
    // 4, so a level read again here would show up as 4 instead of 13.
    stage.engine.GetPrefs().SetInt("PreMode", 1);
    picker.handler->PickAnimals();
    // Level 13 under the pre-mode rule picks nothing; under the bike rule it would have picked entry 3.
    EXPECT_EQ(picker.handler->currentLevel, 13);
    EXPECT_TRUE(picker.Shown().empty());
}

TEST(LevelPropPickers, InstanceIsTheLastCreatedAndClearsWithIt)
{
    PropsStage stage;
    core::GameObject& first = stage.Make("First");
    auto* a = first.AddComponent<Animals_Handler>();
    core::GameObject& second = stage.Make("Second");
    auto* b = second.AddComponent<Animals_Handler>();
    stage.Frames(1);
    EXPECT_NE(a, b);
    EXPECT_EQ(Animals_Handler::instance, b);
    // The first handler is still alive, but the instance does not fall back to it: destroying the
    // latest one leaves it null.
    b->Destroy(second);
    stage.Frames(1);
    EXPECT_EQ(Animals_Handler::instance, nullptr);
}

} // namespace
} // namespace sf::props::test
