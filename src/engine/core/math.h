#pragma once
// Vector and rotation types (GLM) and the helpers game scripts expect. Y up, +Z forward, +X right
// (left-handed); angles in degrees; Euler order: Z, then X, then Y. Pure functions, any thread.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sf::core
{

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

/// The identity rotation.
inline Quat QuatIdentity()
{
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Clamps t to [0, 1].
float Clamp01(float t);
/// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
/// Vector linear interpolation with t clamped to [0, 1].
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
/// Where t lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
/// Interpolates angles in degrees along the shorter way round; t clamped.
float LerpAngle(float a, float b, float t);
/// Moves current towards target by at most maxDelta, never overshooting.
float MoveTowards(float current, float target, float maxDelta);
/// Moves a point towards target by at most maxDistance, never overshooting.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
/// Critically damped spring towards target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
/// Vector form of SmoothDamp.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
/// Wraps t into [0, length) (length > 0), also for negative t.
float Repeat(float t, float length);
/// Bounces t between 0 and length.
float PingPong(float t, float length);
/// The shortest signed difference from current to target, in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Angle between two vectors in degrees, 0..180.
float Angle(const Vec3& from, const Vec3& to);
/// Signed angle from `from` to `to` about `axis`, degrees, -180..180.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

/// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) that Euler() turns back into q.
Vec3 ToEuler(const Quat& q);
/// Rotation of `degrees` about `axis` (normalised inside).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose +Z looks along forward and whose +Y is as close to up as possible; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
/// Spherical interpolation with t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Rotates from towards to by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Rotation that turns direction `from` into direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
/// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);
/// Rotates a vector.
Vec3 Rotate(const Quat& q, const Vec3& v);

} // namespace sf::core
