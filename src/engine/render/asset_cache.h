#pragma once
// AssetCache owns the render assets: meshes and textures (immutable once made, except for a whole-image texture
// update, and a mesh's vertices and indices freed once a backend has its own copy) and materials (mutable, shared by
// every renderer holding their handle). Handles read null after destroy;
// a full pool returns a null handle and logs "pool.full" once with the pool's name and size.
// The owner (the render system) outlives every handle user; backends read assets through it. Main thread only.

#include "engine/core/pool.h"
#include "engine/core/result.h"
#include "engine/render/handle.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sf::render
{

/// Pool sizes of the cache.
struct AssetCacheDesc
{
    uint32_t maxMeshes = 4096;
    uint32_t maxTextures = 1024;
    uint32_t maxMaterials = 8192;
};

/// How a texture is sampled.
struct TextureDesc
{
    bool smooth = true;  ///< Linear filtering with mip-maps; false for crisp pixel art.
    bool repeat = false; ///< Wrap (tiling) instead of clamping at the edges.
    /// Smooth textures only: false skips the mip-maps (made on the CPU at upload), for a large picture that is never
    /// drawn much smaller than it is (a map); it is then filtered linearly at its own size.
    bool mipmaps = true;
};

/// A texture as the cache stores it.
struct Texture
{
    Image image;
    TextureDesc desc;
    std::string name;
    uint64_t version = 0; ///< Bumped by UpdateTexture so backends re-upload.
};

/// A mesh as the cache stores it.
struct Mesh
{
    MeshData data;
    std::string name;
};

/// The asset pools. Non-copyable.
class AssetCache
{
  public:
    /// Empty pools of the given sizes.
    explicit AssetCache(const AssetCacheDesc& desc = {});
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    /// Stores a mesh; a non-empty name can later be found with FindMesh. Null when the pool is full.
    [[nodiscard]] MeshHandle CreateMesh(MeshData data, std::string_view name = {});
    /// The mesh, or nullptr for a null or stale handle.
    const Mesh* GetMesh(MeshHandle h) const { return m_meshes.Get(h); }
    /// The mesh last created under that name (null handle when none), so procedural meshes are built once.
    [[nodiscard]] MeshHandle FindMesh(std::string_view name) const;
    /// Frees the mesh; false for a stale handle.
    bool DestroyMesh(MeshHandle h);
    /// Frees the meshes' vertices and indices once a backend holds its own copies (GPU buffers): nothing else reads
    /// them. Their bounds, sub-meshes and chunks stay; stale handles are skipped. The freed pages go back to the
    /// system at once: the allocator would keep most of them, scattered between smaller blocks.
    void ReleaseMeshGeometry(std::span<const MeshHandle> meshes);

    /// Stores a texture; null when the pool is full or the image is invalid (logged as "render.bad-image").
    [[nodiscard]] TextureHandle CreateTexture(Image image, const TextureDesc& desc = {}, std::string_view name = {});
    /// The texture, or nullptr for a null or stale handle.
    const Texture* GetTexture(TextureHandle h) const { return m_textures.Get(h); }
    /// A texture read from an image file (PNG, JPEG, ...), named by its path; a path loaded before gives the same
    /// handle. NotFound or ParseError naming the file when it cannot be read; InvalidInput when the pool is full.
    [[nodiscard]] Result<TextureHandle> LoadTexture(std::string_view path, const TextureDesc& desc = {});
    /// Replaces the texture's pixels (any size); false for a stale handle or an invalid image.
    bool UpdateTexture(TextureHandle h, Image image);
    /// The texture last created under that name (null handle when none).
    [[nodiscard]] TextureHandle FindTexture(std::string_view name) const;
    /// Frees the texture; false for a stale handle.
    bool DestroyTexture(TextureHandle h);

    /// Stores a material; null when the pool is full.
    [[nodiscard]] MaterialHandle CreateMaterial(Material material);
    /// The material (mutable: every renderer sharing it sees the change), or nullptr for a stale handle.
    Material* GetMaterial(MaterialHandle h) { return m_materials.Get(h); }
    const Material* GetMaterial(MaterialHandle h) const { return m_materials.Get(h); }
    /// A new material with the same shader, blend and property values, named "<name> (Instance)";
    /// null when h is stale or the pool is full.
    [[nodiscard]] MaterialHandle CopyMaterial(MaterialHandle h);
    /// Frees the material; false for a stale handle. Renderers still holding it draw nothing for that slot.
    bool DestroyMaterial(MaterialHandle h);

    /// Live entries of each pool.
    uint32_t GetMeshCount() const { return m_meshes.Size(); }
    uint32_t GetTextureCount() const { return m_textures.Size(); }
    uint32_t GetMaterialCount() const { return m_materials.Size(); }

  private:
    core::Pool<Mesh, MeshTag> m_meshes;
    core::Pool<Texture, TextureTag> m_textures;
    core::Pool<Material, MaterialTag> m_materials;
    std::unordered_map<std::string, MeshHandle> m_meshNames;
    std::unordered_map<std::string, TextureHandle> m_textureNames;
};

} // namespace sf::render
