#include "engine/render/gl/gl_backend.h"

// [SECTION] Setup: programs, uniform locations, target, shadow map
// [SECTION] GPU copies of meshes and textures
// [SECTION] Frame: shadow pass, cameras (sky, surfaces, particles, lines), UI, present

#include "engine/core/file_system.h"
#include "engine/core/freed_memory.h"
#include "engine/core/log.h"
#include "engine/render/asset_cache.h"
#include "engine/render/draw_batches.h"
#include "engine/render/frame_fences.h"
#include "engine/render/frame_plan.h"
#include "engine/render/gl/internal/color_depth_target.h"
#include "engine/render/gl/internal/font_atlas.h"
#include "engine/render/gl/internal/gl_program.h"
#include "engine/render/gl/internal/gl_shaders.h"
#include "engine/render/gl/internal/scaled_view.h"
#include "engine/render/gl/internal/ui_painter.h"
#include "engine/render/packed_mesh.h"
#include "engine/render/program_cache.h"
#include "engine/render/quality.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_scale.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sf::render::gl
{
namespace
{

using core::Mat4;
using core::Vec2;
using core::Vec3;
using core::Vec4;
using detail::Program;

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Setup: programs, uniform locations, target, shadow map
// ---------------------------------------------------------------------------------------------------------------

/// Uniform locations of a surface program, looked up once: it is set for every draw.
struct SurfaceLocations
{
    GLint viewProjection, lightViewProjection;
    GLint color, mainTex, mainTexSt, glossiness, emission, damage, burn, visibility;
    GLint lightPosition, lightColor, shadowStrength, shadowMap, ambient, cameraPosition;
    GLint fog, fogColor;

    void Load(Program& p)
    {
        viewProjection = p.Uniform("uViewProjection");
        lightViewProjection = p.Uniform("uLightViewProjection");
        color = p.Uniform("_Color");
        mainTex = p.Uniform("_MainTex");
        mainTexSt = p.Uniform("_MainTex_ST");
        glossiness = p.Uniform("_Glossiness");
        emission = p.Uniform("_EmissionColor");
        damage = p.Uniform("_DamageColor");
        burn = p.Uniform("_BurnLevel");
        visibility = p.Uniform("_Visibility");
        lightPosition = p.Uniform("uLightPosition");
        lightColor = p.Uniform("uLightColor");
        shadowStrength = p.Uniform("uShadowStrength");
        shadowMap = p.Uniform("uShadowMap");
        ambient = p.Uniform("uAmbient");
        cameraPosition = p.Uniform("uCameraPosition");
        fog = p.Uniform("uFog");
        fogColor = p.Uniform("uFogColor");
    }
};

/// One compiled surface shader variant (see detail::SurfaceFeatures).
struct SurfaceVariant
{
    Program program;
    SurfaceLocations loc{};
    uint64_t passSerial = 0; ///< The camera pass whose uniforms the program holds.
};

/// Side of the shadow maps before the first shadow is drawn.
constexpr int kTokenShadowMapPx = 16;

/// Variants: lit or not, by light count, shadow (none, hard, soft), burn, gloss, texture, fog and emission mask.
constexpr size_t kSurfaceVariants = 2 * (kMaxLightsPerDraw + 1) * 3 * 2 * 2 * 2 * 2 * 2;

size_t SurfaceVariantIndex(const detail::SurfaceFeatures& f)
{
    const size_t shadow = f.shadow ? (f.softShadow ? 2u : 1u) : 0u;
    size_t index = ((f.lit ? 1u : 0u) * (kMaxLightsPerDraw + 1) + static_cast<size_t>(f.lights)) * 3 + shadow;
    for (const bool on : {f.burn, f.glossy, f.textured, f.fog, f.emissionMask})
    {
        index = index * 2 + (on ? 1u : 0u);
    }
    return index;
}

/// Texture units: material textures on 0, the shadow map on 1.
constexpr GLint kUnitMain = 0;
constexpr GLint kUnitShadow = 1;

struct GpuMesh
{
    MeshHandle handle;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    uint32_t indexBytes = 4;
};

struct GpuTexture
{
    TextureHandle handle;
    GLuint id = 0;
    uint64_t version = 0;
};

template <typename Tag> uint64_t Key(core::Handle<Tag> h)
{
    return (static_cast<uint64_t>(h.index1) << 32) | h.generation;
}

/// Per-instance data of a surface or shadow caster draw: model matrix and normal matrix (columns padded to 4).
struct SurfaceInstance
{
    Mat4 model;
    std::array<Vec4, 3> normal;
};

SurfaceInstance MakeInstance(const Mat4& localToWorld)
{
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(localToWorld)));
    return {localToWorld, {Vec4(n[0], 0.0f), Vec4(n[1], 0.0f), Vec4(n[2], 0.0f)}};
}

/// A vertex of line ribbons.
struct LineVertex
{
    Vec3 position;
    Vec4 color;
};

