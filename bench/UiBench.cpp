// Cost of building the UI draw list for a HUD-sized page: panels, sliced sprites, labels with
// markup and anchored widgets, as the root does every frame before rendering.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace {

void BuildUiPage(benchmark::State& state) {
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    tr::SceneObject& rootObject = engine.GetScene().Create("UI Root");
    auto& root = rootObject.AddComponent<tr::UiRoot>();
    const int rows = static_cast<int>(state.range(0));
    std::vector<tr::Label*> labels;
    for (int i = 0; i < rows; ++i) {
        tr::SceneObject& row = engine.GetScene().Create("row", &rootObject.GetTransform());
        row.GetTransform().SetLocalPosition({0.0f, 300.0f - i * 12.0f, 0.0f});
        auto& back = row.AddComponent<tr::Sprite>();
        back.SetSpriteName("Button");
        back.SetType(tr::SpriteType::Sliced);
        back.SetSize(400, 40);
        row.AddComponent<tr::Button>();
        tr::SceneObject& text = engine.GetScene().Create("label", &row.GetTransform());
        auto& label = text.AddComponent<tr::Label>();
        label.SetAnchor(&back, 10, 4, -10, -4);
        label.SetText("[FFEE00][b]" + tr::FormatF2(i * 1.25f) + "[/b][-] total miles driven");
        labels.push_back(&label);
    }
    engine.Tick(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        // One label changes per frame, as a speed read-out does.
        ++frame;
        labels[static_cast<std::size_t>(frame % rows)]->SetText("Speed " + tr::FormatN0(frame));
        root.Build();
        benchmark::DoNotOptimize(root.DrawList().vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BuildUiPage)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
