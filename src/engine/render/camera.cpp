/*
 * Converts between world space and screen pixels for one camera, and registers it with the render
 * system while it is enabled. Both conversions start from a fresh BuildView and the current screen
 * size, so they follow the object's pose with no cached matrix to go stale. They use the same
 * CameraProjection as the frame planner, which keeps picked points in line with what is drawn.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/frame_plan.h"
#include "engine/render/render_system.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace sf::render
{

SF_DEFINE_CLASS(Camera)

void Camera::Describe(Builder&) {}

void Camera::SetFieldOfView(float degrees)
{
    // At 0 or 180 degrees the tangent of the half angle is zero or unbounded, which leaves no
    // usable projection.
    m_view.fovDeg = std::clamp(degrees, 1.0f, 179.0f);
}

CameraView Camera::BuildView() const
{
    CameraView view = m_view;
    const core::Transform& t = GetGameObject().GetTransform();
    view.cameraToWorld = glm::translate(core::Mat4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return view;
}

RenderSystem* Camera::System() const
{
    return GetEngine().GetSubsystem<RenderSystem>();
}

core::Vec2 Camera::ScreenSize() const
{
    const RenderSystem* system = System();
    return system ? system->GetScreenSize() : core::Vec2(1280.0f, 720.0f);
}

core::Vec3 Camera::WorldToScreenPoint(const core::Vec3& world) const
{
    const CameraView view = BuildView();
    const core::Vec2 screen = ScreenSize();
    const Rect& r = view.viewport;
    const core::Vec2 size(r.width * screen.x, r.height * screen.y);
    const core::Mat4 worldToCamera = glm::inverse(view.cameraToWorld);
    const core::Vec4 local = worldToCamera * core::Vec4(world, 1.0f);
    const core::Vec4 clip = CameraProjection(view, size.x / std::max(size.y, 1.0f)) * local;
    // In perspective a point level with the camera has w near 0; it maps to the viewport's centre
    // instead of dividing by zero.
    const core::Vec2 ndc = std::abs(clip.w) > 1e-6f ? core::Vec2(clip) / clip.w : core::Vec2(0.0f);
    return core::Vec3(r.x * screen.x + (ndc.x * 0.5f + 0.5f) * size.x, r.y * screen.y + (ndc.y * 0.5f + 0.5f) * size.y,
                      local.z);
}

Ray Camera::ScreenPointToRay(core::Vec2 screenPx) const
{
    const CameraView view = BuildView();
    const core::Vec2 screen = ScreenSize();
    const Rect& r = view.viewport;
    const core::Vec2 size(r.width * screen.x, r.height * screen.y);
    // On a full 1280x720 screen, pixel (960, 180) gives (0.5, -0.5).
    const core::Vec2 ndc((screenPx.x - r.x * screen.x) / size.x * 2.0f - 1.0f,
                         (screenPx.y - r.y * screen.y) / size.y * 2.0f - 1.0f);
    const core::Mat4 inverse =
        glm::inverse(CameraProjection(view, size.x / std::max(size.y, 1.0f)) * glm::inverse(view.cameraToWorld));
    // Depth -1 is the near plane and 1 the far one; starting on the near plane also suits
    // orthographic views, whose rays share no origin.
    const core::Vec4 nearPoint = inverse * core::Vec4(ndc, -1.0f, 1.0f);
    const core::Vec4 farPoint = inverse * core::Vec4(ndc, 1.0f, 1.0f);
    const core::Vec3 a = core::Vec3(nearPoint) / nearPoint.w;
    const core::Vec3 b = core::Vec3(farPoint) / farPoint.w;
    return Ray{a, glm::normalize(b - a)};
}

void Camera::OnEnable()
{
    if (RenderSystem* system = System())
    {
        system->Register(*this);
    }
}

void Camera::OnDisable()
{
    if (RenderSystem* system = System())
    {
        system->Unregister(*this);
    }
}

} // namespace sf::render
