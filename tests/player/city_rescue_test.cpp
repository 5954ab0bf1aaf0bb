// The rescue props in "The City 1", played headless: on a level that offers a rescue the stretcher and the level's
// animal or patient wait hidden under a marker ring, and appear when the player's machine reaches it; which prop
// shows follows the level number in the preference store. A level without a rescue has no picker at all.

#include "city_game.h"

#include "engine/core/transform.h"
#include "level/env.h"
#include "props/level_prop_picker.h"
#include "scenes/city_world.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sf::player
{
namespace
{

TEST(CityRescue, TheLevelsThatOfferOneShowTheirPropWhenThePlayerReachesTheMarker)
{
    struct Row
    {
        int level;
        std::optional<int> storedLevel; // "BikeCurrentLevel"
        const char* rescue;
        const char* prop;
        std::optional<int> shown;
        int entries;
    };
    const Row rows[] = {
        {1, std::nullopt, "AnimalRescue", "Animal", 0, 20},
        {11, 5, "AnimalRescue", "Animal", 5, 20},
        {6, 13, "PatientRescue", "Patient", 3, 10},
        {16, std::nullopt, "PatientRescue", "Patient", std::nullopt, 10},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.level);
        Game game(row.level);
        if (row.storedLevel)
        {
            game.engine.GetPrefs().SetInt("BikeCurrentLevel", *row.storedLevel);
            ASSERT_TRUE(game.engine.LoadSceneNow(scenes::kTheCity1));
            game.Frames(2);
        }
        core::Scene& scene = game.engine.GetActiveScene();
        core::GameObject* rescue = scene.Find(row.rescue);
        ASSERT_NE(rescue, nullptr);
        core::GameObject* stretcher = scene.FindByPath(std::string(row.rescue) + "/Stretcher");
        core::GameObject* ring = scene.FindByPath(std::string(row.rescue) + "/RescueMarker");
        ASSERT_NE(stretcher, nullptr);
        ASSERT_NE(ring, nullptr);
        const auto shownProps = [&]
        {
            std::optional<int> shown;
            for (int i = 0; i < row.entries; ++i)
            {
                core::GameObject* prop = scene.FindByPath(std::string(row.rescue) + "/" + row.prop + std::to_string(i));
                EXPECT_NE(prop, nullptr) << i;
                if (prop != nullptr && prop->IsActiveSelf())
                {
                    EXPECT_FALSE(shown.has_value()) << "one prop at a time";
                    shown = i;
                }
            }
            return shown;
        };

        game.StartMission();
        game.Seconds(1.0f);
        EXPECT_FALSE(stretcher->IsActiveSelf()) << "nothing shows before the player comes";
        EXPECT_EQ(shownProps(), std::nullopt);
        EXPECT_TRUE(ring->IsActiveInHierarchy());

        game.Current()->GetTransform().SetPosition(rescue->GetTransform().GetPosition() + core::Vec3(0.0f, 0.3f, 0.0f));
        game.Seconds(0.5f);
        EXPECT_TRUE(stretcher->IsActiveSelf());
        EXPECT_EQ(shownProps(), row.shown);
        EXPECT_FALSE(ring->IsActiveSelf()) << "the marker goes once the rescue is made";
    }
}

TEST(CityRescue, WaitsInTheParkNearestTheLevelsStart)
{
    const scenes::CityLayout& layout = scenes::GetCityLayout();
    for (const int start : {0, 3})
    {
        SCOPED_TRACE(start);
        Game game(1, 0, start);
        const core::Vec3 from = level::CityStartPositions()[static_cast<size_t>(start)];
        const core::GameObject* rescue = game.engine.GetActiveScene().Find("AnimalRescue");
        ASSERT_NE(rescue, nullptr);
        const core::Vec3 at = rescue->GetTransform().GetPosition();
        const auto flat = [&from](const core::Vec3& p)
        { return glm::length(core::Vec3(p.x - from.x, 0.0f, p.z - from.z)); };
        for (const scenes::CityPark& park : layout.parks)
        {
            EXPECT_LE(flat(at), flat(park.centre) + 8.0f)
                << "a park nearer the start at " << park.centre.x << ", " << park.centre.z;
        }
    }
}

TEST(CityRescue, ALevelWithoutARescueHasNoStretcher)
{
    for (const int level : {0, 5, 12, 19})
    {
        SCOPED_TRACE(level);
        Game game(level);
        EXPECT_EQ(game.engine.GetActiveScene().FindObjectOfType<props::LevelPropPicker>(), nullptr);
        EXPECT_EQ(game.engine.GetActiveScene().Find("Stretcher"), nullptr);
    }
}

} // namespace
} // namespace sf::player
