#pragma once
// CameraShake: a short tremble of the camera it sits on, laid over whatever placed the camera this frame (the follow
// cameras, an intro view). A kick adds strength that dies away within a fraction of a second; the camera turns by a
// small pitch, yaw and roll jitter in proportion. Nothing trembles when the player turned "Screen shake" off
// ("accessibility.screen_shake"). Add it after the scripts that place the camera, so it runs after them late in the
// frame. Main thread only; degrees, seconds.

#include "engine/core/math.h"
#include "engine/core/script.h"

namespace sf::core
{
class Engine;
}

namespace sf::platform
{

/// Shakes the main camera for a blast at `at`: full strength at the camera, none beyond `reach` metres.
void ShakeForBlast(core::Engine& engine, const core::Vec3& at, float reach);

/// The main camera's tremble.
class CameraShake final : public core::Script
{
    SF_CLASS(CameraShake, core::Script)

  public:
    float MaxDegrees = 1.6f;    ///< Turn at full strength.
    float FadePerSecond = 2.5f; ///< Strength lost each second.
    float Frequency = 19.0f;    ///< Jitter, turns per second.

    /// Adds `strength` (0–1; the sum stays at most 1), unless the player turned shaking off.
    void Kick(float strength);
    [[nodiscard]] float GetStrength() const { return m_strength; }

  protected:
    void LateUpdate() override;

  private:
    float m_strength = 0.0f;
    core::Quat m_applied = core::QuatIdentity(); // the jitter laid on last frame
    core::Quat m_left = core::QuatIdentity();    // the rotation this left the camera in
};

} // namespace sf::platform
