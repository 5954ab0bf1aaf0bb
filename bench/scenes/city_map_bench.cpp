// Painting the city's map picture for the minimap, as a level load does once: the whole plan at the picture size the
// game uses, for each of the four looks, and the mipmap chain the GL backend makes from it when it uploads the picture.
// Google Benchmark; run through `make bench`, pinned to one core (`taskset -c K`) to compare builds.

#include "engine/render/image.h"
#include "scenes/city_looks.h"
#include "scenes/city_map.h"
#include "scenes/city_world.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace sf;

void PaintMap(benchmark::State& state)
{
    const scenes::CityLayout& layout = scenes::GetCityLayout();
    const auto look = static_cast<scenes::CityLook>(state.range(0));
    for (auto _ : state)
    {
        render::Image picture = scenes::PaintCityMap(layout, scenes::DescribeCityLook(look));
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(PaintMap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void MipmapMap(benchmark::State& state)
{
    const render::Image picture = scenes::PaintCityMap(scenes::GetCityLayout(), scenes::DescribeCityLook({}));
    for (auto _ : state)
    {
        render::Image level = render::HalveImage(picture);
        while (level.width > 1 || level.height > 1)
        {
            level = render::HalveImage(level);
        }
        benchmark::DoNotOptimize(level.pixels.data());
    }
}
BENCHMARK(MipmapMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
