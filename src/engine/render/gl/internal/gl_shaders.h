#pragma once
// GLSL 3.30 core sources of the backend's programs. The shaders declare their attribute locations with
// layout qualifiers matching AttributeLocation, so the vertex layouts in gl_backend.cpp can rely on them.

#include <string>

namespace sf::render::gl::detail
{

/// Attribute locations shared by every program.
enum AttributeLocation : unsigned
{
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrUv = 2,
    kAttrColor = 3,
    kAttrInstanceA = 4,    ///< Particles: position (xyz) and size (w).
    kAttrInstanceB = 5,    ///< Particles: colour.
    kAttrInstanceC = 6,    ///< Particles: rotation in degrees (x).
    kAttrModel = 7,        ///< Surfaces and shadow casters: model matrix per instance (4 columns, 7..10).
    kAttrNormalMatrix = 11 ///< Surfaces: normal matrix per instance (3 columns, 11..13).
};

/// Which surface shader variant to build: Standard (lit) or Unlit, how many lights, whether the first light casts
/// the shadow, whether the burn effect is on, which per-pixel terms the surface needs at all, and whether the alpha
/// masks the emission.
struct SurfaceFeatures
{
    bool lit = true;
    int lights = 0;
    bool shadow = false;
    bool softShadow = false; ///< Four shadow comparisons a pixel instead of one.
    bool burn = false;
    bool glossy = false;       ///< A highlight from the first light (Material::IsGlossy).
    bool textured = false;     ///< Reads _MainTex; without a texture the colour alone.
    bool fog = false;          ///< The scene's fog.
    bool emissionMask = false; ///< The alpha masks the emission; the surface is opaque.
};

enum class ShaderStage
{
    Vertex,
    Fragment
};

/// GLSL source of one stage of a surface shader variant.
std::string SurfaceSource(ShaderStage stage, const SurfaceFeatures& features);

extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUiFlatFragment;

} // namespace sf::render::gl::detail
