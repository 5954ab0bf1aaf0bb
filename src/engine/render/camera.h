#pragma once
// Camera: a view of the scene drawn into a rectangle of the screen. Cameras draw in ascending depth; the culling
// mask picks the layers they see. The camera looks along its object's +Z with +Y up. The main camera is the first
// enabled camera on an object tagged "MainCamera". Joins the RenderSystem while active and enabled.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_frame.h"

#include <cstdint>
#include <optional>

namespace sf::render
{

class RenderSystem;

/// A ray in world space.
struct Ray
{
    core::Vec3 origin{0.0f};
    core::Vec3 direction{0.0f, 0.0f, 1.0f}; ///< Unit length.
};

/// A view of the scene.
class Camera final : public core::Component
{
    SF_CLASS(Camera, sf::core::Component)

  public:
    /// Vertical field of view in degrees.
    float GetFieldOfView() const { return m_view.fovDeg; }
    /// Vertical field of view in degrees, clamped to 1..179.
    void SetFieldOfView(float degrees);
    /// Near and far clip distances, metres.
    float GetNearClipPlane() const { return m_view.nearClip; }
    void SetNearClipPlane(float metres) { m_view.nearClip = metres; }
    float GetFarClipPlane() const { return m_view.farClip; }
    void SetFarClipPlane(float metres) { m_view.farClip = metres; }
    /// Parallel projection (maps, overlays) instead of perspective.
    bool IsOrthographic() const { return m_view.orthographic; }
    void SetOrthographic(bool orthographic) { m_view.orthographic = orthographic; }
    float GetOrthographicSize() const { return m_view.orthographicSize; }
    /// Half the view height in metres.
    void SetOrthographicSize(float halfHeight) { m_view.orthographicSize = halfHeight; }
    /// What the camera does with its viewport before drawing, and the colour it clears to.
    CameraClear GetClearFlags() const { return m_view.clear; }
    void SetClearFlags(CameraClear clear) { m_view.clear = clear; }
    const core::Vec4& GetBackgroundColor() const { return m_view.backgroundColor; }
    void SetBackgroundColor(const core::Vec4& color) { m_view.backgroundColor = color; }
    /// Normalised rectangle (0..1, origin bottom left) of the screen it draws into.
    const Rect& GetViewportRect() const { return m_view.viewport; }
    void SetViewportRect(const Rect& rect) { m_view.viewport = rect; }
    /// Drawing order among cameras: lower first.
    float GetDepth() const { return m_view.depth; }
    void SetDepth(float depth) { m_view.depth = depth; }
    /// Bit n set: objects on layer n are drawn.
    uint32_t GetCullingMask() const { return m_view.cullingMask; }
    void SetCullingMask(uint32_t mask) { m_view.cullingMask = mask; }
    /// Whether the scene's fog falls on what this camera draws.
    bool IsFogged() const { return m_view.fog; }
    void SetFogged(bool fogged) { m_view.fog = fogged; }

    /// The view as the frame carries it, posed at the object's current transform (scale ignored).
    CameraView BuildView() const;
    /// Where a world point appears: x, y in screen pixels from the bottom left, z metres in front of the camera.
    /// Uses the render system's screen size.
    core::Vec3 WorldToScreenPoint(const core::Vec3& world) const;
    /// The ray from the camera through a screen point (pixels from the bottom left).
    Ray ScreenPointToRay(core::Vec2 screenPx) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderSystem* System() const;
    core::Vec2 ScreenSize() const;

    CameraView m_view;
};

} // namespace sf::render