void SetFloatAttribute(GLuint location, GLint components, GLsizei stride, size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

/// An attribute the shader reads as floats from a packed (normalised integer or half float) type.
void SetPackedAttribute(GLuint location, GLint components, GLenum type, GLsizei stride, size_t offset)
{
    const bool normalised = type != GL_HALF_FLOAT && type != GL_FLOAT;
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, type, normalised ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

GLenum UvType(UvFormat format)
{
    switch (format)
    {
    case UvFormat::Unorm16:
        return GL_UNSIGNED_SHORT;
    case UvFormat::Half:
        return GL_HALF_FLOAT;
    case UvFormat::Float:
        return GL_FLOAT;
    }
    return GL_FLOAT;
}

/// Points a mesh's vertex attributes at its packed streams in one buffer: the positions first, the rest after them.
void SetMeshAttributes(const PackedMesh& packed)
{
    const PackedVertexLayout& layout = packed.layout;
    const size_t attributes = packed.positions.size() * sizeof(Vec3);
    const auto stride = static_cast<GLsizei>(layout.strideBytes);
    SetFloatAttribute(detail::kAttrPosition, 3, sizeof(Vec3), 0);
    SetPackedAttribute(detail::kAttrNormal, 4, GL_INT_2_10_10_10_REV, stride, attributes + layout.normalOffset);
    SetPackedAttribute(detail::kAttrColor, 4, layout.color == ColorFormat::Unorm8 ? GL_UNSIGNED_BYTE : GL_HALF_FLOAT,
                       stride, attributes + layout.colorOffset);
    SetPackedAttribute(detail::kAttrUv, 2, UvType(layout.uv), stride, attributes + layout.uvOffset);
}

} // namespace

struct GlBackend::State
{
    GlBackendDesc desc;
    core::PosixFileSystem cacheFiles;
    std::unique_ptr<ProgramCache> programCache;
    std::array<std::unique_ptr<SurfaceVariant>, kSurfaceVariants> surfaces;
    std::array<bool, kSurfaceVariants> surfaceFailed{}; ///< Logged once, not rebuilt every draw.
    Program shadow;
    Program sky;
    Program particle;
    Program line;
    detail::FontAtlas fonts;
    detail::UiPainter uiPainter;
    // The camera pass being drawn, for the surface programs' per-pass uniforms.
    uint64_t passSerial = 0;
    core::Mat4 passViewProjection{1.0f};
    core::Vec3 passCameraPosition{0.0f};
    FogDesc passFog{}; // the scene's fog, off for a camera it does not fall on

    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::vector<MeshHandle> uploaded; // this frame's new GPU meshes whose CPU copies go at the end of the frame
    std::vector<TextureHandle> uploadedTextures; // and the textures'
    bool releasedSinceTick = false;
    FrameFences fences{true};
    GLsync lastFrame = nullptr; // completes when the last fenced frame is drawn
    std::unordered_map<uint64_t, GpuTexture> textures;
    GLuint white = 0;

    GLuint shadowFbo = 0;
    GLuint stillShadowFbo = 0;
    GLuint stillShadowTexture = 0;
    GLuint sampledShadow = 0;               ///< The map the surfaces read this frame.
    std::optional<uint64_t> stillShadowKey; ///< ShadowPlan::stillKey of what stillShadowTexture holds.
    /// Where shadowTexture differs from stillShadowTexture: the moving casters drawn into it last; the whole map
    /// after the still one was drawn anew.
    TexelRect movedShadowTexels;
    GLuint shadowTexture = 0;
    int shadowMapSize = 0; ///< Side of shadowTexture in texels.
    bool softwareRasteriser = false;
    GLuint targetFbo = 0;
    GLuint targetColor = 0;
    // On a software rasteriser a presenting backend draws straight into the window: copying the target there makes
    // the main thread wait until the whole frame is drawn, so the next frame could never start meanwhile.
    bool drawToWindow = false;
    GLuint targetDepth = 0;
    // Multisampled colour and depth the cameras draw into when antialiasing is on; resolved into the target
    // before the UI, which needs none.
    int samples = 0;
    GLuint msaaFbo = 0;
    GLuint msaaColor = 0;
    GLuint msaaDepth = 0;
    int width = 0;
    int height = 0;
    // Below 1 the full-screen cameras draw into scaledView, at this fraction of the target's size, scaled up to it
    // before the rest of the cameras and the UI.
    float renderScale = 1.0f;
    detail::ScaledView scaledView;

    GLuint emptyVao = 0;
    GLuint particleVao = 0;
    GLuint cornerVbo = 0;
    GLuint instanceVbo = 0;
    GLuint lineVao = 0;
    GLuint lineVbo = 0;
    GLuint surfaceInstanceVbo = 0;

    std::vector<LineVertex> lineScratch;
    std::vector<ParticleInstance> particleScratch;
    std::vector<SurfaceInstance> instanceScratch;
    DrawBatches batches;
    std::vector<PlannedDraw> casterScratch;
    std::vector<GLsizei> rangeCounts;
    std::vector<const void*> rangeOffsets;
    GlFrameStats stats;
    uint64_t frameIndex = 0;

    ~State();
    Status Init();
    /// The surface variant with those features, built on first use (null when it does not build: logged).
    SurfaceVariant* Surface(const detail::SurfaceFeatures& features);
    /// Binds the variant and gives it this camera pass's uniforms if it lacks them.
    void UseSurface(SurfaceVariant& variant, const RenderFrame& frame, const FramePlan& plan);
    void ResizeTarget(int w, int h);
    /// Sizes the scaled view and the multisampled buffers to the 3D view: the target's size times the render scale.
    void ResizeView();
    const GpuMesh* Mesh(const AssetCache& assets, MeshHandle h);
    GLuint Texture(const AssetCache& assets, TextureHandle h);
    // Frees the cache's copies of what this frame put on the GPU, as the desc asks.
    void ReleaseUploadedCopies(AssetCache& assets);
    void DropStale(const AssetCache& assets);

    void ResizeShadowMap(int sizePx);
    void DrawCasters(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan, bool still);
    void ShadowPass(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan);
    /// Draws one camera into its viewport of the bound framebuffer, which is targetW × targetH pixels.
    void CameraPassDraw(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan,
                        const CameraPass& pass, int targetW, int targetH);
    void SkyDraw(const RenderFrame& frame, const AssetCache& assets, const CameraPass& pass);
    /// Uploads the batches' instances, then points the mesh's per-instance attributes at a batch's first.
    void UploadInstances(const RenderFrame& frame);
    void BindInstances(const GpuMesh& gpu, uint32_t firstInstance);
    /// Draws a batch's instances of its index ranges with the bound program (one call either way); returns the
    /// triangles drawn.
    int DrawBatch(const GpuMesh& gpu, const render::DrawBatch& batch);
    void SurfaceDraw(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan,
                     const render::DrawBatch& batch);
    void ParticleDraw(const RenderFrame& frame, const AssetCache& assets, const CameraPass& pass);
    void LineDraw(const RenderFrame& frame, const CameraPass& pass);
    void UiDraw(const RenderFrame& frame, const AssetCache& assets, GLuint outputFbo);
    void PaceFrames();
};

GlBackend::State::~State()
{
    for (auto& [key, m] : meshes)
    {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [key, t] : textures)
    {
        glDeleteTextures(1, &t.id);
    }
    const GLuint textureIds[] = {white, shadowTexture, stillShadowTexture, targetColor};
    glDeleteTextures(4, textureIds);
    const GLuint renderbuffers[] = {targetDepth, msaaColor, msaaDepth};
    glDeleteRenderbuffers(3, renderbuffers);
    const GLuint fbos[] = {shadowFbo, stillShadowFbo, targetFbo, msaaFbo};
    glDeleteFramebuffers(4, fbos);
    const GLuint vaos[] = {emptyVao, particleVao, lineVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[] = {cornerVbo, instanceVbo, lineVbo, surfaceInstanceVbo};
    glDeleteBuffers(4, buffers);
    glDeleteSync(lastFrame);
}

// At most one frame waits for the GPU, as a swap chain allows: the previous frame is finished before this one is sent.
// Nothing else paces an offscreen window or target, and a software rasteriser would queue frames, and the memory
// they hold, for as long as the game outruns it; offscreen the light frames go out a few at a time (FrameFences).
void GlBackend::State::PaceFrames()
{
    if (!fences.EndFrame(stats.triangles))
    {
        return;
    }
    if (lastFrame != nullptr)
    {
        constexpr GLuint64 kFrameTimeoutNs = 1'000'000'000;
        (void)glClientWaitSync(lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameTimeoutNs);
        glDeleteSync(lastFrame);
    }
    lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

Status GlBackend::State::Init()
{
    struct ProgramSource
    {
        Program* program;
        const char* name;
        const char* vs;
        const char* fs;
    };
    const ProgramSource programs[] = {
        {&shadow, "shadow", detail::kShadowVertex, detail::kShadowFragment},
        {&sky, "sky", detail::kSkyVertex, detail::kSkyFragment},
        {&particle, "particle", detail::kParticleVertex, detail::kParticleFragment},
        {&line, "line", detail::kLineVertex, detail::kLineFragment},
    };
    programCache = detail::OpenProgramCache(desc.programCacheFolder, cacheFiles);
    for (const ProgramSource& p : programs)
    {
        Result<Program> built = Program::Build(p.name, p.vs, p.fs, programCache.get());
        if (!built)
        {
            return built.GetError();
        }
        *p.program = std::move(built.Value());
    }
    if (Status ui = uiPainter.Init(programCache.get()); !ui)
    {
        return ui;
    }
    // The plainest and the fullest surface variants now, so that a shader error shows at start-up.
    const detail::SurfaceFeatures plainest{.lit = false};
    const detail::SurfaceFeatures fullest{.lit = true,
                                          .lights = kMaxLightsPerDraw,
                                          .shadow = true,
                                          .softShadow = true,
                                          .burn = true,
                                          .glossy = true,
                                          .textured = true,
                                          .fog = true,
                                          .emissionMask = true};
    for (const detail::SurfaceFeatures& f : {plainest, fullest})
    {
        if (Surface(f) == nullptr)
        {
            return Error{ErrorCode::Unsupported, "the surface shader does not build (see the log)"};
        }
    }

    Status fontStatus = fonts.Init({.regular = desc.regularFont,
                                    .bold = desc.boldFont,
                                    .italic = desc.italicFont,
                                    .boldItalic = desc.boldItalicFont},
                                   desc.glyphAtlasSizePx);
    if (!fontStatus)
    {
        return fontStatus;
    }

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Shadow maps: depth textures compared in the shader through sampler2DShadow (hardware 2 x 2 filtering). The
    // still casters' depth is kept in one; moving casters are drawn over a copy of it in the other.
    for (const auto& [texture, fbo] : {std::pair{&shadowTexture, &shadowFbo}, {&stillShadowTexture, &stillShadowFbo}})
    {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Outside the map the border's far depth: what it does not cover is lit, without a test in the shader.
        const float far[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
    }
    // A token size for now: the maps take the frame's size on the first frame with a shadow, so the menus never
    // hold them.
    ResizeShadowMap(kTokenShadowMapPx);
    for (const auto& [texture, fbo] : {std::pair{shadowTexture, shadowFbo}, {stillShadowTexture, stillShadowFbo}})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            return Error{ErrorCode::Unsupported, "the GL driver cannot render into a depth texture (shadow map)"};
        }
    }

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = desc.msaaSamples > 1 ? std::min(desc.msaaSamples, static_cast<int>(maxSamples)) : 0;
    glGenFramebuffers(1, &targetFbo);
    glGenTextures(1, &targetColor);
    glGenRenderbuffers(1, &targetDepth);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view rendererName = renderer != nullptr ? renderer : "";
    softwareRasteriser = render::IsSoftwareRasteriser(rendererName);
    drawToWindow = desc.present && softwareRasteriser;
    fences = FrameFences(desc.framesShown);
    if (samples > 1)
    {
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
    }
    ResizeTarget(desc.widthPx, desc.heightPx);
    for (const GLuint fbo : {targetFbo, msaaFbo})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (fbo != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            return Error{ErrorCode::Unsupported,
                         fmt::format("the GL driver cannot render into an RGBA8 + depth24 framebuffer ({} samples): "
                                     "lower the antialiasing",
                                     fbo == msaaFbo ? samples : 1)};
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &emptyVao);

    // Particles: one unit quad of corners, instanced with ParticleInstance records straight from the frame.
    const Vec2 corners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &cornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    SetFloatAttribute(detail::kAttrPosition, 2, sizeof(Vec2), 0);
    glGenBuffers(1, &instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    constexpr GLsizei kInstance = sizeof(ParticleInstance);
    SetFloatAttribute(detail::kAttrInstanceA, 4, kInstance, offsetof(ParticleInstance, position));
    SetFloatAttribute(detail::kAttrInstanceB, 4, kInstance, offsetof(ParticleInstance, color));
    SetFloatAttribute(detail::kAttrInstanceC, 1, kInstance, offsetof(ParticleInstance, rotationDeg));
    glVertexAttribDivisor(detail::kAttrInstanceA, 1);
    glVertexAttribDivisor(detail::kAttrInstanceB, 1);
    glVertexAttribDivisor(detail::kAttrInstanceC, 1);

    glGenVertexArrays(1, &lineVao);
    glBindVertexArray(lineVao);
    glGenBuffers(1, &lineVbo);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    SetFloatAttribute(detail::kAttrPosition, 3, sizeof(LineVertex), offsetof(LineVertex, position));
    SetFloatAttribute(detail::kAttrColor, 4, sizeof(LineVertex), offsetof(LineVertex, color));

    glGenBuffers(1, &surfaceInstanceVbo);
    glBindVertexArray(0);

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        return Error{ErrorCode::Unsupported, fmt::format("GL error 0x{:x} while setting up the renderer", error)};
    }
    return Ok{};
}

SurfaceVariant* GlBackend::State::Surface(const detail::SurfaceFeatures& features)
{
    const size_t index = SurfaceVariantIndex(features);
    std::unique_ptr<SurfaceVariant>& slot = surfaces[index];
    if (slot == nullptr && !surfaceFailed[index])
    {
        const std::string name =
            fmt::format("surface (lit {}, {} lights, shadow {}, soft {}, burn {}, glossy {}, textured {}, fog {}, "
                        "emission mask {})",
                        features.lit, features.lights, features.shadow, features.softShadow, features.burn,
                        features.glossy, features.textured, features.fog, features.emissionMask);
        Result<Program> built =
            Program::Build(name, detail::SurfaceSource(detail::ShaderStage::Vertex, features).c_str(),
                           detail::SurfaceSource(detail::ShaderStage::Fragment, features).c_str(), programCache.get());
        if (!built)
        {
            Log(LogLevel::Error, "render.gl-shader", "{}", built.GetError().message);
            surfaceFailed[index] = true;
            return nullptr;
        }
        slot = std::make_unique<SurfaceVariant>();
        slot->program = std::move(built.Value());
        slot->loc.Load(slot->program);
    }
    return slot.get();
}

void GlBackend::State::ResizeTarget(int w, int h)
{
    width = std::max(w, 1);
    height = std::max(h, 1);
    detail::SizeColorDepthTarget(targetFbo, targetColor, targetDepth, width, height);
    ResizeView();
}

void GlBackend::State::ResizeView()
{
    const bool scaled = renderScale < 1.0f;
    const int viewW = scaled ? ScaledEdgePx(width, renderScale) : width;
    const int viewH = scaled ? ScaledEdgePx(height, renderScale) : height;
    scaledView.Resize(scaled ? viewW : 0, scaled ? viewH : 0);
    if (samples > 1)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, viewW, viewH);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, viewW, viewH);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] GPU copies of meshes and textures
