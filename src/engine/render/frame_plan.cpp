#include "engine/render/frame_plan.h"

#include "engine/core/fnv_hash.h"
#include "engine/render/asset_cache.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

namespace sf::render
{
namespace
{

using core::Mat4;
using core::Vec3;
using core::Vec4;

/// Shadow casters this far beyond the visible slice (towards the light) still throw shadows into it, metres.
constexpr float kCasterMargin = 40.0f;
/// The shadow map covers the visible slice's bounding sphere widened by this factor, and its centre moves in steps
/// of this share of its radius: the slice stays inside the map between steps.
constexpr float kShadowRegionScale = 1.25f;
constexpr float kShadowRegionStep = 0.1f;

/// The six planes of a view-projection (normal pointing inside), from the rows of the matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m)
{
    const Mat4 t = glm::transpose(m);
    std::array<Vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vec4& p : planes)
    {
        p /= glm::length(Vec3(p));
    }
    return planes;
}

/// True unless the box lies wholly outside one plane.
/// A box at most a fiftieth as tall as it is wide: a floor of some kind.
bool LiesFlat(const Bounds& box)
{
    const Vec3 size = box.max - box.min;
    return size.y * 50.0f <= std::max(size.x, size.z);
}

bool BoxInFrustum(const std::array<Vec4, 6>& planes, const Bounds& box)
{
    for (const Vec4& p : planes)
    {
        const Vec3 n(p);
        const Vec3 farthest(n.x >= 0.0f ? box.max.x : box.min.x, n.y >= 0.0f ? box.max.y : box.min.y,
                            n.z >= 0.0f ? box.max.z : box.min.z);
        if (glm::dot(n, farthest) + p.w < 0.0f)
        {
            return false;
        }
    }
    return true;
}

/// Whether a draw's detail range holds a camera at `eye`. Nothing shrinks with distance in an orthographic view (a
/// map): all of it counts as seen from where a view of the reference field of view shows as much.
bool WithinDetail(const MeshDraw& d, const MeshData& mesh, const CameraView& camera, const Vec3& eye, float scale)
{
    if (d.detail.IsUnlimited())
    {
        return true;
    }
    if (camera.orthographic)
    {
        return d.detail.Holds(camera.orthographicSize / std::tan(0.5f * kDetailFovDeg * core::kDeg2Rad), scale);
    }
    const Bounds box = mesh.GetDetailBounds(d.chunk).Transformed(d.localToWorld);
    return d.detail.Holds(glm::length(glm::clamp(eye, box.min, box.max) - eye), scale);
}

float Luminance(const Vec3& c)
{
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

/// How much a light matters to a box; negative when it does not reach it. Directional lights always come first.
float LightScore(const LightDesc& light, const Bounds& box)
{
    const float strength = light.intensity * Luminance(light.color);
    if (light.type == LightType::Directional)
    {
        return 1e6f + strength;
    }
    const Vec3 nearest = glm::clamp(light.position, box.min, box.max);
    const float d = glm::length(nearest - light.position);
    if (d >= light.range)
    {
        return -1.0f;
    }
    const float falloff = 1.0f - d / light.range;
    return strength * falloff * falloff;
}

/// The lights that can reach what a camera sees: every directional one, and the point lights whose reach touches its
/// view. A street full of lamps keeps only the few in sight.
std::vector<uint32_t> LightsInView(const RenderFrame& frame, const std::array<Vec4, 6>& planes)
{
    std::vector<uint32_t> lights;
    for (uint32_t i = 0; i < frame.lights.size(); ++i)
    {
        const LightDesc& light = frame.lights[i];
        const bool reaches =
            light.type == LightType::Directional ||
            std::all_of(planes.begin(), planes.end(),
                        [&light](const Vec4& p) { return glm::dot(Vec3(p), light.position) + p.w > -light.range; });
        if (reaches)
        {
            lights.push_back(i);
        }
    }
    return lights;
}

void PickLights(const RenderFrame& frame, std::span<const uint32_t> candidates, const Bounds& box, uint32_t layerBit,
                int limit, const Vec3& eye, PlannedDraw* outDraw)
{
    std::array<std::pair<float, uint32_t>, 64> best{};
    size_t count = 0;
    for (const uint32_t i : candidates)
    {
        const LightDesc& light = frame.lights[i];
        if ((light.cullingMask & layerBit) == 0)
        {
            continue;
        }
        const float score = LightScore(light, box);
        if (score < 0.0f)
        {
            continue;
        }
        if (count < best.size())
        {
            best[count++] = {score, i};
        }
        else
        {
            auto weakest = std::min_element(best.begin(), best.end());
            if (weakest->first < score)
            {
                *weakest = {score, i};
            }
        }
    }
    // Equal scores (lights within a large box all reach it fully): the one nearer the camera wins, where its light
    // is seen best; then the light listed first.
    auto eyeDistance = [&](uint32_t i) { return glm::length(frame.lights[i].position - eye); };
    std::sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(count),
              [&](const auto& a, const auto& b)
              {
                  if (a.first != b.first)
                  {
                      return a.first > b.first;
                  }
                  const float da = eyeDistance(a.second);
                  const float db = eyeDistance(b.second);
                  return da != db ? da < db : a.second < b.second;
              });
    const size_t n = std::min(count, static_cast<size_t>(std::clamp(limit, 0, kMaxLightsPerDraw)));
    outDraw->lightCount = static_cast<uint8_t>(n);
    for (size_t k = 0; k < n; ++k)
    {
        outDraw->lights[k] = static_cast<uint8_t>(best[k].second);
    }
}

/// The camera the shadow is fitted to: the first full-screen one, else the first.
const CameraPass* MainPass(const FramePlan& plan, const RenderFrame& frame)
{
    for (const CameraPass& pass : plan.passes)
    {
        const Rect& v = frame.cameras[pass.cameraIndex].viewport;
        if (v.width >= 0.99f && v.height >= 0.99f)
        {
            return &pass;
        }
    }
    return plan.passes.empty() ? nullptr : &plan.passes.front();
}

/// Each draw's box in world space (empty for a draw whose mesh is gone), shared by every camera and the shadow.
std::vector<Bounds> WorldBounds(const RenderFrame& frame, const AssetCache& assets)
{
    std::vector<Bounds> boxes(frame.draws.size());
    for (size_t i = 0; i < frame.draws.size(); ++i)
    {
        const MeshDraw& d = frame.draws[i];
        if (const Mesh* mesh = assets.GetMesh(d.mesh))
        {
            boxes[i] = mesh->data.GetPartBounds(d.chunk).Transformed(d.localToWorld);
        }
    }
    return boxes;
}

/// The map texels the moving casters' boxes cover, a texel wider each way for the filter and the depth offset.
TexelRect MovingTexels(const RenderFrame& frame, const std::vector<Bounds>& boxes, const FramePlan& plan)
{
    Bounds covered;
    for (const uint32_t i : plan.shadow.casters)
    {
        if (!frame.draws[i].still)
        {
            covered.Add(boxes[i].Transformed(plan.shadow.lightViewProjection));
        }
    }
    if (covered.IsEmpty())
    {
        return {};
    }
    const float size = static_cast<float>(std::max(frame.settings.shadowMapSizePx, 1));
    auto texel = [size](float ndc, float round)
    { return static_cast<int>(std::clamp(round + (ndc * 0.5f + 0.5f) * size, 0.0f, size)); };
    return {.x0 = texel(covered.min.x, -1.0f),
            .y0 = texel(covered.min.y, -1.0f),
            .x1 = texel(covered.max.x, 2.0f),
            .y1 = texel(covered.max.y, 2.0f)};
}

void PlanShadow(const RenderFrame& frame, const AssetCache& assets, const std::vector<Bounds>& boxes, FramePlan* plan)
{
    int best = -1;
    for (size_t i = 0; i < frame.lights.size(); ++i)
    {
        const LightDesc& l = frame.lights[i];
        if (l.type == LightType::Directional && l.shadows && l.shadowStrength > 0.0f &&
            (best < 0 || l.intensity > frame.lights[static_cast<size_t>(best)].intensity))
        {
            best = static_cast<int>(i);
        }
    }
    const CameraPass* main = MainPass(*plan, frame);
    if (best < 0 || main == nullptr)
    {
        return;
    }
    const CameraView& camera = frame.cameras[main->cameraIndex];
    const LightDesc& light = frame.lights[static_cast<size_t>(best)];

    // Bounding sphere of the visible slice up to the shadow distance.
    const float sliceFar = std::min(camera.farClip, frame.settings.shadowDistance);
    const Mat4 sliceProjection = CameraProjection(CameraView{.fovDeg = camera.fovDeg,
                                                             .nearClip = camera.nearClip,
                                                             .farClip = std::max(sliceFar, camera.nearClip + 0.1f),
                                                             .orthographic = camera.orthographic,
                                                             .orthographicSize = camera.orthographicSize},
                                                  main->aspect);
    const Mat4 clipToWorld = glm::inverse(sliceProjection * main->view);
    std::array<Vec3, 8> corners;
    Vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i)
    {
        const Vec4 p = clipToWorld * Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        corners[static_cast<size_t>(i)] = Vec3(p) / p.w;
        centre += corners[static_cast<size_t>(i)] / 8.0f;
    }
    float radius = 0.0f;
    for (const Vec3& c : corners)
    {
        radius = std::max(radius, glm::length(c - centre));
    }
    radius = std::ceil(radius * kShadowRegionScale);

