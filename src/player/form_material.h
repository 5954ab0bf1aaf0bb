#pragma once
// BikeMaterial and SnakeMaterial: recolour a form as the variant chosen in the showroom (preference key "Robot":
// 0 Yellow, 1 Green, 2 Red; a missing key reads 0, other values leave the scene's look). At start each replaces
// the whole material list of the renderer on `head1`: a plain mesh for BikeMaterial, a skinned one for
// SnakeMaterial. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/render/handle.h"

#include <vector>

namespace sf::player
{

/// The three material sets of a form and the object whose renderer wears them.
struct FormMaterialSets
{
    std::vector<render::MaterialHandle> Yellow; ///< Set for choice 0.
    std::vector<render::MaterialHandle> Green;  ///< Set for choice 1.
    std::vector<render::MaterialHandle> Red;    ///< Set for choice 2.
    core::Ref<core::GameObject> head1;          ///< The object whose renderer is recoloured.

    /// Gives head1's renderer the set of the stored choice (no change for an unknown choice or no renderer).
    void Apply(core::GameObject& self) const;
};

/// Recolours a plain mesh.
class BikeMaterial final : public core::Script, public FormMaterialSets
{
    SF_CLASS(BikeMaterial, core::Script)

  protected:
    void Start() override { Apply(GetGameObject()); }
};

/// Recolours a skinned (animated) mesh.
class SnakeMaterial final : public core::Script, public FormMaterialSets
{
    SF_CLASS(SnakeMaterial, core::Script)

  protected:
    void Start() override { Apply(GetGameObject()); }
};

} // namespace sf::player
