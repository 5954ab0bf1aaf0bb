/*
 * Holds the GLSL for surfaces, the shadow map, the sky, particles, lines and the UI. Surface
 * shaders are put together at run time: SurfaceSource writes a block of defines in front of a
 * shared body, whose #if lines then drop what a variant does not need. The other shaders are
 * complete constants, ready to compile. Attribute locations are fixed in the text, so the vertex
 * layouts bound for drawing must agree with them, and uniforms are found by the names spelled
 * here; renaming one means changing the code that sets it.
 */
#include "engine/render/gl/internal/gl_shaders.h"

#include <string>

namespace sf::render::gl::detail
{

// Fog and the light loop are shared by the surface and particle programs through this prefix.
#define SF_GLSL_VERSION "#version 330 core\n"

// Linear fog by distance from the camera. With a start of 20 and an end of 70, y is 1 / 50 = 0.02,
// so a point 45 away gets (45 - 20) * 0.02 = 0.5, half its own colour and half fog. Passing the
// reciprocal spares a division per pixel. The macro carries no #version, so it has to follow that
// line.
#define SF_GLSL_FOG                                                                                                    \
    "uniform vec4 uFog;\n" /* x start, y 1 / (end - start), z enabled */                                               \
    "uniform vec3 uFogColor;\n"                                                                                        \
    "vec3 ApplyFog(vec3 c, float dist) {\n"                                                                            \
    "    if (uFog.z < 0.5) return c;\n"                                                                                \
    "    return mix(c, uFogColor, clamp((dist - uFog.x) * uFog.y, 0.0, 1.0));\n"                                       \
    "}\n"

namespace
{

const char* const kSurfaceVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 7) in mat4 aModel;         // per instance
layout(location = 11) in mat3 aNormalMatrix; // per instance
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 _MainTex_ST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#if SF_SHADOW
out vec3 vShadow; // the shadow map's texture coordinates and depth (the light's projection is orthographic)
#endif
void main()
{
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(aNormalMatrix * aNormal);
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
#if SF_SHADOW
    // A small push along the normal keeps lit faces from shadowing themselves.
    vShadow = (uLightViewProjection * vec4(world.xyz + vNormal * 0.04, 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Variants are compiled per light count and feature rather than branching on uniforms: a software rasteriser runs
// both sides of a branch for every pixel, so a uniform loop bound or an unused feature still costs its full price.
const char* const kSurfaceFragmentBody = SF_GLSL_FOG R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
#if SF_SHADOW
in vec3 vShadow;
#endif
out vec4 oColor;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform vec4 _EmissionColor;
uniform vec4 _DamageColor;
uniform float _BurnLevel;
uniform float _Visibility;

#if SF_LIGHTS > 0
uniform vec4 uLightPosition[SF_LIGHTS];  // xyz towards a directional light (w 0) or a point light's position (w 1)
uniform vec4 uLightColor[SF_LIGHTS];     // rgb colour x intensity, a range
#endif
uniform float uShadowStrength;           // the shadow falls from the first light
uniform sampler2DShadow uShadowMap;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;

#if SF_BURN
float Hash(vec3 p)
{
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float Noise(vec3 x)
{
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
#endif

#if SF_SHADOW
float Shadow()
{
    vec3 p = vShadow;
    // Beside the map the border (the far plane) reads lit; beyond its far plane nothing is in shadow either.
    float z = p.z < 1.0 ? p.z - 0.0015 : 0.0;
#if SF_SOFT_SHADOW
    // Four bilinear comparisons half a texel apart: a 3 x 3 texel percentage-closer filter.
    vec2 texel = 0.75 / vec2(textureSize(uShadowMap, 0));
    float lit = (texture(uShadowMap, vec3(p.xy + vec2(-texel.x, -texel.y), z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(texel.x, -texel.y), z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(-texel.x, texel.y), z)) +
                 texture(uShadowMap, vec3(p.xy + vec2(texel.x, texel.y), z))) * 0.25;
#else
    // One bilinear comparison: a 2 x 2 texel filter.
    float lit = texture(uShadowMap, vec3(p.xy, z));
#endif
    return mix(1.0, lit, uShadowStrength);
}
#endif

void main()
{
#if SF_TEXTURED
    vec4 albedo = _Color * texture(_MainTex, vUv) * vColor;
#else
    vec4 albedo = _Color * vColor;
#endif
    vec3 emission = _EmissionColor.rgb;
#if SF_EMISSION_MASK
    // The alpha says where the surface glows (lit windows in a wall), not how much shows through: it is opaque.
    emission *= albedo.a;
    albedo.a = 1.0;
#endif
    // Damage flash: the colour blends over the surface by its alpha and glows a little.
    albedo.rgb = mix(albedo.rgb, _DamageColor.rgb, clamp(_DamageColor.a, 0.0, 1.0));
    emission += _DamageColor.rgb * clamp(_DamageColor.a, 0.0, 1.0) * 0.35;
#if SF_BURN
    // Burning: patchy charring with glowing edges while the burn is under way.
    float burnNoise = Noise(vWorld * 2.5) * 0.65 + Noise(vWorld * 7.0) * 0.35;
    float charred = smoothstep(burnNoise - 0.15, burnNoise + 0.15, _BurnLevel * 1.3 - 0.15);
    albedo.rgb = mix(albedo.rgb, vec3(0.045, 0.04, 0.035), charred);
    float edge = charred * (1.0 - charred) * 4.0 * (1.0 - _BurnLevel);
    emission += vec3(1.0, 0.38, 0.06) * edge * 1.5;
#endif
    float alpha = albedo.a * clamp(_Visibility, 0.0, 1.0);

#if SF_LIT
    vec3 n = normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0);
    // Sky above, ground below: a cheap hemisphere ambient.
    vec3 light = uAmbient * (0.8 + 0.2 * n.y);
#if SF_GLOSSY
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 specular = vec3(0.0);
    float shininess = exp2(10.0 * _Glossiness + 1.0);
#endif
#if SF_LIGHTS > 0
    for (int i = 0; i < SF_LIGHTS; ++i)
    {
        // One formula for both kinds: a directional light has w 0, so no distance and no falloff.
        vec3 d = uLightPosition[i].xyz - vWorld * uLightPosition[i].w;
        float dist2 = dot(d, d);
        vec3 l = d * inversesqrt(max(dist2, 1e-8));
        float k = clamp(1.0 - (dist2 * uLightPosition[i].w) / (uLightColor[i].a * uLightColor[i].a), 0.0, 1.0);
        float attenuation = k * k;
#if SF_SHADOW
        if (i == 0) attenuation *= Shadow();
#endif
        float ndl = max(dot(n, l), 0.0);
        light += uLightColor[i].rgb * ndl * attenuation;
#if SF_GLOSSY
        // The highlight comes from the first light (the sun, or the nearest lamp); the others only light diffusely.
        if (i == 0)
        {
            vec3 h = normalize(l + v);
            specular = uLightColor[0].rgb * pow(max(dot(n, h), 0.0), shininess) * _Glossiness * attenuation * step(0.0, ndl);
        }
#endif
    }
#endif
    vec3 color = albedo.rgb * light + emission;
#if SF_GLOSSY
    color += specular;
#endif
#else
    vec3 color = albedo.rgb + emission;
#endif
#if SF_FOG
    color = ApplyFog(color, length(uCameraPosition - vWorld));
#endif
    oColor = vec4(color, alpha);
}
)";

} // namespace

// Both stages of a program must be made from the same features: vShadow, for one, exists only with
// SF_SHADOW, and an input without its output does not link. Features that rest on lighting are
// forced to 0 without it, so an unlit surface asking for 4 lights, shadow and gloss gets 0 for all
// three and never refers to uniforms or variables that were left out.
std::string SurfaceSource(ShaderStage stage, const SurfaceFeatures& features)
{
    // GLSL wants #version ahead of everything but comments and white space, and the defines must
    // stand before the body that tests them.
    std::string source = SF_GLSL_VERSION;
    source += "#define SF_LIT " + std::to_string(features.lit ? 1 : 0) + "\n";
    // A count of 0 removes the light arrays, which GLSL does not allow to be empty, along with the
    // loop. Falloff is squared and ends at the range: with a range of 10, a point light 5 away
    // gives k = 1 - 25 / 100 = 0.75 and an attenuation of 0.5625.
    source += "#define SF_LIGHTS " + std::to_string(features.lit ? features.lights : 0) + "\n";
    // Shadow() dims light 0 alone, so without a light there is nothing to dim. At a
    // uShadowStrength of 0.6 a fully shadowed point keeps 0.4 of that light. The 0.0015 taken off
    // the depth guards against a surface shadowing itself through the map's limited precision.
    source +=
        "#define SF_SHADOW " + std::to_string(features.lit && features.lights > 0 && features.shadow ? 1 : 0) + "\n";
    // Chooses four map reads instead of one. It is tested only inside the SF_SHADOW block, so it
    // needs no condition of its own.
    source += "#define SF_SOFT_SHADOW " + std::to_string(features.softShadow ? 1 : 0) + "\n";
    // Charring spreads as _BurnLevel passes the noise at each point. At level 0 the threshold is
    // -0.15, below any noise value, so nothing is charred; at 1 it is 1.15 and everything is. The
    // glow peaks where charring is half done and fades out as the level nears 1. The noise is
    // taken from world position, so the pattern stays put in the world when an object moves.
    source += "#define SF_BURN " + std::to_string(features.burn ? 1 : 0) + "\n";
    // The highlight is worked out in the light loop from light 0, hence the need for one. The
    // exponent doubles with each 0.1 of _Glossiness: 0 gives 2, 0.5 gives 64 and 1 gives 2048.
    source +=
        "#define SF_GLOSSY " + std::to_string(features.lit && features.lights > 0 && features.glossy ? 1 : 0) + "\n";
    // Without a texture the albedo is _Color times the vertex colour, and _MainTex is not read.
    source += "#define SF_TEXTURED " + std::to_string(features.textured ? 1 : 0) + "\n";
    // Fog goes on last, over light, emission and highlight, so a glowing surface fades with
    // distance as well. Alpha is left as it was.
    source += "#define SF_FOG " + std::to_string(features.fog ? 1 : 0) + "\n";
    // With the mask the alpha scales the emission and is then set to 1, which leaves _Visibility
    // as the one thing that can fade the surface. Unlit surfaces keep their alpha as opacity.
    source += "#define SF_EMISSION_MASK " + std::to_string(features.lit && features.emissionMask ? 1 : 0) + "\n";
    source += stage == ShaderStage::Vertex ? kSurfaceVertexBody : kSurfaceFragmentBody;
    return source;
}

// Places casters with the same light matrix name and attribute locations 0 and 7 as the surface
// shader, but without the push along the normal, which belongs to the receiving side only.
const char* const kShadowVertex = SF_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 7) in mat4 aModel; // per instance
uniform mat4 uLightViewProjection;
void main()
{
    gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

// The rasteriser writes the depth by itself, so no output is needed. No texture is read and
// nothing is discarded: a caster's shadow is that of its whole geometry, whatever its alpha.
const char* const kShadowFragment = SF_GLSL_VERSION R"(
void main() {}
)";

// The corners come from gl_VertexID, (-1, -1), (3, -1) and (-1, 3), so no vertex buffer is read; a
// core profile still needs a vertex array bound for the draw. With z and w both 1 the sky lies on
// the far plane, and a depth test against a buffer cleared to 1 has to let equal values pass.
const char* const kSkyVertex = SF_GLSL_VERSION R"(
out vec2 vNdc;
void main()
{
    // One triangle that covers the viewport.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel's view direction picks its colour. Below the horizon the ground colour is complete
// from dir.y = -0.25 down. Adding 0.12 to the divisor keeps cloud coordinates finite at the
// horizon, where the cover also fades to nothing. The sun is measured by cosine, so uSunDirection
// must have unit length: a _SunSize of 1 starts the disc at 0.98 and fills it at 0.985. Exposure
// comes before fog, so the horizon ends up exactly in uFogColor, as fully fogged surfaces do.
const char* const kSkyFragment = SF_GLSL_VERSION SF_GLSL_FOG R"(
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInverseViewProjection;  // without the camera's translation
uniform vec4 _SkyTint;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform vec4 _SunColor;
uniform float _SunSize;
uniform float _Exposure;
uniform float _Rotation;
uniform vec3 uSunDirection;  // towards the sun; zero when there is no directional light

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}

void main()
{
    vec4 p = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w);
    // The sky turns about Y by _Rotation degrees (clouds move; the sun stays with its light).
    float a = radians(_Rotation);
    vec3 r = vec3(cos(a) * dir.x - sin(a) * dir.z, dir.y, sin(a) * dir.x + cos(a) * dir.z);
    vec3 color;
    if (dir.y >= 0.0)
    {
        color = mix(_HorizonColor.rgb, _SkyTint.rgb, pow(dir.y, 0.45));
        // A layer of soft clouds projected onto a plane above the camera.
        vec2 uv = r.xz / (r.y + 0.12) * 1.4;
        float c = Noise(uv) * 0.55 + Noise(uv * 2.3 + 7.1) * 0.3 + Noise(uv * 5.1 + 3.7) * 0.15;
        float cover = smoothstep(0.5, 0.78, c) * smoothstep(0.0, 0.18, dir.y);
        color = mix(color, vec3(0.97, 0.98, 1.0), cover * 0.75);
    }
    else
    {
        color = mix(_HorizonColor.rgb, _GroundColor.rgb, pow(min(-dir.y * 4.0, 1.0), 0.6));
    }
    if (dot(uSunDirection, uSunDirection) > 0.0)
    {
        float s = dot(dir, uSunDirection);
        float disc = smoothstep(1.0 - _SunSize * 0.02, 1.0 - _SunSize * 0.015, s);
        color += _SunColor.rgb * (disc + pow(max(s, 0.0), 200.0) * 0.35);
    }
    color *= _Exposure;
    // With fog the sky fades into the fog colour towards the horizon, where the fogged ground meets it.
    if (uFog.z > 0.5) color = mix(color, uFogColor, pow(1.0 - abs(dir.y), 6.0));
    oColor = vec4(color, 1.0);
}
)";

