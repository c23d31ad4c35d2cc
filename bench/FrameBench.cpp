// Cost of one engine frame with many idle components, and with many waiting routines.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace {

// Both benchmarks fill the scene of a headless engine, run one tick untimed, then time further
// ticks at a fixed 1/60 s. The first gives each object a component with no overrides; in the
// second, each component starts one routine that stays suspended.
class Idle : public tr::Component {};

// The 1e9 s wait is about 31 years of game time, so the routine never resumes during a run.
tr::Routine WaitForever() {
    for (;;)
        co_await tr::WaitSeconds(1e9f);
}

class Waiter : public tr::Component {
public:
    void Start() override { StartRoutine(WaitForever()); }
};

void FrameWithIdleComponents(benchmark::State& state) {
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.GetScene().Create("idle").AddComponent<Idle>();
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state)
        engine.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void FrameWithWaitingRoutines(benchmark::State& state) {
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.GetScene().Create("waiter").AddComponent<Waiter>();
    engine.Tick(1.0f / 60.0f);
    // Checked after the first tick, because the routines start from Start. SkipWithError does not
    // return; it makes the timed loop below end without running.
    if (engine.Routines().Count() != static_cast<std::size_t>(count))
        state.SkipWithError("routines did not start");
    for (auto _ : state)
        engine.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
