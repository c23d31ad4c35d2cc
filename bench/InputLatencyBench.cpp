// From an input event to the value a component reads: a key or pad press fed on one frame must be
// read by the bike-like reader in that same frame, whichever of the reader and the input manager
// updates first. Reports the frames of delay seen (0 expected) and the cost of a frame's input
// work (the manager's pass plus the reads a bike makes).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "input/InputManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace {

/// Reads what the bike reads, once a frame, and notes the first frame the throttle is non-zero.
class RidingReader : public tr::Component {
public:
    void Update() override {
        tr::InputManager* input = tr::InputManager::Instance.Get();
        if (!input) return;
        const float throttle = input->GetAcceleration(tr::MovementType::Both);
        input->GetHandbrake();
        input->GetHorizontalTurn(tr::MovementType::Both);
        input->GetWheelie();
        input->GetNitro();
        if (throttle != 0.0f && seenFrame < 0) seenFrame = tr::Time::FrameCount();
    }
    std::int64_t seenFrame = -1;
};

/// range(0): 0 a keyboard key, 1 a pad trigger. range(1): 1 when the reader updates before the
/// manager.
void PressToRead(benchmark::State& state) {
    const bool pad = state.range(0) == 1;
    const bool readerFirst = state.range(1) == 1;
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    RidingReader* reader = nullptr;
    if (readerFirst) reader = &engine.GetScene().Create("Bike").AddComponent<RidingReader>();
    engine.GetScene().Create("InputManager").AddComponent<tr::InputManager>();
    if (!readerFirst) reader = &engine.GetScene().Create("Bike").AddComponent<RidingReader>();
    if (pad) backend.Script().PlugController(1, "Xbox Wireless Controller");
    for (int i = 0; i < 3; ++i)
        engine.Tick(1.0f / 60.0f);
    std::int64_t worstDelay = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reader->seenFrame = -1;
        const std::int64_t pressFrame = tr::Time::FrameCount() + 1;
        if (pad) {
            backend.Script().SetGamepadAxis(1, tr::GamepadAxis::RightTrigger, 1.0f);
        } else {
            backend.Script().PressKey(tr::KeyCode::W);
        }
        state.ResumeTiming();
        engine.Tick(1.0f / 60.0f);
        state.PauseTiming();
        worstDelay = std::max(worstDelay, reader->seenFrame < 0 ? 1000 : reader->seenFrame - pressFrame);
        if (pad) {
            backend.Script().SetGamepadAxis(1, tr::GamepadAxis::RightTrigger, 0.0f);
        } else {
            backend.Script().ReleaseKey(tr::KeyCode::W);
        }
        // Let the smoothed keyboard axis fall back to 0 before the next press.
        for (int i = 0; i < 30; ++i)
            engine.Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["delay_frames"] = static_cast<double>(worstDelay);
}
BENCHMARK(PressToRead)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"pad", "reader_first"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
