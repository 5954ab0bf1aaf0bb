/*
 * Checks materials and the cache that stores meshes, textures and materials and hands out handles
 * to them. A handle is a small value with a slot index and a generation: copies of it reach the
 * same asset, and once the asset is destroyed the old generation no longer matches. Failures come
 * back as null handles or false, and some are also counted through captured log events.
 */
#include "engine/render/asset_cache.h"
#include "engine/render/mesh_builder.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <array>

namespace sf::render
{
namespace
{

using core::Vec4;

TEST(Material, SharedHandleSeesEveryChangeUntilCopied)
{
    AssetCache cache;
    const MaterialHandle shared = cache.CreateMaterial(Material(ShaderKind::Standard, "Droid"));
    // Two renderers holding the same handle.
    const MaterialHandle rendererA = shared;
    const MaterialHandle rendererB = shared;
    cache.GetMaterial(rendererA)->SetColor("_DamageColor", Vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(cache.GetMaterial(rendererB)->GetColor("_DamageColor"), Vec4(1, 0, 0, 0.5f));

    // Copied after the colour was set, so the copy must carry that value over. From here on the
    // two are separate: the burn level written to the copy leaves the shared material at 0.
    const MaterialHandle own = cache.CopyMaterial(rendererA);
    ASSERT_TRUE(cache.GetMaterial(own) != nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(cache.GetMaterial(own)->GetName(), "Droid (Instance)");
    EXPECT_EQ(cache.GetMaterial(own)->GetColor("_DamageColor"), Vec4(1, 0, 0, 0.5f));

    cache.GetMaterial(own)->SetFloat("_BurnLevel", 0.75f);
    EXPECT_FLOAT_EQ(cache.GetMaterial(own)->GetFloat("_BurnLevel"), 0.75f);
    EXPECT_FLOAT_EQ(cache.GetMaterial(shared)->GetFloat("_BurnLevel"), 0.0f);
}

TEST(Material, ShadersStartWithTheirPropertiesAndTypedReadsDefault)
{
    const Material standard(ShaderKind::Standard);
    EXPECT_EQ(standard.GetMainColor(), Vec4(1.0f));
    EXPECT_FLOAT_EQ(standard.GetFloat("_Visibility"), 1.0f);
    EXPECT_TRUE(standard.HasProperty("_DamageColor"));
    EXPECT_FLOAT_EQ(Material(ShaderKind::Sky).GetFloat("_Rotation"), 0.0f);
    // A missing float also reads as 0, so only this check shows that the property really exists.
    EXPECT_TRUE(Material(ShaderKind::Sky).HasProperty("_Rotation"));
    // A colour read as a float (and a missing name) gives the neutral value rather than garbage.
    EXPECT_FLOAT_EQ(standard.GetFloat("_Color"), 0.0f);
    EXPECT_EQ(standard.GetColor("_Missing"), Vec4(0.0f));
}

TEST(Material, FadingStandardMaterialIsDrawnBlended)
{
    Material m(ShaderKind::Standard);
    EXPECT_EQ(m.GetEffectiveBlendMode(), BlendMode::Opaque);
    // Any blending here comes from the visibility alone, since the material's own mode is still
    // opaque. Once a mode is set explicitly it wins, although the visibility is still 0.4.
    m.SetFloat("_Visibility", 0.4f);
    EXPECT_EQ(m.GetEffectiveBlendMode(), BlendMode::Alpha);
    m.SetBlendMode(BlendMode::Additive);
    EXPECT_EQ(m.GetEffectiveBlendMode(), BlendMode::Additive);
}

TEST(AssetCache, HandlesReadNullAfterDestroyAndSlotsAreReused)
{
    AssetCache cache;
    const MeshHandle box = cache.CreateMesh(MakeBox(), "box");
    ASSERT_TRUE(cache.GetMesh(box) != nullptr);
    EXPECT_EQ(cache.FindMesh("box"), box);
    EXPECT_TRUE(cache.DestroyMesh(box));
    EXPECT_EQ(cache.GetMesh(box), nullptr);
    EXPECT_TRUE(cache.FindMesh("box").IsNull());
    EXPECT_FALSE(cache.DestroyMesh(box)) << "a second destroy of a stale handle must do nothing";

    const MeshHandle again = cache.CreateMesh(MakeSphere());
    // Same index but another generation: this difference alone keeps the old handle from reaching
    // the sphere.
    EXPECT_EQ(again.index1, box.index1) << "slot reused";
    EXPECT_NE(again.generation, box.generation);
    EXPECT_EQ(cache.GetMesh(box), nullptr) << "old handle must not see the new mesh";
    EXPECT_EQ(cache.GetMeshCount(), 1u);

    // The stale handle comes first and names the same slot as the live one, so it has to be
    // skipped without ending the call. The triangle count must outlive the released geometry.
    const std::array handles{box, again};
    cache.ReleaseMeshGeometry(handles);
    EXPECT_FALSE(cache.GetMesh(again)->data.HasGeometry()) << "a stale handle among them changes nothing else";
    EXPECT_EQ(cache.GetMesh(again)->data.GetTriangleCount(), MakeSphere().GetTriangleCount());
}

TEST(AssetCache, FullPoolGivesNullHandleAndLogs)
{
    test::LogCapture log;
    AssetCache cache({.maxMeshes = 1, .maxTextures = 1, .maxMaterials = 1});
    EXPECT_FALSE(cache.CreateMaterial(Material()).IsNull());
    // The first material still fills the only slot although its handle was not kept: dropping a
    // handle frees nothing.
    EXPECT_TRUE(cache.CreateMaterial(Material()).IsNull());
    EXPECT_FALSE(cache.CreateTexture(Image::Solid(2, 2, Vec4(1))).IsNull());
    EXPECT_TRUE(cache.CreateTexture(Image::Solid(2, 2, Vec4(1))).IsNull());
    // One event for the refused material and one for the refused texture.
    EXPECT_EQ(log.Count("pool.full"), 2);
}

TEST(AssetCache, TextureUpdateBumpsVersionAndRejectsEmptyImages)
{
    test::LogCapture log;
    AssetCache cache;
    EXPECT_TRUE(cache.CreateTexture(Image{}, {}, "empty").IsNull());
    EXPECT_EQ(log.Count("render.bad-image"), 1);
    const TextureHandle t = cache.CreateTexture(Image::Solid(4, 4, Vec4(1)), {}, "white");
    // Copied out before the update, because the texture behind the handle is changed in place. The
    // new image may have another size, and the handle and name stay valid.
    const uint64_t before = cache.GetTexture(t)->version;
    EXPECT_TRUE(cache.UpdateTexture(t, Image::Solid(8, 2, Vec4(0, 0, 0, 1))));
    EXPECT_GT(cache.GetTexture(t)->version, before);
    EXPECT_EQ(cache.GetTexture(t)->image.width, 8);
    EXPECT_FALSE(cache.UpdateTexture(t, Image{}));
    EXPECT_EQ(cache.FindTexture("white"), t);
}

} // namespace
} // namespace sf::render
