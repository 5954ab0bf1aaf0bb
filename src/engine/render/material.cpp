/*
 * Stores a material's properties as a flat list searched by name, which the constructor fills with
 * the defaults of the chosen shader. The setters all go through FindOrAdd, which keeps names
 * unique, and the getters through Find, returning a zero or null value when the name is missing or
 * holds another type. The blend and gloss queries are worked out from these properties at each
 * call.
 */
#include "engine/render/material.h"

namespace sf::render
{

Material::Material(ShaderKind shader, std::string_view name) : m_shader(shader), m_name(name)
{
    // Every property the shader reads exists from the start, so a script reading one before writing it gets the
    // shader's default rather than zero.
    switch (shader)
    {
    case ShaderKind::Standard:
        SetColor("_Color", core::Vec4(1.0f));
        SetTexture("_MainTex", {});
        SetColor("_MainTex_ST", core::Vec4(1.0f, 1.0f, 0.0f, 0.0f));
        // Equal to kGlossyFrom, and IsGlossy compares with >=, so an untouched Standard material
        // counts as glossy.
        SetFloat("_Glossiness", 0.3f);
        SetColor("_EmissionColor", core::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
        // Alpha is the tint's strength, so the red stays invisible until a script raises it.
        SetColor("_DamageColor", core::Vec4(1.0f, 0.0f, 0.0f, 0.0f));
        SetFloat("_BurnLevel", 0.0f);
        SetFloat("_Visibility", 1.0f);
        break;
    case ShaderKind::Unlit:
        SetColor("_Color", core::Vec4(1.0f));
        SetTexture("_MainTex", {});
        SetColor("_MainTex_ST", core::Vec4(1.0f, 1.0f, 0.0f, 0.0f));
        break;
    case ShaderKind::Sky:
        SetColor("_SkyTint", core::Vec4(0.22f, 0.45f, 0.85f, 1.0f));
        SetColor("_HorizonColor", core::Vec4(0.78f, 0.86f, 0.95f, 1.0f));
        SetColor("_GroundColor", core::Vec4(0.35f, 0.33f, 0.30f, 1.0f));
        SetColor("_SunColor", core::Vec4(1.0f, 0.95f, 0.8f, 1.0f));
        SetFloat("_SunSize", 0.04f);
        SetFloat("_Exposure", 1.0f);
        SetFloat("_Rotation", 0.0f);
        break;
    case ShaderKind::Particle:
        SetColor("_Color", core::Vec4(1.0f));
        SetTexture("_MainTex", {});
        m_blend = BlendMode::Alpha;
        break;
    }
}

BlendMode Material::GetEffectiveBlendMode() const
{
    // The shader test matters: GetFloat returns 0 for a missing property, so without it an Unlit
    // material, which has no _Visibility by default, would turn to Alpha. A Standard one at 0.5
    // becomes Alpha, while an Additive one stays Additive.
    if (m_blend == BlendMode::Opaque && m_shader == ShaderKind::Standard && GetFloat("_Visibility") < 1.0f)
    {
        return BlendMode::Alpha;
    }
    return m_blend;
}

bool Material::IsGlossy() const
{
    return m_shader == ShaderKind::Standard && GetFloat("_Glossiness") >= kGlossyFrom;
}

// The pointer leads into m_properties, so adding a property may invalidate it.
MaterialProperty* Material::Find(std::string_view name)
{
    for (MaterialProperty& p : m_properties)
    {
        if (p.name == name)
        {
            return &p;
        }
    }
    return nullptr;
}

const MaterialProperty* Material::Find(std::string_view name) const
{
    // The cast picks the non-const overload, without which this would call itself forever. That
    // overload changes nothing, so constness holds in practice.
    return const_cast<Material*>(this)->Find(name);
}

MaterialProperty& Material::FindOrAdd(std::string_view name, PropertyType type)
{
    if (MaterialProperty* p = Find(name))
    {
        // The last setter decides the type: after SetFloat on a colour's name, GetColor returns
        // zero for it.
        p->type = type;
        return *p;
    }
    m_properties.push_back({.name = std::string(name), .type = type, .value = core::Vec4(0.0f), .texture = {}});
    return m_properties.back();
}

void Material::SetFloat(std::string_view name, float value)
{
    FindOrAdd(name, PropertyType::Float).value = core::Vec4(value, 0.0f, 0.0f, 0.0f);
}

float Material::GetFloat(std::string_view name) const
{
    const MaterialProperty* p = Find(name);
    return (p != nullptr && p->type == PropertyType::Float) ? p->value.x : 0.0f;
}

void Material::SetColor(std::string_view name, const core::Vec4& color)
{
    FindOrAdd(name, PropertyType::Color).value = color;
}

core::Vec4 Material::GetColor(std::string_view name) const
{
    const MaterialProperty* p = Find(name);
    return (p != nullptr && p->type == PropertyType::Color) ? p->value : core::Vec4(0.0f);
}

void Material::SetTexture(std::string_view name, TextureHandle texture)
{
    FindOrAdd(name, PropertyType::Texture).texture = texture;
}

TextureHandle Material::GetTexture(std::string_view name) const
{
    const MaterialProperty* p = Find(name);
    return (p != nullptr && p->type == PropertyType::Texture) ? p->texture : TextureHandle{};
}

bool Material::HasProperty(std::string_view name) const
{
    // A texture property holding a null handle still counts, such as the initial _MainTex.
    return Find(name) != nullptr;
}

} // namespace sf::render
