/*
 * Stores meshes, textures and materials in pools of fixed size and finds meshes and textures again
 * by name. The name maps hold only handles and are not cleaned on destroy, so each lookup checks
 * its handle against the pool. LoadTexture builds on that lookup to read a file once while its
 * texture lives. The release calls free the bulky data in memory but leave the entry and its
 * handle valid.
 */
#include "engine/render/asset_cache.h"

#include "engine/core/freed_memory.h"
#include "engine/core/log.h"

namespace sf::render
{
namespace
{

/// A mesh wider than two cells of this many metres (a district merged into one) is culled and sorted cell by cell.
constexpr float kMeshCellMetres = 40.0f;

} // namespace
namespace
{

// The maps are keyed by std::string, so the view is copied for the lookup. A missing name gives a
// null handle.
template <typename Map, typename H> H FindName(const Map& names, std::string_view name)
{
    const auto it = names.find(std::string(name));
    return it == names.end() ? H{} : it->second;
}

} // namespace

AssetCache::AssetCache(const AssetCacheDesc& desc)
    : m_meshes(desc.maxMeshes, "render meshes"), m_textures(desc.maxTextures, "render textures"),
      m_materials(desc.maxMaterials, "render materials")
{
}

MeshHandle AssetCache::CreateMesh(MeshData data, std::string_view name)
{
    data.SplitIntoCells(kMeshCellMetres);
    const MeshHandle h = m_meshes.Create(Mesh{.data = std::move(data), .name = std::string(name)});
    // A reused name points to the newest mesh, while the older one lives on under its handle. A
    // failed creation leaves the name as it was.
    if (!h.IsNull() && !name.empty())
    {
        m_meshNames[std::string(name)] = h;
    }
    return h;
}

// Once the newest mesh of a name is destroyed this returns null, even if an older one of that name
// still lives.
MeshHandle AssetCache::FindMesh(std::string_view name) const
{
    const MeshHandle h = FindName<decltype(m_meshNames), MeshHandle>(m_meshNames, name);
    return m_meshes.IsValid(h) ? h : MeshHandle{};
}

bool AssetCache::DestroyMesh(MeshHandle h)
{
    return m_meshes.Destroy(h);
}

void AssetCache::ReleaseMeshGeometry(std::span<const MeshHandle> meshes)
{
    bool released = false;
    for (const MeshHandle h : meshes)
    {
        if (Mesh* mesh = m_meshes.Get(h))
        {
            mesh->data.ReleaseGeometry();
            released = true;
        }
    }
    // Memory is handed back once for the whole batch, and not at all when every handle was stale.
    if (released)
    {
        core::ReturnFreedMemory();
    }
}

TextureHandle AssetCache::CreateTexture(Image image, const TextureDesc& desc, std::string_view name)
{
    if (!image.IsValid())
    {
        Log(LogLevel::Error, "render.bad-image", "texture '{}' has no pixels ({}x{}): pass a filled image", name,
            image.width, image.height);
        return {};
    }
    // The version starts at 1, so the first UpdateTexture makes it 2.
    const TextureHandle h =
        m_textures.Create(Texture{.image = std::move(image), .desc = desc, .name = std::string(name), .version = 1});
    if (!h.IsNull() && !name.empty())
    {
        m_textureNames[std::string(name)] = h;
    }
    return h;
}

Result<TextureHandle> AssetCache::LoadTexture(std::string_view path, const TextureDesc& desc)
{
    // A known path returns before the file is read, and desc is then ignored: the texture keeps
    // the settings it was first made with.
    if (const TextureHandle known = FindTexture(path); !known.IsNull())
    {
        return known;
    }
    Result<Image> image = LoadImageFile(path);
    if (!image)
    {
        Log(LogLevel::Error, "render.texture-load", "{}", image.GetError().message);
        return image.GetError();
    }
    const TextureHandle h = CreateTexture(std::move(image.Value()), desc, path);
    if (h.IsNull())
    {
        return Error{ErrorCode::InvalidInput, fmt::format("no room for texture {}: the texture pool is full", path)};
    }
    return h;
}

// The handle, name and sampling settings stay, so materials that hold the handle need no change. A
// refused image leaves the old pixels and version in place.
bool AssetCache::UpdateTexture(TextureHandle h, Image image)
{
    Texture* texture = m_textures.Get(h);
    if (texture == nullptr || !image.IsValid())
    {
        return false;
    }
    texture->image = std::move(image);
    ++texture->version;
    return true;
}

// The size and the version stay as they are; raising the version would ask backends to upload
// pixels that are gone.
void AssetCache::ReleaseTexturePixels(std::span<const TextureHandle> textures)
{
    bool released = false;
    for (const TextureHandle h : textures)
    {
        if (Texture* texture = m_textures.Get(h))
        {
            // Swapped with an empty vector: clearing would keep the memory.
            std::vector<uint8_t>().swap(texture->image.pixels);
            released = true;
        }
    }
    if (released)
    {
        core::ReturnFreedMemory();
    }
}

TextureHandle AssetCache::FindTexture(std::string_view name) const
{
    const TextureHandle h = FindName<decltype(m_textureNames), TextureHandle>(m_textureNames, name);
    return m_textures.IsValid(h) ? h : TextureHandle{};
}

bool AssetCache::DestroyTexture(TextureHandle h)
{
    return m_textures.Destroy(h);
}

MaterialHandle AssetCache::CreateMaterial(Material material)
{
    return m_materials.Create(std::move(material));
}

// The copy is independent, so later changes to either material do not reach the other. Copying a
// copy appends the suffix again: "Red (Instance) (Instance)".
MaterialHandle AssetCache::CopyMaterial(MaterialHandle h)
{
    const Material* source = m_materials.Get(h);
    if (source == nullptr)
    {
        return {};
    }
    Material copy = *source;
    copy.SetName(source->GetName() + " (Instance)");
    return CreateMaterial(std::move(copy));
}

bool AssetCache::DestroyMaterial(MaterialHandle h)
{
    return m_materials.Destroy(h);
}

} // namespace sf::render
