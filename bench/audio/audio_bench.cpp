// Costs of the sound path: rendering a track ahead with FluidSynth (paid once per process; a stream would pay the
// same synthesis on every loop) and mixing a device block of many voices through the limiter. Run through
// `make bench`; figures are compared side by side, never asserted.

#include "engine/audio/mixer.h"
#include "engine/audio/sequence_renderer.h"
#include "engine/audio/synth.h"
#include "scenes/soundtrack.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using namespace sf;

void RenderTrack(benchmark::State& state, scenes::Track track)
{
    const audio::Sequence sequence = scenes::Compose(track);
    float seconds = 0.0f;
    for (auto _ : state)
    {
        Result<audio::SampleBuffer> rendered = audio::RenderSequence(sequence);
        seconds = rendered ? rendered.Value().Duration() : 0.0f;
        benchmark::DoNotOptimize(rendered);
    }
    // Seconds of music each second of rendering buys.
    state.counters["music_s_per_s"] = benchmark::Counter(
        static_cast<double>(seconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(RenderTrack, menu, scenes::Track::MenuTheme)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderTrack, city3_layer, scenes::Track::CityLayer3)->Unit(benchmark::kMillisecond);

void MixVoices(benchmark::State& state)
{
    audio::Mixer mixer;
    const auto voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i)
    {
        const audio::ClipHandle clip = mixer.AddClip(
            "tone" + std::to_string(i),
            audio::Tone({.frequency = 100.0f + 30.0f * static_cast<float>(i), .duration = 1.0f, .amplitude = 1.0f}));
        (void)mixer.Play(clip, {.pan = 0.1f * static_cast<float>(i % 7), .loop = true, .lowPassHz = 4000.0f});
    }
    std::vector<float> block(2 * 1024);
    for (auto _ : state)
    {
        mixer.Render(block);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(MixVoices)->Arg(8)->Arg(32)->Arg(64);

} // namespace

BENCHMARK_MAIN();