// ---------------------------------------------------------------------------------------------------------------

const GpuMesh* GlBackend::State::Mesh(const AssetCache& assets, MeshHandle h)
{
    const auto it = meshes.find(Key(h));
    if (it != meshes.end())
    {
        return &it->second;
    }
    const render::Mesh* mesh = assets.GetMesh(h);
    // A mesh another backend took to the GPU has no CPU copy left to upload.
    if (mesh == nullptr || !mesh->data.HasGeometry())
    {
        return nullptr;
    }
    GpuMesh gpu;
    gpu.handle = h;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    const PackedMesh packed = PackMesh(mesh->data);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    const size_t positionBytes = packed.positions.size() * sizeof(Vec3);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes + packed.attributes.size()), nullptr,
                 GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positionBytes), packed.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes),
                    static_cast<GLsizeiptr>(packed.attributes.size()), packed.attributes.data());
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.indices.size()), packed.indices.data(),
                 GL_STATIC_DRAW);
    gpu.indexBytes = packed.indexBytes;
    gpu.indexType = packed.indexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    SetMeshAttributes(packed);
    for (GLuint c = 0; c < 4; ++c)
    {
        glVertexAttribDivisor(detail::kAttrModel + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c)
    {
        glVertexAttribDivisor(detail::kAttrNormalMatrix + c, 1);
    }
    glBindVertexArray(0);
    if (desc.releaseMeshCopies)
    {
        uploaded.push_back(h);
    }
    return &meshes.emplace(Key(h), gpu).first->second;
}

