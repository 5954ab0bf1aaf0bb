#pragma once
// Ready-made sounds built from the synthesis functions: the interface click, the countdown tick, the weapons,
// explosions and wreck debris, the transformation, the robot's footsteps and the engines of the four machines.
// Scenes call these at start and put the results into the clip cache. Pure functions, any thread; every result is
// mono at kDefaultSampleRate. Loops (engines, gatling, footsteps) repeat without a seam.

#include "engine/audio/sample_buffer.h"

#include <cstdint>

namespace sf::audio
{

// Building blocks

/// A low drum-like hit: a sine falling from `startHz` to `endHz`.
SampleBuffer MakeThump(float startHz, float endHz, float duration, float amplitude);
/// Struck metal: inharmonic partials over `baseHz` ringing out, with a short scrape of noise at the strike.
SampleBuffer MakeClank(float baseHz, float duration, uint32_t seed, float amplitude);
/// A burst of noise low-passed at `lowPassHz` that decays over `duration`.
SampleBuffer MakeBurst(float duration, float lowPassHz, uint32_t seed, float amplitude);

// Interface

/// A short button click with a little body under its tick (about 60 ms).
SampleBuffer MakeClick();
/// A rising four-note arpeggio for a won level or a reward (about 0.9 s).
SampleBuffer MakeSuccessJingle();
/// A falling three-note phrase ending in a downward sweep, for a lost level (about 1.1 s).
SampleBuffer MakeFailureJingle();
/// The tick of each of the last seconds of a level (about 0.15 s): a bright wooden knock over a low pulse.
SampleBuffer MakeCountdownTick();

// Weapons and destruction

/// A blast in layers: a bright crack, a low body and a tail of falling debris (about 2 s). Seeds vary it.
SampleBuffer MakeExplosion(uint32_t seed = 1);
/// A rocket leaving its tube: ignition thump and a hissing roar that fades as it flies off (about 1.2 s).
SampleBuffer MakeRocketLaunch(uint32_t seed = 1);
/// A grenade launcher's hollow thunk (about 0.4 s).
SampleBuffer MakeLauncherShot(uint32_t seed = 1);
/// A loop of gatling fire, 18 rounds a second; play it looped while the trigger is held.
SampleBuffer MakeGatlingLoop();
/// A laser bolt: a fast falling zap with a shimmer (about 0.35 s).
SampleBuffer MakeLaserShot();
/// A melee strike: a swish of air and a heavy metal impact (about 0.5 s).
SampleBuffer MakeMeleeHit(uint32_t seed = 1);
/// Wreck debris: metal pieces clattering to the ground (about 1.3 s). Seeds vary it.
SampleBuffer MakeWreckDebris(uint32_t seed = 1);

// Machines

/// The transformation: servo whirs, clanks of locking plates and a rising sweep (about 1.8 s).
SampleBuffer MakeTransformation();
/// The robot walking: a loop of two heavy steps with servo ticks (0.9 s).
SampleBuffer MakeFootstepLoop();

/// The machines that have an engine sound.
enum class EngineKind
{
    Car,
    Bike,
    Rotor,
    Plane,
};

/// A one-second loop of the machine's engine at idle; play it looped and raise the pitch with speed.
SampleBuffer MakeEngineLoop(EngineKind kind);
/// A one-second loop of a motor droning at `frequency` Hz.
SampleBuffer MakeEngineHum(float frequency = 55.0f);

} // namespace sf::audio
