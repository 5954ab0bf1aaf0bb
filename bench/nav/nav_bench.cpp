// Costs of navigation on a city-sized level (a 400 m ground with 60 buildings): building the mesh at a few cell
// sizes, long path searches, and stepping a crowd of agents. Run through `make bench`; figures are compared side by
// side, never asserted.

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace sf;

nav::NavGeometry City()
{
    nav::NavGeometry city;
    const core::Mat4 identity(1.0f);
    city.AddBox(identity, {0.0f, -0.5f, 0.0f}, {200.0f, 0.5f, 200.0f});
    for (int c = 0; c < 10; ++c)
    {
        for (int r = 0; r < 6; ++r)
        {
            city.AddBox(identity,
                        {-135.0f + 30.0f * static_cast<float>(c), 7.5f, -75.0f + 30.0f * static_cast<float>(r)},
                        {5.0f, 7.5f, 5.0f});
        }
    }
    return city;
}

nav::NavMesh BuildCity(float cellSize)
{
    Result<nav::NavMesh> built = nav::NavMesh::Build(City(), {.cellSize = cellSize});
    if (!built.IsOk())
    {
        std::abort();
    }
    return std::move(built.Value());
}

void BuildMesh(benchmark::State& state)
{
    const float cellSize = static_cast<float>(state.range(0)) / 100.0f;
    const nav::NavGeometry city = City();
    for (auto _ : state)
    {
        Result<nav::NavMesh> built = nav::NavMesh::Build(city, {.cellSize = cellSize});
        benchmark::DoNotOptimize(built.IsOk());
    }
}
BENCHMARK(BuildMesh)->Arg(15)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void FindPathAcrossTheCity(benchmark::State& state)
{
    const nav::NavMesh mesh = BuildCity(0.2f);
    int i = 0;
    for (auto _ : state)
    {
        const float offset = static_cast<float>(i++ % 100);
        const nav::NavPath path = mesh.FindPath({-190.0f + offset, 0.0f, -95.0f}, {190.0f - offset, 0.0f, 95.0f});
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(FindPathAcrossTheCity)->Unit(benchmark::kMicrosecond);

// One frame of a crowd walking back and forth between the two edges of the city, steering round each other (arrivals
// turn round, so the figure includes their path searches).
void StepAgents(benchmark::State& state)
{
    const nav::NavMesh mesh = BuildCity(0.2f);
    Result<nav::NavCrowd> made = nav::NavCrowd::Create(mesh);
    if (!made.IsOk())
    {
        std::abort();
    }
    nav::NavCrowd& crowd = made.Value();
    std::vector<nav::NavAgent> agents(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < agents.size(); ++i)
    {
        const float lane = -95.0f + static_cast<float>(i % 190);
        if (!agents[i].Warp(crowd, {-190.0f, 0.0f, lane}) || !agents[i].SetDestination({190.0f, 0.0f, -lane}))
        {
            std::abort();
        }
    }
    for (auto _ : state)
    {
        for (nav::NavAgent& agent : agents)
        {
            if (!agent.HasPath() && !agent.IsPathPending())
            {
                const core::Vec3 at = agent.GetPosition();
                benchmark::DoNotOptimize(agent.SetDestination({-at.x, 0.0f, -at.z}));
            }
        }
        crowd.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StepAgents)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