GLuint GlBackend::State::Texture(const AssetCache& assets, TextureHandle h)
{
    const render::Texture* texture = assets.GetTexture(h);
    if (texture == nullptr)
    {
        return white;
    }
    GpuTexture& gpu = textures[Key(h)];
    if (gpu.id != 0 && gpu.version == texture->version)
    {
        return gpu.id;
    }
    if (!texture->image.IsValid())
    {
        // Released by another backend of the same cache: nothing to upload.
        return gpu.id != 0 ? gpu.id : white;
    }
    if (gpu.id == 0)
    {
        glGenTextures(1, &gpu.id);
    }
    gpu.handle = h;
    gpu.version = texture->version;
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->image.width, texture->image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->image.pixels.data());
    const bool smooth = texture->desc.smooth;
    const bool mipmaps = smooth && texture->desc.mipmaps;
    if (mipmaps)
    {
        Image level = HalveImage(texture->image);
        for (GLint i = 1;; ++i)
        {
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.pixels.data());
            if (level.width == 1 && level.height == 1)
            {
                break;
            }
            level = HalveImage(level);
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : (smooth ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture->desc.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (desc.releaseTextureCopies)
    {
        uploadedTextures.push_back(h);
    }
    return gpu.id;
}

void GlBackend::State::ReleaseUploadedCopies(AssetCache& assets)
{
    if (!uploaded.empty())
    {
        assets.ReleaseMeshGeometry(uploaded);
        uploaded.clear();
        releasedSinceTick = true;
    }
    if (!uploadedTextures.empty())
    {
        assets.ReleaseTexturePixels(uploadedTextures);
        uploadedTextures.clear();
        releasedSinceTick = true;
    }
}

void GlBackend::State::DropStale(const AssetCache& assets)
{
    for (auto it = meshes.begin(); it != meshes.end();)
    {
        if (assets.GetMesh(it->second.handle) == nullptr)
        {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();)
    {
        if (assets.GetTexture(it->second.handle) == nullptr)
        {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// [SECTION] Frame: shadow pass, cameras (sky, surfaces, particles, lines), UI, present
// ---------------------------------------------------------------------------------------------------------------

namespace
{

void SetBlend(BlendMode mode)
{
    if (mode == BlendMode::Opaque)
    {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (mode == BlendMode::Additive)
    {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    else
    {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void Uniform(GLint location, const Vec4& v)
{
    glUniform4fv(location, 1, glm::value_ptr(v));
}

void Uniform(GLint location, const Vec3& v)
{
    glUniform3fv(location, 1, glm::value_ptr(v));
}

void Uniform(GLint location, const Mat4& m)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

bool HasSky(const RenderFrame& frame, const AssetCache& assets)
{
    const Material* sky = assets.GetMaterial(frame.settings.skyMaterial);
    return sky != nullptr && sky->GetShader() == ShaderKind::Sky;
}

Vec4 FogVector(const FogDesc& fog)
{
    return Vec4(fog.start, 1.0f / std::max(fog.end - fog.start, 1e-3f), fog.enabled ? 1.0f : 0.0f, 0.0f);
}

} // namespace

void GlBackend::State::ResizeShadowMap(int sizePx)
{
    shadowMapSize = std::clamp(sizePx, kTokenShadowMapPx, 8192);
    for (const GLuint texture : {shadowTexture, stillShadowTexture})
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
    }
    stillShadowKey.reset();
}

void GlBackend::State::DrawCasters(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan,
                                   bool still)
{
    // Casters of the same sub-mesh go out as one instanced call: the depth pass has no other state.
    casterScratch.clear();
    for (const uint32_t i : plan.shadow.casters)
    {
        if (frame.draws[i].still == still)
        {
            casterScratch.push_back({.drawIndex = i});
        }
    }
    batches.Clear();
    batches.Add(frame, assets, casterScratch, BatchBy::Mesh);
    UploadInstances(frame);
    for (const render::DrawBatch& batch : batches.GetBatches())
    {
        if (const GpuMesh* gpu = Mesh(assets, frame.draws[batch.drawIndex].mesh))
        {
            (void)DrawBatch(*gpu, batch);
        }
    }
    stats.shadowCasters += static_cast<int>(casterScratch.size());
}

void GlBackend::State::ShadowPass(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan)
{
    // Without a shadow this frame nothing samples the map: a software rasteriser would pay for clearing it.
    if (!plan.shadow.enabled)
    {
        return;
    }
    if (frame.settings.shadowMapSizePx != shadowMapSize)
    {
        ResizeShadowMap(frame.settings.shadowMapSizePx);
    }
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glUseProgram(shadow.GetId());
    Uniform(shadow.Uniform("uLightViewProjection"), plan.shadow.lightViewProjection);
    // Back faces into the map: the lit front faces then sit well in front of the stored depth, so no acne.
    // Light space is left-handed like the world, so front faces wind clockwise there too.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // What stands still is drawn again only when it or the map's place changed.
    if (stillShadowKey != plan.shadow.stillKey)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, stillShadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(frame, assets, plan, true);
        stillShadowKey = plan.shadow.stillKey;
        movedShadowTexels = {.x0 = 0, .y0 = 0, .x1 = shadowMapSize, .y1 = shadowMapSize};
    }
    // Moving casters go over a copy of it; without any the still map is read as it is. Only what they covered
    // last time and cover now is copied again: a software rasteriser copies the map on the main thread.
    const bool moving = std::any_of(plan.shadow.casters.begin(), plan.shadow.casters.end(),
                                    [&frame](uint32_t i) { return !frame.draws[i].still; });
    sampledShadow = moving ? shadowTexture : stillShadowTexture;
    if (moving)
    {
        const TexelRect copy = movedShadowTexels.United(plan.shadow.movingTexels);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillShadowFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        DrawCasters(frame, assets, plan, false);
        movedShadowTexels = plan.shadow.movingTexels;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void GlBackend::State::SkyDraw(const RenderFrame& frame, const AssetCache& assets, const CameraPass& pass)
{
    const Material* skyMaterial = assets.GetMaterial(frame.settings.skyMaterial);
    glUseProgram(sky.GetId());
    Mat4 rotationOnly = pass.view;
    rotationOnly[3] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    Uniform(sky.Uniform("uInverseViewProjection"), glm::inverse(pass.projection * rotationOnly));
    for (const MaterialProperty& p : skyMaterial->GetProperties())
    {
        const GLint location = sky.Uniform(p.name.c_str());
        p.type == PropertyType::Float ? glUniform1f(location, p.value.x) : Uniform(location, p.value);
    }
    Vec3 sun(0.0f);
    for (const LightDesc& l : frame.lights)
    {
        if (l.type == LightType::Directional)
        {
            sun = -glm::normalize(l.direction);
            break;
        }
    }
    Uniform(sky.Uniform("uSunDirection"), sun);
    Uniform(sky.Uniform("uFog"), FogVector(passFog));
    Uniform(sky.Uniform("uFogColor"), passFog.color);
    // The full-screen triangle lies on the far plane: the depth test keeps it behind everything drawn. It winds
    // either way depending on the state left by the last camera, so no culling.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void GlBackend::State::UploadInstances(const RenderFrame& frame)
{
    instanceScratch.clear();
    for (const uint32_t i : batches.GetInstanceDraws())
    {
        instanceScratch.push_back(MakeInstance(frame.draws[i].localToWorld));
    }
    glBindBuffer(GL_ARRAY_BUFFER, surfaceInstanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(SurfaceInstance)),
                 instanceScratch.data(), GL_STREAM_DRAW);
}

void GlBackend::State::BindInstances(const GpuMesh& gpu, uint32_t firstInstance)
{
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, surfaceInstanceVbo);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(SurfaceInstance);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(SurfaceInstance));
    for (GLuint c = 0; c < 4; ++c)
    {
        SetFloatAttribute(detail::kAttrModel + c, 4, kStride,
                          base + offsetof(SurfaceInstance, model) + c * sizeof(Vec4));
    }
    for (GLuint c = 0; c < 3; ++c)
    {
        SetFloatAttribute(detail::kAttrNormalMatrix + c, 3, kStride,
                          base + offsetof(SurfaceInstance, normal) + c * sizeof(Vec4));
    }
}

int GlBackend::State::DrawBatch(const GpuMesh& gpu, const render::DrawBatch& batch)
{
    BindInstances(gpu, batch.firstInstance);
    const std::span<const IndexRange> ranges = batches.GetRanges().subspan(batch.firstRange, batch.rangeCount);
    auto offsetOf = [&gpu](const IndexRange& r)
    { return reinterpret_cast<const void*>(static_cast<size_t>(r.firstIndex) * gpu.indexBytes); };
    if (ranges.size() == 1)
    {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(ranges[0].indexCount), gpu.indexType,
                                offsetOf(ranges[0]), static_cast<GLsizei>(batch.instanceCount));
    }
    else
    {
        // The cells of one pose: the instanced attributes read its one instance.
        rangeCounts.clear();
        rangeOffsets.clear();
        for (const IndexRange& r : ranges)
        {
            rangeCounts.push_back(static_cast<GLsizei>(r.indexCount));
            rangeOffsets.push_back(offsetOf(r));
        }
        glMultiDrawElements(GL_TRIANGLES, rangeCounts.data(), gpu.indexType, rangeOffsets.data(),
                            static_cast<GLsizei>(ranges.size()));
    }
    ++stats.drawCalls;
    int triangles = 0;
    for (const IndexRange& r : ranges)
    {
        triangles += static_cast<int>(r.indexCount / 3 * batch.instanceCount);
    }
    return triangles;
}

void GlBackend::State::SurfaceDraw(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan,
                                   const render::DrawBatch& batch)
{
    const PlannedDraw& planned = *batch.planned;
    const MeshDraw& d = frame.draws[planned.drawIndex];
    const Material* material = assets.GetMaterial(d.material);
    const GpuMesh* gpu = Mesh(assets, d.mesh);
    if (material == nullptr || gpu == nullptr)
    {
        return;
    }
    const bool lit = material->GetShader() == ShaderKind::Standard;
    const float burn = lit ? material->GetFloat("_BurnLevel") : 0.0f;
    // The shadow light goes first: the shaders darken light 0 by the shadow map.
    std::array<uint32_t, kMaxLightsPerDraw> order{};
    const int lightCount = lit ? planned.lightCount : 0;
    bool shadowed = false;
    for (int k = 0, next = 0; k < lightCount; ++k)
    {
        const uint32_t li = planned.lights[k];
        if (plan.shadow.enabled && plan.shadow.lightIndex == li && d.receiveShadows)
        {
            shadowed = true;
            std::copy_backward(order.begin(), order.begin() + next, order.begin() + next + 1);
            order[0] = li;
        }
        else
        {
            order[static_cast<size_t>(next)] = li;
        }
        ++next;
    }
    const GLuint texture = Texture(assets, material->GetTexture("_MainTex"));
    SurfaceVariant* variant = Surface({.lit = lit,
                                       .lights = lightCount,
                                       .shadow = shadowed,
                                       .softShadow = frame.settings.shadowFilterTaps > 1,
                                       .burn = burn > 0.0f,
                                       .glossy = lit && material->IsGlossy(),
                                       .textured = texture != white,
                                       .fog = passFog.enabled,
                                       .emissionMask = lit && material->GetFloat("_EmissionMask") > 0.0f});
    if (variant == nullptr)
    {
        return;
    }
    UseSurface(*variant, frame, plan);
    const SurfaceLocations& loc = variant->loc;

    Uniform(loc.color, material->GetColor("_Color"));
    const bool tiled = material->HasProperty("_MainTex_ST");
    Uniform(loc.mainTexSt, tiled ? material->GetColor("_MainTex_ST") : Vec4(1.0f, 1.0f, 0.0f, 0.0f));
    glUniform1f(loc.glossiness, lit ? material->GetFloat("_Glossiness") : 0.0f);
    Uniform(loc.emission, lit ? material->GetColor("_EmissionColor") : Vec4(0.0f));
    Uniform(loc.damage, lit ? material->GetColor("_DamageColor") : Vec4(0.0f));
    glUniform1f(loc.burn, burn);
    glUniform1f(loc.visibility, lit ? material->GetFloat("_Visibility") : 1.0f);
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    glBindTexture(GL_TEXTURE_2D, texture);

    if (lightCount > 0)
    {
        std::array<Vec4, kMaxLightsPerDraw> positions{};
        std::array<Vec4, kMaxLightsPerDraw> colors{};
        for (size_t k = 0; k < static_cast<size_t>(lightCount); ++k)
        {
            const LightDesc& l = frame.lights[order[k]];
            // Towards a directional light; a point light's position.
            positions[k] =
                l.type == LightType::Directional ? Vec4(-glm::normalize(l.direction), 0.0f) : Vec4(l.position, 1.0f);
            colors[k] = Vec4(l.color * l.intensity, std::max(l.range, 1e-3f));
        }
        glUniform4fv(loc.lightPosition, lightCount, glm::value_ptr(positions[0]));
        glUniform4fv(loc.lightColor, lightCount, glm::value_ptr(colors[0]));
        glUniform1f(loc.shadowStrength, shadowed ? frame.lights[plan.shadow.lightIndex].shadowStrength : 0.0f);
    }

    stats.triangles += DrawBatch(*gpu, batch);
}

void GlBackend::State::UseSurface(SurfaceVariant& variant, const RenderFrame& frame, const FramePlan& plan)
{
    glUseProgram(variant.program.GetId());
    if (variant.passSerial == passSerial)
    {
        return;
    }
    variant.passSerial = passSerial;
    const SurfaceLocations& loc = variant.loc;
    Uniform(loc.viewProjection, passViewProjection);
    Uniform(loc.lightViewProjection, plan.shadow.lightViewProjection);
    Uniform(loc.ambient, frame.settings.ambientColor);
    Uniform(loc.cameraPosition, passCameraPosition);
    Uniform(loc.fog, FogVector(passFog));
    Uniform(loc.fogColor, passFog.color);
    glUniform1i(loc.mainTex, kUnitMain);
    glUniform1i(loc.shadowMap, kUnitShadow);
}

void GlBackend::State::ParticleDraw(const RenderFrame& frame, const AssetCache& assets, const CameraPass& pass)
{
    if (pass.particleBatches.empty())
    {
        return;
    }
    const CameraView& camera = frame.cameras[pass.cameraIndex];
    glUseProgram(particle.GetId());
    Uniform(particle.Uniform("uViewProjection"), pass.projection * pass.view);
    Uniform(particle.Uniform("uCameraRight"), glm::normalize(Vec3(camera.cameraToWorld[0])));
    Uniform(particle.Uniform("uCameraUp"), glm::normalize(Vec3(camera.cameraToWorld[1])));
    const Vec3 eye(camera.cameraToWorld[3]);
    Uniform(particle.Uniform("uCameraPosition"), eye);
    Uniform(particle.Uniform("uFog"), FogVector(passFog));
    Uniform(particle.Uniform("uFogColor"), passFog.color);
    glUniform1i(particle.Uniform("_MainTex"), kUnitMain);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (const uint32_t bi : pass.particleBatches)
    {
        const ParticleBatch& batch = frame.particleBatches[bi];
        if (batch.first + batch.count > frame.particles.size())
        {
            continue;
        }
        const Material* material = assets.GetMaterial(batch.material);
        const BlendMode blend = material ? material->GetEffectiveBlendMode() : BlendMode::Alpha;
        SetBlend(blend);
        Uniform(particle.Uniform("_Color"), material ? material->GetColor("_Color") : Vec4(1.0f));
        const TextureHandle texture = material ? material->GetTexture("_MainTex") : TextureHandle{};
        glUniform1i(particle.Uniform("uHasTexture"), assets.GetTexture(texture) != nullptr ? 1 : 0);
        glActiveTexture(GL_TEXTURE0 + kUnitMain);
        glBindTexture(GL_TEXTURE_2D, Texture(assets, texture));
        // Orphan the buffer each batch so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.count * sizeof(ParticleInstance)), nullptr,
                     GL_STREAM_DRAW);
        const ParticleInstance* instances = &frame.particles[batch.first];
        if (blend == BlendMode::Alpha)
        {
            // Blended particles must go back to front; additive ones add up in any order.
            particleScratch.assign(instances, instances + batch.count);
            std::sort(particleScratch.begin(), particleScratch.end(),
                      [&](const ParticleInstance& a, const ParticleInstance& b) {
                          return glm::dot(a.position - eye, a.position - eye) >
                                 glm::dot(b.position - eye, b.position - eye);
                      });
            instances = particleScratch.data();
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.count * sizeof(ParticleInstance)), instances);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch.count));
        ++stats.drawCalls;
        stats.particles += static_cast<int>(batch.count);
    }
    glEnable(GL_CULL_FACE);
}

void GlBackend::State::LineDraw(const RenderFrame& frame, const CameraPass& pass)
{
    if (pass.lines.empty())
    {
        return;
    }
    const Vec3 eye(frame.cameras[pass.cameraIndex].cameraToWorld[3]);
    lineScratch.clear();
    for (const uint32_t li : pass.lines)
    {
        const LineStrip& strip = frame.lines[li];
        if (strip.firstPoint + strip.pointCount > frame.linePoints.size())
        {
            continue;
        }
        const Vec3* p = &frame.linePoints[strip.firstPoint];
        const uint32_t n = strip.pointCount;
        const uint32_t total = strip.loop ? n + 1 : n;
        auto at = [&](uint32_t i) { return p[strip.loop ? i % n : std::min(i, n - 1)]; };
        // A ribbon facing the camera: two vertices per point, offset across the line's direction.
        Vec3 prevLeft(0.0f);
        Vec3 prevRight(0.0f);
        Vec4 prevColor(0.0f);
        for (uint32_t i = 0; i < total; ++i)
        {
            const float t = total > 1 ? static_cast<float>(i) / static_cast<float>(total - 1) : 0.0f;
            const Vec3 here = at(i);
            const Vec3 before = i > 0 ? at(i - 1) : (strip.loop ? at(n - 1) : here);
            const Vec3 after = i + 1 < total ? at(i + 1) : (strip.loop ? at(1) : here);
            Vec3 tangent = after - before;
            if (glm::length(tangent) < 1e-6f)
            {
                tangent = Vec3(1.0f, 0.0f, 0.0f);
            }
            Vec3 side = glm::cross(glm::normalize(tangent), eye - here);
            side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vec3(0.0f, 1.0f, 0.0f);
            const float halfWidth = 0.5f * (strip.startWidth + (strip.endWidth - strip.startWidth) * t);
            const Vec4 color = strip.startColor + (strip.endColor - strip.startColor) * t;
            const Vec3 left = here - side * halfWidth;
            const Vec3 right = here + side * halfWidth;
            if (i > 0)
            {
                lineScratch.insert(lineScratch.end(), {{prevLeft, prevColor},
                                                       {prevRight, prevColor},
                                                       {right, color},
                                                       {prevLeft, prevColor},
                                                       {right, color},
                                                       {left, color}});
            }
            prevLeft = left;
            prevRight = right;
            prevColor = color;
        }
    }
    if (lineScratch.empty())
    {
        return;
    }
    glUseProgram(line.GetId());
    Uniform(line.Uniform("uViewProjection"), pass.projection * pass.view);
    SetBlend(BlendMode::Alpha);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineScratch.size() * sizeof(LineVertex)), lineScratch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineScratch.size()));
    ++stats.drawCalls;
    glEnable(GL_CULL_FACE);
}

