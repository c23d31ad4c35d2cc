// Cost of one frame of riding on map 1: the map's colliders, the bike at full throttle along the
// road from the spawn point (its frame work and its physics steps), and the chase camera; no
// traffic and no drawing. Target: at most 0.5 ms of processor time per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "camera/CameraManager.h"
#include "content/sounds/SoundBank.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/PlayerVehicleRiding.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapSceneBuilder.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "riding/BikeControl.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

void BM_RidingFrameMap1(benchmark::State& state) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    tr::Time::SetFixedDeltaTime(0.01f);
    tr::Scene& scene = engine.GetScene();
    const tr::MapBlueprint blueprint = tr::MapGenerator::Generate(1, tr::MapGenerator::DefaultSeed(1));
    const tr::MapSceneBuilder::BuiltMap map = tr::MapSceneBuilder::Build(scene, blueprint);
    const tr::Transform& spawn = map.SpawnPoint->GetTransform();

    auto bank = std::make_shared<tr::SoundBank>(8000);
    tr::BikeControl* bike = nullptr;
    for (const tr::PlayerVehicleEntry& entry : tr::PlayerVehicleCatalog::Build(bank)) {
        if (entry.key != "Bike_StreetHornet") continue;
        tr::SceneObject& root = tr::Instantiate(entry.recipe, spawn.Position(), spawn.Rotation());
        bike = tr::PlayerVehicleRiding::Attach(entry, root, *bank).BikeScript.Get();
    }
    if (!bike) {
        state.SkipWithError("no bike");
        return;
    }
    bike->InputOverride = tr::RidingInputs{0.6f, 0.0f, 0.0f, 0.0f, 0.0f};
    tr::SceneObject& cameraObject = scene.Create("Main Camera");
    cameraObject.AddComponent<tr::Camera>();
    auto& camera = cameraObject.AddComponent<tr::CameraManager>();
    camera.SetFollowTarget(
        &bike->GetObject().FindChild(tr::PlayerVehicleCatalog::kCamera3rdPerson)->GetTransform());
    camera.SetCameraMode(tr::CameraMode::Ingame);
    for (int i = 0; i < 120; ++i)
        engine.Tick(kFrameSeconds);
    for (auto _ : state)
        engine.Tick(kFrameSeconds);
    state.counters["mph"] = bike->Speed;
}
BENCHMARK(BM_RidingFrameMap1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
