#pragma once
// Materials: a shader kind, a blend mode and named properties (colours, floats, textures) that the shader reads,
// e.g. "_Color", "_DamageColor", "_BurnLevel", "_Visibility" on lit surfaces and "_Rotation" (degrees) on the sky.
// Materials live in the AssetCache and renderers hold them by MaterialHandle, so one material is shared by every
// renderer that uses it until a script takes its own copy (AssetCache::CopyMaterial). Main thread only.

#include "engine/core/math.h"
#include "engine/render/handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace sf::render
{

/// The program a material is drawn with.
enum class ShaderKind
{
    Standard, ///< Lit by the scene's lights: _Color, _MainTex (tiled by _MainTex_ST: scale xy, offset zw),
              ///< _Glossiness, _EmissionColor, _DamageColor (rgb tint, alpha = strength), _BurnLevel
              ///< (0 intact .. 1 charred), _Visibility (1 opaque .. 0 gone), _EmissionMask (1: the alpha
              ///< says where _EmissionColor shines, e.g. lit windows in a wall, and the surface is opaque).
    Unlit,    ///< _Color × _MainTex (tiled by _MainTex_ST), no lighting (markers, glowing parts).
    Sky,      ///< Procedural gradient sky: _SkyTint (top), _HorizonColor, _GroundColor, _SunColor, _SunSize,
              ///< _Exposure, _Rotation (degrees about Y).
    Particle, ///< Soft round billboards: _Color × _MainTex (white disc when no texture).
};

/// The least _Glossiness that shows a highlight (Material::IsGlossy).
inline constexpr float kGlossyFrom = 0.3f;

/// How a material's pixels combine with what is behind them.
enum class BlendMode
{
    Opaque,   ///< Writes depth, no blending (a Standard material with _Visibility < 1 is drawn as Alpha).
    Alpha,    ///< Classic transparency, drawn back to front after opaque objects.
    Additive, ///< Adds light (fire, sparks), drawn after opaque objects without depth writes.
};

/// The kind of value a property holds.
enum class PropertyType
{
    Float,
    Color,
    Texture,
};

/// One named property.
struct MaterialProperty
{
    std::string name;
    PropertyType type = PropertyType::Float;
    core::Vec4 value{0.0f}; ///< Float in x, colour in rgba.
    TextureHandle texture;
};

/// A set of shader properties. Copying the object copies the values (AssetCache::CopyMaterial gives a new one).
class Material
{
  public:
    /// A material of that shader with the shader's default properties (see ShaderKind).
    explicit Material(ShaderKind shader = ShaderKind::Standard, std::string_view name = "Material");

    /// The program and the name (for logs; copies are named "<name> (Instance)").
    ShaderKind GetShader() const { return m_shader; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = std::string(name); }

    /// How the material combines with what is behind it.
    BlendMode GetBlendMode() const { return m_blend; }
    void SetBlendMode(BlendMode blend) { m_blend = blend; }
    /// The blend the backend uses: Opaque becomes Alpha for a Standard material that is fading (_Visibility < 1).
    BlendMode GetEffectiveBlendMode() const;

    /// Sets a float property, adding it when missing.
    void SetFloat(std::string_view name, float value);
    /// The float property; 0 when missing or not a float.
    float GetFloat(std::string_view name) const;
    /// Sets a colour property, adding it when missing.
    void SetColor(std::string_view name, const core::Vec4& color);
    /// The colour property; transparent black when missing or not a colour.
    core::Vec4 GetColor(std::string_view name) const;
    /// Sets a texture property, adding it when missing (a null handle means "white").
    void SetTexture(std::string_view name, TextureHandle texture);
    /// The texture property; null when missing.
    TextureHandle GetTexture(std::string_view name) const;
    /// True when a property of that name exists (of any type).
    bool HasProperty(std::string_view name) const;

    /// True for a Standard material whose _Glossiness is at least kGlossyFrom: only those are drawn with a
    /// highlight. Below it the highlight is too broad and faint to tell from the diffuse light.
    bool IsGlossy() const;

    /// Shorthands for "_Color".
    core::Vec4 GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const core::Vec4& color) { SetColor("_Color", color); }

    /// All properties in the order they were added.
    const std::vector<MaterialProperty>& GetProperties() const { return m_properties; }

  private:
    MaterialProperty* Find(std::string_view name);
    const MaterialProperty* Find(std::string_view name) const;
    MaterialProperty& FindOrAdd(std::string_view name, PropertyType type);

    ShaderKind m_shader;
    BlendMode m_blend = BlendMode::Opaque;
    std::string m_name;
    std::vector<MaterialProperty> m_properties;
};

} // namespace sf::render
