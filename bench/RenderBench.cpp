// Cost of the renderer: culling and batching many objects on the CPU, and whole GL frames of the
// platform demo at 1280 x 720 (needs a display; under Xvfb this measures Mesa's llvmpipe).
#include <benchmark/benchmark.h>

#include <memory>

#include "content/demo/DemoScene.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/HiddenGlContext.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderCollector.h"
#include "platform/scene/Engine.h"

namespace {

/// The layer a box of the grid falls in, `perLayer` boxes a layer (whole layers only).
int RowOfBox(int index, int perLayer) { return index / perLayer; }

/// A grid of `side` x `side` boxes around a camera: about a quarter is in view, the rest is culled.
void BuildBoxGrid(tr::Engine& engine, int side) {
    tr::Camera& camera = engine.GetScene().Create("Camera").AddComponent<tr::Camera>();
    camera.farClipPlane = 2000.0f;
    auto mesh = tr::Primitives::Box(tr::Vector3::One());
    auto materials = std::vector{tr::Material::Create("A", tr::Color::Red()),
                                 tr::Material::Create("B", tr::Color::Blue())};
    const int middle = side / 2;  // the grid is centred on the middle box, even or odd
    for (int x = 0; x < side; ++x) {
        for (int z = 0; z < side; ++z) {
            tr::SceneObject& object = engine.GetScene().Create("Box");
            object.GetTransform().SetPosition({(x - middle) * 4.0f, 0.0f, (z - middle) * 4.0f});
            object.AddComponent<tr::MeshRenderer>(mesh, materials[(x + z) % 2]);
        }
    }
}

/// A headless engine holding the grid of boxes.
struct BoxGridScene {
    explicit BoxGridScene(int side) {
        tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
        engine.SetBackend(&backend);
        BuildBoxGrid(engine, side);
    }
    tr::Engine engine;
    tr::HeadlessBackend backend;
};

// The drawn frame's culling and batching of the grid.
void CollectManyRenderers(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const BoxGridScene scene(side);
    tr::RenderCollector collector;
    tr::RenderFrame frame;
    for (auto _ : state) {
        collector.Collect(1280, 720, frame);
        benchmark::DoNotOptimize(frame.views.data());
    }
    state.counters["drawn"] = frame.views.empty() ? 0 : frame.views[0].drawnRenderers;
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(CollectManyRenderers)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// What a headless frame adds: the same culling of the grid for the visibility notices only.
void HeadlessVisibilityOfManyRenderers(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const BoxGridScene scene(side);
    tr::RenderCollector collector;
    for (auto _ : state)
        collector.UpdateVisibility(1280, 720, {});
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(HeadlessVisibilityOfManyRenderers)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// One demo frame: the engine tick, the draw, and reading the pixels back (which waits until the
// frame is finished), as a screenshot run does.
void DemoFrameAt720p(benchmark::State& state) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    std::string error;
    auto context = tr::HiddenGlContext::Create(tr::GlContextKind::Core33, 1280, 720, &error);
    if (!context) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    tr::DemoScene::Build(engine.GetScene());
    tr::GlRenderer renderer;
    if (!renderer.Initialise(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    tr::Image pixels;
    for (int i = 0; i < 10; ++i) {  // warm the driver's caches
        engine.Tick(1.0f / 60.0f);
        renderer.RenderFrame(1280, 720);
        context->Swap();
    }
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        renderer.RenderFrame(1280, 720);
        renderer.ReadPixels(pixels);  // waits for the frame to finish
        context->Swap();
    }
    state.counters["draw_calls"] = renderer.DrawCalls();
}
BENCHMARK(DemoFrameAt720p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What a draw costs the driver: `range(0)` small boxes drawn as that many draws (one mesh each)
// or as one instanced draw, at 1280 x 720, far enough away to cover few pixels.
void SmallBoxes(benchmark::State& state, bool instanced) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    std::string error;
    auto context = tr::HiddenGlContext::Create(tr::GlContextKind::Core33, 1280, 720, &error);
    if (!context) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    tr::Camera& camera = engine.GetScene().Create("Camera").AddComponent<tr::Camera>();
    camera.farClipPlane = 2000.0f;
    auto shared = tr::Primitives::Box(tr::Vector3::One());
    auto material = tr::Material::Create("Grey", tr::Color::Gray());
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        tr::SceneObject& object = engine.GetScene().Create("Box");
        object.GetTransform().SetPosition({static_cast<float>(i % 40 - 20) * 3.0f,
                                           static_cast<float>(i / 40 % 20) * 3.0f - 30.0f,
                                           200.0f + static_cast<float>(RowOfBox(i, 800) * 10)});
        object.AddComponent<tr::MeshRenderer>(instanced ? shared : tr::Primitives::Box(tr::Vector3::One()),
                                              material);
    }
    tr::GlRenderer renderer;
    if (!renderer.Initialise(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) {
        renderer.RenderFrame(1280, 720);
        renderer.WaitForGpu();
    }
    for (auto _ : state) {
        renderer.RenderFrame(1280, 720);
        renderer.WaitForGpu();
    }
    state.counters["draw_calls"] = renderer.DrawCalls();
}
BENCHMARK_CAPTURE(SmallBoxes, draws, false)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SmallBoxes, instanced, true)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
