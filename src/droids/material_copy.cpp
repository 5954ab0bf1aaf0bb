/*
 * Gives all mesh renderers below a root one private material copy and animates the damage colour
 * on it. Take makes the copy and hands it out, Get looks it up afresh through the asset cache, and
 * Release destroys it. DamageFlash goes through Get on each frame, so it stops once the copy is
 * gone.
 */
#include "droids/material_copy.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/render/asset_cache.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace Boltforge::Utils
{
namespace
{
sf::render::AssetCache* AssetsOf(sf::core::Engine* engine)
{
    auto* system = engine != nullptr ? engine->GetSubsystem<sf::render::RenderSystem>() : nullptr;
    return system != nullptr ? &system->GetAssets() : nullptr;
}
} // namespace

MaterialCopy::~MaterialCopy()
{
    Release();
}

void MaterialCopy::Take(sf::core::GameObject& root, bool includeInactive, sf::render::MaterialHandle source)
{
    // Must come before m_engine changes, because the old copy is destroyed through the engine it
    // came from.
    Release();
    m_engine = &root.GetEngine();
    sf::render::AssetCache* assets = AssetsOf(m_engine);
    const auto renderers = root.GetComponentsInChildren<sf::render::MeshRenderer>(includeInactive);
    if (assets == nullptr || (renderers.empty() && !source))
    {
        return;
    }
    // Calling front is allowed here: an empty list gets past the check above only with a source.
    m_handle = assets->CopyMaterial(source ? source : renderers.front()->GetSharedMaterialHandle());
    for (sf::render::MeshRenderer* renderer : renderers)
    {
        renderer->SetSharedMaterial(m_handle);
    }
}

sf::render::Material* MaterialCopy::Get() const
{
    sf::render::AssetCache* assets = AssetsOf(m_engine);
    return assets != nullptr && m_handle ? assets->GetMaterial(m_handle) : nullptr;
}

void MaterialCopy::Release()
{
    if (sf::render::AssetCache* assets = AssetsOf(m_engine); assets != nullptr && m_handle)
    {
        (void)assets->DestroyMaterial(m_handle);
    }
    // Cleared in every case, so a second Release does nothing.
    m_handle = {};
}

// Both references are used again after each suspension, so owner and material must outlive the
// sequence.
sf::core::Sequence DamageFlash(const sf::core::Script& owner, const MaterialCopy& material, float rate)
{
    constexpr std::string_view kDamageColor = "_DamageColor";
    if (material.Get() == nullptr)
    {
        co_return;
    }
    // Starting from the present alpha lets a flash that replaces an interrupted one carry on
    // without a jump. At rate 10 a full rise takes about 0.1 seconds and the fall 0.2.
    sf::core::Vec4 colour = material.Get()->GetColor(kDamageColor);
    while (colour.w < 1.0f && material.Get() != nullptr)
    {
        colour.w += rate * owner.Time().deltaTime;
        material.Get()->SetColor(kDamageColor, colour);
        co_await sf::core::next_frame();
    }
    co_await sf::core::next_frame();
    while (colour.w > 0.0f && material.Get() != nullptr)
    {
        colour.w -= 0.5f * rate * owner.Time().deltaTime;
        material.Get()->SetColor(kDamageColor, colour);
        co_await sf::core::next_frame();
    }
}

} // namespace Boltforge::Utils
