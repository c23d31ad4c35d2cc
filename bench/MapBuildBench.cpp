// Time to build each map: generating its data, and putting the generated map into a scene.
#include <benchmark/benchmark.h>

#include "content/world/MapGenerator.h"
#include "content/world/MapSceneBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace {

// The three benchmarks time map generation alone, scene building alone, and the two in sequence.
// The argument picks the map, 0 or 1, and each map's default seed gives every iteration the same
// input.
void GenerateMap(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tr::MapBlueprint blueprint = tr::MapGenerator::Generate(map, tr::MapGenerator::DefaultSeed(map));
        benchmark::DoNotOptimize(blueprint.Roads.data());
    }
}
BENCHMARK(GenerateMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BuildMapScene(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    // Generated once, ahead of the loop, so that the figure leaves generation out.
    const tr::MapBlueprint blueprint = tr::MapGenerator::Generate(map, tr::MapGenerator::DefaultSeed(map));
    for (auto _ : state) {
        // A new engine per iteration means the build starts from a fresh scene and not on top of
        // the last map. Its construction is timed.
        tr::Engine engine;
        tr::MapSceneBuilder::BuiltMap built = tr::MapSceneBuilder::Build(engine.GetScene(), blueprint);
        benchmark::DoNotOptimize(built.Network.RoadData.data());
        // Keeps Shutdown out of the figure. The destructors at the end of the loop body run after
        // timing has resumed.
        state.PauseTiming();
        engine.Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildMapScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Both steps together, the figure a level load pays per map.
void BuildMapTotal(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tr::Engine engine;
        const tr::MapBlueprint blueprint =
            tr::MapGenerator::Generate(map, tr::MapGenerator::DefaultSeed(map));
        tr::MapSceneBuilder::BuiltMap built = tr::MapSceneBuilder::Build(engine.GetScene(), blueprint);
        benchmark::DoNotOptimize(built.Network.RoadData.data());
        state.PauseTiming();
        engine.Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildMapTotal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
