#pragma once
// How far and to which side a sound is from the listener: distance attenuation curves and the gain and pan a
// source gets for its position. Pure functions, any thread. Units: metres; world axes Y up, +Z forward, +X right.

#include "engine/core/math.h"

namespace sf::audio
{

/// The shape of the fall-off with distance.
enum class Rolloff
{
    Logarithmic, ///< Natural: the gain halves each time the distance doubles beyond minDistance.
    Linear,      ///< Straight from full gain at minDistance to silence at maxDistance.
};

/// Distance attenuation settings of a source.
struct Attenuation
{
    Rolloff rolloff = Rolloff::Logarithmic;
    float minDistance = 1.0f;   ///< Metres within which the sound plays at full gain (> 0).
    float maxDistance = 500.0f; ///< Metres beyond which the gain stops falling (Linear: reaches 0).
};

/// The gain and pan a source plays with, and what distance and motion do to its pitch and brightness.
struct SpatialMix
{
    float gain = 1.0f;      ///< 0..1.
    float pan = 0.0f;       ///< -1 left .. 1 right.
    float pitch = 1.0f;     ///< Doppler factor: above 1 while source and listener close in.
    float lowPassHz = 0.0f; ///< Air absorption: the farther, the duller; 0 leaves the sound open.
};

/// How source and listener move, for the Doppler shift. Metres per second.
struct SpatialMotion
{
    core::Vec3 listenerVelocity{0.0f};
    core::Vec3 sourceVelocity{0.0f};
    float dopplerLevel = 1.0f; ///< 0 no shift, 1 the natural one.
};

/// Speed of sound for the Doppler shift, m/s.
inline constexpr float kSpeedOfSound = 343.0f;

/// Cut-off, Hz, of the air between a listener and a sound `distance` metres away.
float AirLowPass(float distance);

/// Gain, 0..1, of a sound `distance` metres away.
float DistanceGain(const Attenuation& attenuation, float distance);

/// The gain and pan of a source at `source` heard by a listener at `listener` whose right-hand direction is
/// `listenerRight` (unit length). `spatialBlend` 0 gives a flat sound (gain 1, centred), 1 a fully positioned one,
/// values between blend the two, for distance, pan, Doppler and air alike.
SpatialMix Spatialize(const core::Vec3& listener, const core::Vec3& listenerRight, const core::Vec3& source,
                      float spatialBlend, const Attenuation& attenuation, const SpatialMotion& motion = {});

} // namespace sf::audio
