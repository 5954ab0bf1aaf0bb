// The form recolouring scripts: the stored showroom choice picks the material set of head1's renderer.

#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "engine/render/mesh_renderer.h"
#include "player/form_material.h"

#include <gtest/gtest.h>

#include <optional>

namespace sf::player
{
namespace
{

using Set = std::vector<render::MaterialHandle>;

render::MaterialHandle Handle(uint32_t index)
{
    return render::MaterialHandle{index, 1};
}

template <typename Script> Set Dressed(std::optional<int> choice)
{
    core::Engine engine;
    if (choice)
    {
        engine.GetPrefs().SetInt("Robot", *choice);
    }
    core::GameObject& mesh = engine.CreateObject("head");
    auto* renderer = mesh.AddComponent<render::MeshRenderer>();
    const Set scene = {Handle(9)};
    renderer->SetSharedMaterials(scene);
    auto* script = engine.CreateObject("form").AddComponent<Script>();
    script->Yellow = {Handle(1), Handle(2)};
    script->Green = {Handle(3), Handle(4)};
    script->Red = {Handle(5), Handle(6)};
    script->head1 = &mesh;
    engine.RunFrame(1.0f / 60.0f);
    return renderer->GetSharedMaterials();
}

template <typename Script> void ExpectChoicesPickTheirSets()
{
    const struct
    {
        std::optional<int> choice;
        Set expected;
    } cases[] = {
        {std::nullopt, {Handle(1), Handle(2)}},
        {0, {Handle(1), Handle(2)}},
        {1, {Handle(3), Handle(4)}},
        {2, {Handle(5), Handle(6)}},
        {3, {Handle(9)}},
        {-1, {Handle(9)}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Dressed<Script>(c.choice), c.expected) << "choice " << c.choice.value_or(-99);
    }
}

TEST(FormMaterial, BikeMaterialWearsTheChosenSet)
{
    ExpectChoicesPickTheirSets<BikeMaterial>();
}
TEST(FormMaterial, SnakeMaterialWearsTheChosenSet)
{
    ExpectChoicesPickTheirSets<SnakeMaterial>();
}

} // namespace
} // namespace sf::player
