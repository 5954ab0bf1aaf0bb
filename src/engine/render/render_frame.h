#pragma once
// RenderFrame: everything one frame draws, collected by the render system from the active scene and handed to a
// backend. World space is the game's (Y up, +Z forward, +X right, metres); cameras look along their +Z.
// Cameras draw in ascending depth into their viewport rectangles, then the 2D list is drawn on top.
// Plain data, rebuilt every frame; main thread only.

#include "engine/core/math.h"
#include "engine/render/detail_range.h"
#include "engine/render/handle.h"
#include "engine/render/mesh.h"
#include "engine/render/ui_draw_list.h"

#include <cstdint>
#include <vector>

namespace sf::render
{

/// What a camera does with its viewport before drawing.
enum class CameraClear
{
    Skybox,     ///< Draws the sky material (falls back to the background colour without one).
    SolidColor, ///< Fills with the background colour.
    DepthOnly,  ///< Keeps the colour of earlier cameras, clears depth (overlays, a minimap on top).
    Nothing,    ///< Keeps colour and depth.
};

/// One camera of the frame.
struct CameraView
{
    core::Mat4 cameraToWorld{1.0f}; ///< Pose without scale; the camera looks along its +Z.
    float fovDeg = 60.0f;           ///< Vertical field of view (perspective).
    float nearClip = 0.3f;          ///< Metres.
    float farClip = 1000.0f;        ///< Metres.
    bool orthographic = false;
    float orthographicSize = 5.0f; ///< Half the view height in metres (orthographic).
    CameraClear clear = CameraClear::Skybox;
    core::Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f}; ///< Normalised 0..1, origin at the bottom left as GL has it.
    float depth = 0.0f;                    ///< Lower depth draws first.
    uint32_t cullingMask = 0xFFFFFFFFu;    ///< Bit n set: objects on layer n are drawn.
    bool fog = true;                       ///< The scene's fog falls on what it draws (a map from above: off).
};

/// One sub-mesh of a mesh drawn with one material.
struct MeshDraw
{
    MeshHandle mesh;
    uint32_t subMesh = 0;
    uint32_t chunk = kWholeSubMesh; ///< One cell of a split mesh (MeshData::GetChunks), or the whole sub-mesh.
    MaterialHandle material;
    core::Mat4 localToWorld{1.0f};
    uint32_t layer = 0; ///< 0..31.
    bool castShadows = true;
    bool receiveShadows = true;
    bool still = false;   ///< Posed alike for the last few frames: its shadow may come from a cached map.
    DetailRange detail{}; ///< How far from the camera it is drawn (and casts its shadow).
};

/// The kind of a light.
enum class LightType
{
    Directional,
    Point,
};

/// One light of the frame.
struct LightDesc
{
    LightType type = LightType::Directional;
    core::Vec3 position{0.0f};               ///< Point lights.
    core::Vec3 direction{0.0f, -1.0f, 0.0f}; ///< Where directional light travels (the light's +Z), unit.
    core::Vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;                ///< Point lights: no light beyond, metres.
    bool shadows = false;               ///< Directional only: the strongest such light casts the shadow map.
    float shadowStrength = 0.8f;        ///< 0 no darkening .. 1 black shadows.
    uint32_t cullingMask = 0xFFFFFFFFu; ///< Layers it lights.
};

/// Distance fog.
struct FogDesc
{
    bool enabled = false;
    core::Vec3 color{0.6f, 0.68f, 0.78f};
    float start = 30.0f; ///< Metres from the camera where fog begins (linear).
    float end = 300.0f;  ///< Where it is complete.
};

/// One particle as a camera-facing square.
struct ParticleInstance
{
    core::Vec3 position{0.0f};
    float size = 1.0f; ///< Full width, metres.
    core::Vec4 color{1.0f};
    float rotationDeg = 0.0f; ///< Roll about the view axis.
};

/// Particles of one system drawn with one material.
struct ParticleBatch
{
    MaterialHandle material; ///< Null: soft white discs, alpha blended.
    uint32_t layer = 0;
    uint32_t first = 0; ///< Into RenderFrame::particles.
    uint32_t count = 0;
};

/// A polyline drawn as a camera-facing ribbon.
struct LineStrip
{
    uint32_t firstPoint = 0; ///< Into RenderFrame::linePoints (world space).
    uint32_t pointCount = 0;
    float startWidth = 0.1f; ///< Metres, interpolated along the line.
    float endWidth = 0.1f;
    core::Vec4 startColor{1.0f};
    core::Vec4 endColor{1.0f};
    bool loop = false; ///< Joins the last point to the first.
    uint32_t layer = 0;
};

/// Frame-wide settings.
struct FrameSettings
{
    int pixelLightCount = 4; ///< Most lights per object lit per pixel; brighter ones win.
    core::Vec3 ambientColor{0.35f, 0.38f, 0.45f};
    FogDesc fog;
    MaterialHandle skyMaterial;       ///< ShaderKind::Sky; null: cameras with Skybox clear fill with colour.
    float shadowDistance = 60.0f;     ///< Shadows are drawn this far from the first camera, metres.
    int shadowMapSizePx = 2048;       ///< Side of the directional shadow map (the quality's).
    int shadowFilterTaps = 4;         ///< Bilinear shadow comparisons per pixel: 1 or 4 (the quality's).
    float detailDistanceScale = 1.0f; ///< Times every draw's detail range (the quality's).
};

/// Everything one frame draws.
struct RenderFrame
{
    FrameSettings settings;
    std::vector<CameraView> cameras;
    std::vector<MeshDraw> draws;
    std::vector<LightDesc> lights;
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<core::Vec3> linePoints;
    std::vector<LineStrip> lines;
    UiDrawList ui;

    /// Empties every list and resets the settings, keeping the memory.
    void Clear();
};

} // namespace sf::render