void GlBackend::State::CameraPassDraw(const RenderFrame& frame, const AssetCache& assets, const FramePlan& plan,
                                      const CameraPass& pass, int targetW, int targetH)
{
    const CameraView& camera = frame.cameras[pass.cameraIndex];
    const Rect& v = camera.viewport;
    const auto x = static_cast<GLint>(v.x * static_cast<float>(targetW));
    const auto y = static_cast<GLint>(v.y * static_cast<float>(targetH));
    const auto w = static_cast<GLsizei>(v.width * static_cast<float>(targetW));
    const auto h = static_cast<GLsizei>(v.height * static_cast<float>(targetH));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clear)
    {
    case CameraClear::Skybox:
        // The sky is drawn after the opaque objects, where nothing covers the far plane; without a sky
        // material the camera fills with its colour now.
        if (HasSky(frame, assets))
        {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        else
        {
            glClearColor(camera.backgroundColor.x, camera.backgroundColor.y, camera.backgroundColor.z,
                         camera.backgroundColor.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        break;
    case CameraClear::SolidColor:
        glClearColor(camera.backgroundColor.x, camera.backgroundColor.y, camera.backgroundColor.z,
                     camera.backgroundColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::Nothing:
        break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Camera space is left-handed like the world, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    ++passSerial;
    passViewProjection = pass.projection * pass.view;
    passCameraPosition = Vec3(camera.cameraToWorld[3]);
    passFog = frame.settings.fog;
    passFog.enabled = passFog.enabled && camera.fog;
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, sampledShadow);

    // Opaque draws of the same look go out as one instanced call; blended ones alone, back to front.
    batches.Clear();
    batches.Add(frame, assets, pass.opaque, BatchBy::Look);
    const size_t opaqueBatches = batches.GetBatches().size();
    batches.Add(frame, assets, pass.transparent, BatchBy::None);
    UploadInstances(frame);

    glDepthMask(GL_TRUE);
    SetBlend(BlendMode::Opaque);
    const std::span<const render::DrawBatch> drawn = batches.GetBatches();
    for (size_t i = 0; i < opaqueBatches; ++i)
    {
        SurfaceDraw(frame, assets, plan, drawn[i]);
    }
    if (camera.clear == CameraClear::Skybox && HasSky(frame, assets))
    {
        SkyDraw(frame, assets, pass);
        glEnable(GL_CULL_FACE);
    }
    glDepthMask(GL_FALSE);
    for (size_t i = opaqueBatches; i < drawn.size(); ++i)
    {
        const Material* material = assets.GetMaterial(frame.draws[drawn[i].drawIndex].material);
        SetBlend(material->GetEffectiveBlendMode());
        SurfaceDraw(frame, assets, plan, drawn[i]);
    }
    LineDraw(frame, pass);
    ParticleDraw(frame, assets, pass);
    glDepthMask(GL_TRUE);
    SetBlend(BlendMode::Opaque);
}

void GlBackend::State::UiDraw(const RenderFrame& frame, const AssetCache& assets, GLuint outputFbo)
{
    if (frame.ui.IsEmpty())
    {
        return;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SetBlend(BlendMode::Alpha);
    stats.drawCalls += uiPainter.Draw(
        frame.ui, assets, fonts,
        {.framebuffer = outputFbo, .sizePx = Vec2(static_cast<float>(width), static_cast<float>(height))},
        [&](TextureHandle h) { return Texture(assets, h); });
}

GlBackend::GlBackend(std::unique_ptr<State> state) : m_state(std::move(state)) {}

GlBackend::~GlBackend() = default;

Result<std::unique_ptr<GlBackend>> GlBackend::Create(const GlBackendDesc& desc)
{
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33)
    {
        return Error{ErrorCode::Unsupported,
                     fmt::format("OpenGL 3.3 core is needed, the current context offers {}.{}{}: update the graphics "
                                 "driver or run with --headless",
                                 epoxy_gl_version() / 10, epoxy_gl_version() % 10,
                                 epoxy_is_desktop_gl() ? "" : " (OpenGL ES)")};
    }
    auto state = std::make_unique<State>();
    state->desc = desc;
    Status status = state->Init();
    if (!status)
    {
        Log(LogLevel::Error, "render.gl-init", "{}", status.GetError().message);
        return status.GetError();
    }
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(state)));
}

void GlBackend::Draw(const RenderFrame& frame, AssetCache& assets)
{
    State& s = *m_state;
    s.stats = {};
    if (++s.frameIndex % 120 == 0)
    {
        s.DropStale(assets);
        // The driver compiles and frees most for the frames that follow new meshes; what it freed goes back too.
        if (std::exchange(s.releasedSinceTick, false))
        {
            core::ReturnFreedMemory();
        }
    }
    const FramePlan plan = PlanFrame(frame, assets, s.width, s.height);
    s.ShadowPass(frame, assets, plan);

    const GLuint outputFbo = s.drawToWindow ? 0 : s.targetFbo;
    // Without a full-screen camera there is nothing to scale: every camera draws at the target's size.
    const size_t scaledPasses = s.scaledView.IsActive() ? ScaledPassCount(plan, frame) : 0;
    const bool scaled = scaledPasses > 0;
    const GLuint viewFbo = scaled ? s.scaledView.GetFramebuffer() : outputFbo;
    const int viewW = scaled ? s.scaledView.GetWidth() : s.width;
    const int viewH = scaled ? s.scaledView.GetHeight() : s.height;
    // The multisampled buffers have the scaled view's size while a scale is set: a frame drawn unscaled meanwhile
    // goes without antialiasing.
    const bool multisampled = s.samples > 1 && scaled == s.scaledView.IsActive();
    const GLuint sceneFbo = multisampled ? s.msaaFbo : viewFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, viewW, viewH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const size_t viewPasses = scaled ? scaledPasses : plan.passes.size();
    for (size_t i = 0; i < viewPasses; ++i)
    {
        s.CameraPassDraw(frame, assets, plan, plan.passes[i], viewW, viewH);
    }
    glDisable(GL_SCISSOR_TEST);
    if (sceneFbo != viewFbo)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, viewFbo);
        glBlitFramebuffer(0, 0, viewW, viewH, 0, 0, viewW, viewH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, viewFbo);
    }
    if (scaled)
    {
        s.scaledView.Upscale(outputFbo, s.width, s.height);
        // The cameras over a part of the screen (the minimap) keep the window's resolution; they start from an
        // empty depth buffer, as the view's depth stayed at the lower resolution.
        if (viewPasses < plan.passes.size())
        {
            glViewport(0, 0, s.width, s.height);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        for (size_t i = viewPasses; i < plan.passes.size(); ++i)
        {
            s.CameraPassDraw(frame, assets, plan, plan.passes[i], s.width, s.height);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    s.stats.viewWidthPx = viewW;
    s.stats.viewHeightPx = viewH;
    s.UiDraw(frame, assets, outputFbo);

    if (s.desc.present && !s.drawToWindow)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.targetFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    s.ReleaseUploadedCopies(assets);
    s.PaceFrames();
}

Result<Image> GlBackend::ReadPixels()
{
    State& s = *m_state;
    Image image;
    image.width = s.width;
    image.height = s.height;
    image.pixels.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.drawToWindow ? 0 : s.targetFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
    {
        return Error{ErrorCode::IoError, fmt::format("cannot read the frame back from GL (error 0x{:x})", error)};
    }
    // GL's rows run bottom to top; images run top to bottom. Screenshots are opaque.
    const size_t row = static_cast<size_t>(s.width) * 4;
    for (int y = 0; y < s.height / 2; ++y)
    {
        std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
                         image.pixels.begin() +
                             static_cast<std::ptrdiff_t>(static_cast<size_t>(s.height - 1 - y) * row));
    }
    for (size_t i = 3; i < image.pixels.size(); i += 4)
    {
        image.pixels[i] = 255;
    }
    return image;
}

void GlBackend::SetTargetSize(int widthPx, int heightPx)
{
    if (widthPx != m_state->width || heightPx != m_state->height)
    {
        m_state->ResizeTarget(widthPx, heightPx);
    }
}

void GlBackend::SetRenderScale(float scale)
{
    const float clamped = std::clamp(scale, 0.25f, 1.0f);
    if (clamped != m_state->renderScale)
    {
        m_state->renderScale = clamped;
        m_state->ResizeView();
    }
}

float GlBackend::GetRenderScale() const
{
    return m_state->renderScale;
}

int GlBackend::GetTargetWidth() const
{
    return m_state->width;
}

int GlBackend::GetTargetHeight() const
{
    return m_state->height;
}

float GlBackend::MeasureText(std::string_view utf8, float sizePx, bool bold, bool italic)
{
    return m_state->fonts.MeasureAdvance(utf8, sizePx, bold, italic);
}

float GlBackend::GetLineHeight(float sizePx, bool bold)
{
    return m_state->fonts.GetLineHeight(sizePx, bold);
}

bool GlBackend::IsSoftwareRasteriser() const
{
    return m_state->softwareRasteriser;
}

const GlFrameStats& GlBackend::GetLastFrameStats() const
{
    return m_state->stats;
}

} // namespace sf::render::gl