    const Vec3 dir = glm::normalize(light.direction);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    Mat4 view = glm::lookAtLH(Vec3(0.0f), dir, up);
    // The centre moves in steps of whole texels in light space: between steps the map stays put, and no step
    // makes the shadows shimmer.
    const float mapTexels = static_cast<float>(std::max(frame.settings.shadowMapSizePx, 1));
    const float texel = 2.0f * radius / mapTexels;
    const float step = std::max(1.0f, std::floor(kShadowRegionStep * mapTexels / 2.0f)) * texel;
    Vec3 lightCentre = Vec3(view * Vec4(centre, 1.0f));
    lightCentre = glm::floor(lightCentre / step) * step;
    const Mat4 projection =
        glm::orthoLH_NO(lightCentre.x - radius, lightCentre.x + radius, lightCentre.y - radius, lightCentre.y + radius,
                        lightCentre.z - radius - kCasterMargin, lightCentre.z + radius);
    plan->shadow.enabled = true;
    plan->shadow.lightIndex = static_cast<uint32_t>(best);
    plan->shadow.lightViewProjection = projection * view;

    const std::array<Vec4, 6> planes = FrustumPlanes(plan->shadow.lightViewProjection);
    const Vec3 eye(camera.cameraToWorld[3]);
    for (uint32_t i = 0; i < frame.draws.size(); ++i)
    {
        const MeshDraw& d = frame.draws[i];
        const Mesh* mesh = assets.GetMesh(d.mesh);
        const Material* material = assets.GetMaterial(d.material);
        // What the camera does not draw throws no shadow either, and a cheap far mesh throws its own.
        if (!d.castShadows || mesh == nullptr || material == nullptr ||
            material->GetEffectiveBlendMode() != BlendMode::Opaque ||
            !WithinDetail(d, mesh->data, camera, eye, frame.settings.detailDistanceScale) ||
            !BoxInFrustum(planes, boxes[i]))
        {
            continue;
        }
        plan->shadow.casters.push_back(i);
    }
    core::Fnv1a key;
    key.Value(plan->shadow.lightViewProjection);
    for (const uint32_t i : plan->shadow.casters)
    {
        const MeshDraw& d = frame.draws[i];
        if (d.still)
        {
            key.Value(d.mesh);
            key.Value(d.subMesh);
            key.Value(d.chunk);
            key.Value(d.localToWorld);
        }
    }
    plan->shadow.stillKey = key.Get();
    plan->shadow.movingTexels = MovingTexels(frame, boxes, *plan);
}

} // namespace