// Builds a quad that faces the camera by laying the turned corner along the camera's right and up
// axes. Corners run from -0.5 to 0.5, as vUv adds 0.5 to them, so aCentreSize.w is the full side.
// Corner (0.5, 0) turned by 90 degrees at size 2 becomes (0, 1), one unit up. The texture
// coordinates use the unturned corner, so the picture rotates with the quad.
const char* const kParticleVertex = SF_GLSL_VERSION R"(
layout(location = 0) in vec2 aCorner;
layout(location = 4) in vec4 aCentreSize;
layout(location = 5) in vec4 aColor;
layout(location = 6) in float aRotation;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main()
{
    float c = cos(radians(aRotation));
    float s = sin(radians(aRotation));
    vec2 q = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * aCentreSize.w;
    vec3 world = aCentreSize.xyz + uCameraRight * q.x + uCameraUp * q.y;
    vWorld = world;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Without a texture the particle is a soft white disc: solid out to 0.25 from the centre, half
// covered at 0.375 and gone at 0.5, the edge of the quad. Nearly clear pixels are discarded before
// the fog is worked out, which also keeps them from writing depth. Fog changes the colour and
// leaves the alpha, so blending still follows the particle's shape.
const char* const kParticleFragment = SF_GLSL_VERSION SF_GLSL_FOG R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 oColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform int uHasTexture;
uniform vec3 uCameraPosition;
void main()
{
    vec4 t = uHasTexture != 0 ? texture(_MainTex, vUv) : vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.25, 0.5, length(vUv - 0.5)));
    vec4 c = t * vColor * _Color;
    if (c.a <= 0.002) discard;
    oColor = vec4(ApplyFog(c.rgb, length(uCameraPosition - vWorld)), c.a);
}
)";

