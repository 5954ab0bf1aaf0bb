// Costs of the object model's hot paths: script calls per frame, prefab churn, sequence resumes and
// scene building. Run through `make bench`; figures are compared side by side, never asserted.

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/script.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace sf::core;

constexpr float kFrame = 1.0f / 60.0f;

// The body is a single addition, so the time measured is nearly all the engine's cost of reaching
// it.
class Spinner : public Script
{
    SF_CLASS(Spinner, Script)
  public:
    void Update() override { angle += Time().deltaTime; }
    float angle = 0.0f;
};
SF_DEFINE_CLASS(Spinner)
void Spinner::Describe(Builder&) {}

// Has no Update of its own, so the work it causes each frame comes from its sequence.
class Sleeper : public Script
{
    SF_CLASS(Sleeper, Script)
  public:
    Sequence EveryFrame()
    {
        // The loop has no end, but it hands control back at the wait on every pass, so one
        // sequence serves the whole benchmark without being started again.
        for (;;)
        {
            co_await next_frame();
            ++ticks;
        }
    }
    int ticks = 0;
};
SF_DEFINE_CLASS(Sleeper)
void Sleeper::Describe(Builder&) {}

// 10,000 objects with an Update script: the frame's cost divided by the number of calls.
void UpdateCallOverhead(benchmark::State& state)
{
    Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        engine.CreateObject("spinner").AddComponent<Spinner>();
    }
    // One frame outside the timed loop, so that work done only on the first frame is not counted.
    engine.RunFrame(kFrame);
    for (auto _ : state)
    {
        engine.RunFrame(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The rate is calls per second and the invert flag turns it into seconds per call. With 10,000
    // objects, 100 iterations in 0.02 s make 50 million calls a second, shown as 20n.
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(UpdateCallOverhead)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Instantiate and destroy a five-object prefab; copies per second.
void PrefabChurn(benchmark::State& state)
{
    Engine engine;
    Prefab& prefab = engine.GetActiveScene().CreatePrefab("Crate",
                                                          [](GameObject& root)
                                                          {
                                                              root.AddComponent<Spinner>();
                                                              Scene& scene = root.GetScene();
                                                              // These four parts and the root make up the five
                                                              // objects of a copy.
                                                              for (int i = 0; i < 4; ++i)
                                                              {
                                                                  scene.CreateObject("part", &root.GetTransform());
                                                              }
                                                          });
    constexpr int kPerFrame = 256;
    for (auto _ : state)
    {
        // A frame follows each batch of 256 copies, or 1,280 objects, so its fixed cost is spread
        // thin and clean-up left to the frame is still timed.
        for (int i = 0; i < kPerFrame; ++i)
        {
            engine.Destroy(engine.Instantiate(prefab, Vec3(0.0f), QuatIdentity()));
        }
        engine.RunFrame(kFrame);
    }
    // Not inverted, unlike the counters in nanoseconds, so higher is better here: 0.5 ms an
    // iteration gives 512,000 copies a second.
    state.counters["copies_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kPerFrame), benchmark::Counter::kIsRate);
}
BENCHMARK(PrefabChurn)->Unit(benchmark::kMicrosecond);

// 10,000 sequences each waiting for the next frame: the frame's cost per resume.
void SequenceResume(benchmark::State& state)
{
    Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        auto* sleeper = engine.CreateObject("sleeper").AddComponent<Sleeper>();
        // The sequence is made by the same component that runs it, so the sleeper whose counter it
        // raises is also its owner.
        sleeper->StartSequence(sleeper->EveryFrame());
    }
    engine.RunFrame(kFrame);
    for (auto _ : state)
    {
        engine.RunFrame(kFrame);
    }
    // The whole frame is divided by the number of sequences, so the frame's fixed cost is in the
    // figure, made small by the high count.
    state.counters["ns_per_resume"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(SequenceResume)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Building and activating a scene of 5,000 objects (a tenth with a script).
void BuildScene(benchmark::State& state)
{
    Engine engine;
    const auto count = static_cast<int>(state.range(0));
    // The count is captured by value because the engine keeps this builder and runs it again at
    // each load.
    engine.RegisterScene("big",
                         [count](SceneBuild& build)
                         {
                             Scene& scene = build.GetScene();
                             GameObject* parent = nullptr;
                             for (int i = 0; i < count; ++i)
                             {
                                 // Every tenth block is a root and the nine after it are its
                                 // children. Block 0 is a root, so the parent is set before it is
                                 // first used. With 5,000 blocks that makes 500 roots, each with a
                                 // Spinner.
                                 GameObject& object =
                                     scene.CreateObject("block", i % 10 == 0 ? nullptr : &parent->GetTransform());
                                 // The position is relative to the parent: block 13 under block 10
                                 // ends up at x = 23.
                                 object.GetTransform().SetLocalPosition(Vec3(static_cast<float>(i), 0.0f, 0.0f));
                                 if (i % 10 == 0)
                                 {
                                     // The pointer is used through the next nine creations, so
                                     // objects must keep their address while the scene grows.
                                     parent = &object;
                                     object.AddComponent<Spinner>();
                                 }
                             }
                         });
    for (auto _ : state)
    {
        // The timer is never paused, so whatever the load does with the previous copy of the scene
        // is counted too.
        engine.LoadSceneNow("big");
    }
}
BENCHMARK(BuildScene)->Arg(5'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before anything runs, so that messages below a warning neither cost time nor mix with
    // the results.
    sf::SetLogLevel(sf::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