TexelRect TexelRect::United(const TexelRect& other) const
{
    if (IsEmpty())
    {
        return other;
    }
    if (other.IsEmpty())
    {
        return *this;
    }
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

Mat4 CameraProjection(const CameraView& camera, float aspect)
{
    if (camera.orthographic)
    {
        const float h = camera.orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, camera.nearClip, camera.farClip);
    }
    return glm::perspectiveLH_NO(camera.fovDeg * core::kDeg2Rad, aspect, camera.nearClip, camera.farClip);
}

FramePlan PlanFrame(const RenderFrame& frame, const AssetCache& assets, int widthPx, int heightPx)
{
    FramePlan plan;
    const std::vector<Bounds> boxes = WorldBounds(frame, assets);
    std::vector<uint32_t> order(frame.cameras.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return frame.cameras[a].depth < frame.cameras[b].depth; });

    for (const uint32_t ci : order)
    {
        const CameraView& camera = frame.cameras[ci];
        const float w = camera.viewport.width * static_cast<float>(widthPx);
        const float h = camera.viewport.height * static_cast<float>(heightPx);
        if (w < 1.0f || h < 1.0f)
        {
            continue;
        }
        CameraPass pass;
        pass.cameraIndex = ci;
        pass.view = glm::inverse(camera.cameraToWorld);
        pass.aspect = w / h;
        pass.projection = CameraProjection(camera, pass.aspect);
        const std::array<Vec4, 6> planes = FrustumPlanes(pass.projection * pass.view);
        const std::vector<uint32_t> lights = LightsInView(frame, planes);
        const Vec3 eye(camera.cameraToWorld[3]);
        const Vec3 forward = glm::normalize(Vec3(camera.cameraToWorld[2]));

        for (uint32_t i = 0; i < frame.draws.size(); ++i)
        {
            const MeshDraw& d = frame.draws[i];
            const uint32_t layerBit = 1u << (d.layer & 31u);
            if ((camera.cullingMask & layerBit) == 0)
            {
                continue;
            }
            const Mesh* mesh = assets.GetMesh(d.mesh);
            const Material* material = assets.GetMaterial(d.material);
            if (mesh == nullptr || material == nullptr || d.subMesh >= mesh->data.GetSubMeshes().size())
            {
                continue;
            }
            if (!WithinDetail(d, mesh->data, camera, eye, frame.settings.detailDistanceScale))
            {
                continue;
            }
            const Bounds& box = boxes[i];
            if (!BoxInFrustum(planes, box))
            {
                continue;
            }
            PlannedDraw planned;
            planned.drawIndex = i;
            planned.viewDepth = glm::dot(box.Center() - eye, forward);
            if (material->GetShader() == ShaderKind::Standard)
            {
                PickLights(frame, lights, box, layerBit, frame.settings.pixelLightCount, eye, &planned);
            }
            (material->GetEffectiveBlendMode() == BlendMode::Opaque ? pass.opaque : pass.transparent)
                .push_back(planned);
        }
        // Front to back, so the depth test rejects hidden pixels before they are shaded; flat draws (the ground,
        // pavements, water) after everything else: they hide little, but much of them lies behind what stands on
        // them, which a front-to-back order by their centres would draw after them.
        std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                         [&](const PlannedDraw& a, const PlannedDraw& b)
                         {
                             const bool flatA = LiesFlat(boxes[a.drawIndex]);
                             const bool flatB = LiesFlat(boxes[b.drawIndex]);
                             return flatA != flatB ? flatB : a.viewDepth < b.viewDepth;
                         });
        std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                         [](const PlannedDraw& a, const PlannedDraw& b) { return a.viewDepth > b.viewDepth; });
        for (uint32_t i = 0; i < frame.particleBatches.size(); ++i)
        {
            if ((camera.cullingMask & (1u << (frame.particleBatches[i].layer & 31u))) != 0 &&
                frame.particleBatches[i].count > 0)
            {
                pass.particleBatches.push_back(i);
            }
        }
        for (uint32_t i = 0; i < frame.lines.size(); ++i)
        {
            if ((camera.cullingMask & (1u << (frame.lines[i].layer & 31u))) != 0 && frame.lines[i].pointCount >= 2)
            {
                pass.lines.push_back(i);
            }
        }
        plan.passes.push_back(std::move(pass));
    }
    PlanShadow(frame, assets, boxes, &plan);
    return plan;
}

} // namespace sf::render
