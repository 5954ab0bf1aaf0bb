/*
 * Lays a fading rotation jitter over the camera's local rotation. ShakeForBlast turns distance
 * into a strength, Kick adds it to what is left, and LateUpdate spends it frame by frame. Between
 * frames LateUpdate keeps both the jitter it applied and the rotation it left, so that its own
 * turns do not pile up.
 */
#include "platform/camera_shake.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/player_options.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/core/transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace sf::platform
{

void ShakeForBlast(core::Engine& engine, const core::Vec3& at, float reach)
{
    core::GameObject* camera = engine.GetActiveScene().FindWithTag("MainCamera");
    auto* shake = camera != nullptr ? camera->GetComponent<CameraShake>() : nullptr;
    if (shake == nullptr || !(reach > 0.0f))
    {
        return;
    }
    const float distance = glm::length(camera->GetTransform().GetPosition() - at);
    // A blast 5 m away with a reach of 20 gives 0.75; at 20 m or more the result is zero or
    // negative, which Kick ignores.
    shake->Kick(1.0f - distance / reach);
}

SF_DEFINE_CLASS(CameraShake)

void CameraShake::Describe(Builder& c)
{
    c.Field("MaxDegrees", &CameraShake::MaxDegrees);
    c.Field("FadePerSecond", &CameraShake::FadePerSecond);
    c.Field("Frequency", &CameraShake::Frequency);
}

void CameraShake::Kick(float strength)
{
    if (!(strength > 0.0f) || !GetEngine().GetSettings().GetBool(core::kSettingScreenShake))
    {
        return;
    }
    m_strength = std::min(1.0f, m_strength + strength);
}

void CameraShake::LateUpdate()
{
    // With the strength spent, one more pass may be needed to take the last jitter off.
    if (m_strength <= 0.0f && m_applied == core::QuatIdentity())
    {
        return;
    }
    core::Transform& own = GetTransform();
    // Take back last frame's jitter when nothing placed the camera since; a placing script already replaced it.
    core::Quat placed = own.GetLocalRotation();
    // The exact comparison works because m_left was read back from the transform after writing.
    if (placed == m_left)
    {
        placed = placed * glm::inverse(m_applied);
    }
    m_strength = std::max(0.0f, m_strength - FadePerSecond * Time().deltaTime);
    // Three sines at unrelated rates: a tremble that never settles into a visible rhythm.
    const float phase = Time().time * Frequency * 6.2831853f;
    // Squaring makes the tail gentler: at strength 0.5 the default 1.6 degrees shrink to 0.4.
    const float degrees = MaxDegrees * m_strength * m_strength;
    m_applied = m_strength > 0.0f ? core::Euler(degrees * std::sin(phase), degrees * std::sin(phase * 1.31f + 1.7f),
                                                0.5f * degrees * std::sin(phase * 0.73f + 4.1f))
                                  : core::QuatIdentity();
    own.SetLocalRotation(placed * m_applied);
    m_left = own.GetLocalRotation();
}

} // namespace sf::platform
