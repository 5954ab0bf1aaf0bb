/*
 * Replaces the material list of one renderer with the set picked by a stored preference, through
 * one routine shared by two scripts.
 */
#include "player/form_material.h"

#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "engine/render/mesh_renderer.h"
#include "state/level_index.h"

namespace sf::player
{

void FormMaterialSets::Apply(core::GameObject& self) const
{
    const int choice = self.GetEngine().GetPrefs().GetInt(state::kKeyRobot);
    const std::vector<render::MaterialHandle>* sets[] = {&Yellow, &Green, &Red};
    // The range test has to come before `sets` is indexed: it holds three entries, so -1 or 3
    // would read outside it.
    if (choice < 0 || choice >= 3 || !head1)
    {
        return;
    }
    if (auto* renderer = head1->GetComponent<render::MeshRenderer>())
    {
        renderer->SetSharedMaterials(*sets[choice]);
    }
}

SF_DEFINE_CLASS(BikeMaterial)

void BikeMaterial::Describe(Builder& c)
{
    c.Field<core::Ref<core::GameObject>>("head1", &BikeMaterial::head1);
}

SF_DEFINE_CLASS(SnakeMaterial)

void SnakeMaterial::Describe(Builder& c)
{
    c.Field<core::Ref<core::GameObject>>("head1", &SnakeMaterial::head1);
}

} // namespace sf::player
