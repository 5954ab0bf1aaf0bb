#pragma once
// Ready-made sounds built from the synthesis functions: the interface click, the success and failure jingles, an
// explosion and a looping engine hum. Scenes call these at start and put the results into the clip cache.
// Pure functions, any thread; every result is mono at kDefaultSampleRate.

#include "engine/audio/sample_buffer.h"

#include <cstdint>

namespace sf::audio
{

/// A short, dry button click (about 40 ms).
SampleBuffer MakeClick();

/// A rising four-note arpeggio for a won level or a reward (about 0.9 s).
SampleBuffer MakeSuccessJingle();

/// A falling three-note phrase ending in a downward sweep, for a lost level (about 1.1 s).
SampleBuffer MakeFailureJingle();

/// A rumbling blast: filtered noise with a falling low thump (about 1.5 s). Seeds give different blasts.
SampleBuffer MakeExplosion(uint32_t seed = 1);

/// A one-second loop of a motor droning at `frequency` Hz; play it looped and raise the pitch with speed.
SampleBuffer MakeEngineHum(float frequency = 55.0f);

} // namespace sf::audio
