#include "engine/render/asset_cache.h"

#include "engine/core/log.h"

namespace sf::render
{
namespace
{

template <typename H>
H Checked(H h, std::string_view pool, uint32_t capacity)
{
    if (h.IsNull())
    {
        Log(LogLevel::Error, "render.pool-full",
            "the {} pool is full ({} entries): raise AssetCacheDesc or destroy unused assets", pool, capacity);
    }
    return h;
}

template <typename Map, typename H>
H FindName(const Map& names, std::string_view name)
{
    const auto it = names.find(std::string(name));
    return it == names.end() ? H{} : it->second;
}

}  // namespace

AssetCache::AssetCache(const AssetCacheDesc& desc)
    : m_meshes(desc.maxMeshes), m_textures(desc.maxTextures), m_materials(desc.maxMaterials)
{
}

MeshHandle AssetCache::CreateMesh(MeshData data, std::string_view name)
{
    const MeshHandle h =
        Checked(m_meshes.Create({.data = std::move(data), .name = std::string(name)}), "mesh", m_meshes.Capacity());
    if (!h.IsNull() && !name.empty())
    {
        m_meshNames[std::string(name)] = h;
    }
    return h;
}

MeshHandle AssetCache::FindMesh(std::string_view name) const
{
    const MeshHandle h = FindName<decltype(m_meshNames), MeshHandle>(m_meshNames, name);
    return m_meshes.IsValid(h) ? h : MeshHandle{};
}

bool AssetCache::DestroyMesh(MeshHandle h)
{
    return m_meshes.Destroy(h);
}

TextureHandle AssetCache::CreateTexture(Image image, const TextureDesc& desc, std::string_view name)
{
    if (!image.IsValid())
    {
        Log(LogLevel::Error, "render.bad-image", "texture '{}' has no pixels ({}x{}): pass a filled image", name,
            image.width, image.height);
        return {};
    }
    const TextureHandle h = Checked(
        m_textures.Create({.image = std::move(image), .desc = desc, .name = std::string(name), .version = 1}),
        "texture", m_textures.Capacity());
    if (!h.IsNull() && !name.empty())
    {
        m_textureNames[std::string(name)] = h;
    }
    return h;
}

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
    return Checked(m_materials.Create(std::move(material)), "material", m_materials.Capacity());
}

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

}  // namespace sf::render