// Positions are taken as world coordinates, with no model matrix, so the vertices must be
// transformed beforehand.
const char* const kLineVertex = SF_GLSL_VERSION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main()
{
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The colour is blended between the two ends of a line and gets neither light nor fog.
const char* const kLineFragment = SF_GLSL_VERSION R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// On an 800 × 600 screen the point (400, 150) lands at (0, 0.5), and (0, 0) at the top left
// corner, (-1, 1). Positions and uScreenSize must be in the same unit. Every vertex has z 0, so
// depth cannot order the elements; the order of drawing does.
const char* const kUiVertex = SF_GLSL_VERSION R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main()
{
    vUv = aUv;
    vColor = aColor;
    // Pixels with y down to clip space with y up.
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// A red vertex colour over a glyph texel with half coverage gives (1, 0, 0, 0.5). The colour is
// not multiplied by the alpha here, so the blend function has to do that.
const char* const kUiFragment = SF_GLSL_VERSION R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTexture;  // a picture, or the glyph atlas, which reads white with the coverage as alpha
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

// For UI shapes without a picture: it pairs with kUiVertex, whose vUv simply goes unread, and
// saves a texture read per pixel.
const char* const kUiFlatFragment = SF_GLSL_VERSION R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

} // namespace sf::render::gl::detail
