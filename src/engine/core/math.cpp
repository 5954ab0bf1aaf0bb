/*
 * Interpolates, wraps and steps numbers, vectors, angles and rotations. Angles go in and out in
 * degrees and become radians only around the trigonometric and GLM calls. Nothing is stored here:
 * the velocity that SmoothDamp needs from one step to the next belongs to the caller. The angle
 * helpers build on Repeat, and the rotation builders return the identity when a direction is too
 * short to normalise.
 */
#include "engine/core/math.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace sf::core
{

float Clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t)
{
    // The clamped t rules out extrapolation: Lerp(10, 20, 1.5) gives 20.
    return a + (b - a) * Clamp01(t);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value)
{
    if (a == b)
    {
        return 0.0f;
    }
    // Also works for a falling range: a = 10, b = 0, value = 7.5 gives -2.5 / -10 = 0.25.
    return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length)
{
    // Rounding down, not towards zero, wraps negative input upwards: -30 with length 360 gives -30
    // + 360 = 330. The clamp catches rounding errors at the ends, and it needs a positive length.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    // A triangle wave with a period of twice the length: t = 7 with length 5 gives 5 - |7 - 5| =
    // 3, on the way back down.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target)
{
    // The shortest signed turn: from 350 to 10 the difference -340 wraps to 20, and from 10 to 350
    // it wraps to 340, then becomes -20. Exactly 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
    {
        delta -= 360.0f;
    }
    return delta;
}

float LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
    {
        return target;
    }
    return current + std::copysign(maxDelta, target - current);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance)
{
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    // Returning the target exactly ends the approach without jitter; the zero test also prevents a
    // division by zero when maxDistance is negative.
    if (distance <= maxDistance || distance == 0.0f)
    {
        return target;
    }
    return current + delta / distance * maxDistance;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed)
{
    // The critically damped spring of Game Programming Gems 4, 1.10, with the speed limit applied to the target.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to the spring's target limits the speed, because the pull grows with
    // that distance.
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = clampedTarget + (change + temp) * decay;
    // Never overshoot the original target.
    if ((target - current > 0.0f) == (result > target))
    {
        result = target;
        velocity = deltaTime > 0.0f ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float changeLength = glm::length(change);
    if (changeLength > maxChange)
    {
        // Scales the whole vector, so the speed limit keeps the direction, which clamping each
        // component would bend.
        change = change / changeLength * maxChange;
    }
    const Vec3 clampedTarget = current - change;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 result = clampedTarget + (change + temp) * decay;
    // A positive dot product means the result has passed the plane through the target that faces
    // current. It then stops there with no velocity left to carry it on.
    if (glm::dot(target - current, result - target) > 0.0f)
    {
        result = target;
        velocity = Vec3(0.0f);
    }
    return result;
}

float Angle(const Vec3& from, const Vec3& to)
{
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f)
    {
        return 0.0f;
    }
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; hence
    // the clamp.
    return std::acos(std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis)
{
    const float unsignedAngle = Angle(from, to);
    // Positive when the cross product points along the axis: from X to Y about Z is +90. The size
    // is the full angle between the vectors, not the angle of their projections around the axis.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Quat AngleAxis(float degrees, const Vec3& axis)
{
    const float length = glm::length(axis);
    if (length < 1e-12f)
    {
        return QuatIdentity();
    }
    return glm::angleAxis(degrees * kDeg2Rad, axis / length);
}

Quat Euler(float x, float y, float z)
{
    // Applied Z first, then X, then Y: q = Y * X * Z.
    return AngleAxis(y, Vec3(0, 1, 0)) * AngleAxis(x, Vec3(1, 0, 0)) * AngleAxis(z, Vec3(0, 0, 1));
}

Quat Euler(const Vec3& degrees)
{
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 ToEuler(const Quat& rotation)
{
    const Quat q = glm::normalize(rotation);
    // R = Ry * Rx * Rz; GLM matrices are column-major, so R(row, column) is m[column][row].
    const glm::mat3 m = glm::mat3_cast(q);
    // In Ry * Rx * Rz the element at row 1, column 2 is -sin x. The other elements read below
    // carry a factor cos x, which atan2 cancels, but which vanishes near ±90 degrees.
    const float sinX = -m[2][1];
    float x;
    float y;
    float z;
    if (std::fabs(sinX) < 0.99999f)
    {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Gimbal lock: x is ±90 degrees and only y + z is defined; put it all into y.
        x = sinX > 0.0f ? kPi / 2.0f : -kPi / 2.0f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Wrapping makes negative angles positive, so -10 comes out as 350.
    return Vec3(Repeat(x * kRad2Deg, 360.0f), Repeat(y * kRad2Deg, 360.0f), Repeat(z * kRad2Deg, 360.0f));
}

Quat LookRotation(const Vec3& forward, const Vec3& up)
{
    const float forwardLength = glm::length(forward);
    if (forwardLength < 1e-12f)
    {
        return QuatIdentity();
    }
    const Vec3 f = forward / forwardLength;
    // Right, up and forward become the X, Y and Z columns: forward +Z with up +Y gives the
    // identity. The given up is only a hint; u is recomputed at right angles to f and r.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
    {
        // Up is parallel to forward: any perpendicular right will do.
        r = glm::cross(std::fabs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 basis;
    basis[0] = r;
    basis[1] = u;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

Quat Slerp(const Quat& a, const Quat& b, float t)
{
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quat& a, const Quat& b)
{
    // The dot product is the cosine of half the angle, hence the doubling below. q and -q are the
    // same rotation, so its sign is dropped. Angles below about 0.16 degrees count as 0.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees)
{
    const float angle = Angle(from, to);
    if (angle == 0.0f)
    {
        return to;
    }
    // The step as a fraction of the way: 30 degrees of a 90 degree gap gives t = 1/3. The zero
    // case above avoids dividing by zero, and the cap at 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat FromToRotation(const Vec3& from, const Vec3& to)
{
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    if (fromLength < 1e-12f || toLength < 1e-12f)
    {
        return QuatIdentity();
    }
    // glm::rotation expects unit vectors, so both are divided by their lengths first.
    return glm::rotation(from / fromLength, to / toLength);
}

Vec3 Rotate(const Quat& q, const Vec3& v)
{
    return q * v;
}

} // namespace sf::core
