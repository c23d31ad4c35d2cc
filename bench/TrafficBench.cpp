// Traffic cost: (a) lane-record updates of parked (far-mode) vehicles alone, one thread; (b) one
// game frame on map 1 while the player rides, traffic part and whole frame (physics included);
// (c) one occupancy query.
#include <benchmark/benchmark.h>

#include <string>

#include "TrafficBenchKit.h"
#include "platform/core/Log.h"

namespace tr::bench {
namespace {

/// Straight lanes of 200 m, each carrying four parked vehicles 50 m apart and continuing on the
/// next lane, with the player far away: every record is in mode 3.
struct FarRecords {
    Engine engine;
    HeadlessBackend backend;
    TrafficLaneManager* traffic = nullptr;

    // Builds a synthetic network straight into the manager's data: lanes first, then the records
    // on them. No vehicle is spawned, so the constructor must itself keep the records, CarObjects
    // and the vehicle totals in step.
    explicit FarRecords(int records) {
        engine.SetBackend(&backend);
        Scene& scene = engine.GetScene();
        // Rounds up so a remainder still gets a lane: 1000 records need 250 lanes, 1001 need 251,
        // the last carrying a single vehicle.
        const int lanes = (records + 3) / 4;
        MapTrafficData network;
        network.RoadData.resize(static_cast<std::size_t>(lanes));
        network.RoadCount = lanes;
        SceneObject& group = scene.Create("Lanes");
        for (int r = 0; r < lanes; ++r) {
            // Lays the lanes out 100 to a row, 10 m apart, with rows 220 m apart so that 200 m
            // lanes leave a 20 m break. Lane 250 starts at x = 500, z = 440.
            const float x = static_cast<float>(r % 100) * 10.0f;
            const int row = r / 100;
            const float z = static_cast<float>(row) * 220.0f;
            SceneObject& start = scene.Create("Lane", &group.GetTransform());
            start.GetTransform().SetPosition({x, 0.0f, z});
            SceneObject& end = scene.Create("End", &start.GetTransform());
            end.GetTransform().SetPosition({x, 0.0f, z + 200.0f});
            auto& curve = start.AddComponent<LaneBezierHandler>();
            curve.IsStartPoint = true;
            curve.EndPoint = &end;
            curve.BakeStoredCurveData();
            Lane& lane = network.RoadData[static_cast<std::size_t>(r)].Lanes.emplace_back();
            lane.StartLane = &start;
            lane.EndLane = &end;
            lane.Bezier = &curve;
            lane.RoadID = r;
            // The modulo closes the lanes into a ring, so no vehicle meets a dead end however long
            // the run. The link is by index, not by position: lane 0 ends at z = 200, while lane 1
            // starts beside it at z = 0.
            lane.JointLanes = {{(r + 1) % lanes, 0}};
            lane.JointLaneCount = 1;
            network.RoadData[static_cast<std::size_t>(r)].LaneCount = 1;
        }
        SceneObject& object = scene.Create("TrafficLaneManager");
        traffic = &object.AddComponent<TrafficLaneManager>();
        std::vector<MapTrafficData> networks;
        networks.push_back(std::move(network));
        traffic->SetTrafficData(std::move(networks));
        traffic->SetActiveMap(0);
        // Every lane has z of at least 0, so the player is 100 km or more from all of them.
        traffic->CachedPlayerPosition = {0.0f, 0.0f, -100000.0f};
        int id = 0;
        for (Road& road : traffic->ActiveMapTrafficData()->RoadData) {
            // The ids run on across lanes and match the index in CarObjects. Progress values 0.1,
            // 0.35, 0.6 and 0.85 put the four vehicles at 20, 70, 120 and 170 m.
            for (int k = 0; k < 4 && id < records; ++k, ++id) {
                traffic->CarObjects.emplace_back();
                AIVehicleLaneData& record =
                    road.Lanes[0].ActiveAIVehicles.emplace_back(id, 0.1f + 0.25f * k, 1.0f);
                record.CalculationMode = 3;
                ++road.Lanes[0].TotalActiveAIVehicles;
            }
        }
        traffic->TotalAIVehicles = records;
    }

    // Calls the movement update directly, once per road, instead of ticking the engine, so no
    // physics or component updates enter the measurement.
    void Step(float dt) {
        for (Road& road : traffic->ActiveMapTrafficData()->RoadData)
            traffic->UpdateAIMovement(road, dt);
    }
};

void FarModeRecordUpdates(benchmark::State& state) {
    Log::SetPrintThreshold(LogSeverity::Error);
    const int records = static_cast<int>(state.range(0));
    FarRecords far(records);
    // One untimed step first, so that work done only on the first pass stays out of the result.
    far.Step(1.0f / 60.0f);
    for (auto _ : state)
        far.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * records);
    // A record in a cheaper or dearer mode would make the figure meaningless, so the run is
    // reported as an error unless all are still in mode 3.
    const std::array<int, 4> modes = far.traffic->ModeCounts();
    if (modes[3] != records) state.SkipWithError("records left the far mode");
}
BENCHMARK(FarModeRecordUpdates)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void MapOneFrame(benchmark::State& state) {
    Log::SetPrintThreshold(LogSeverity::Error);
    const int vehicles = static_cast<int>(state.range(0));
    MapTraffic map(vehicles);
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i)  // settle: every vehicle classified, the nearby ones placed
        map.engine.Tick(dt);
    // The timer has also been adding up during the 120 settling ticks; without this reset they
    // would inflate the per-frame figures.
    map.timer->seconds = 0.0;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        map.engine.Tick(dt);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(state.iterations());
    // The count actually reached, which can be below the argument because the fill gives up after
    // 100000 failed attempts in a row.
    state.counters["vehicles"] = map.traffic->TotalAIVehicles;
    state.counters["traffic_ms"] = map.timer->seconds / frames * 1e3;
    state.counters["frame_ms"] = frameSeconds / frames * 1e3;
    // Seconds to microseconds per frame, then per vehicle: 0.6 s over 600 frames with 300 vehicles
    // is 1000 us a frame, about 3.3 us each.
    state.counters["traffic_us_per_vehicle"] =
        map.timer->seconds / frames * 1e6 / map.traffic->TotalAIVehicles;
    // A snapshot after the last frame, not an average over the run.
    const std::array<int, 4> modes = map.traffic->ModeCounts();
    state.SetLabel("modes " + std::to_string(modes[0]) + "/" + std::to_string(modes[1]) + "/" +
                   std::to_string(modes[2]) + "/" + std::to_string(modes[3]) + ", rays " +
                   std::to_string(map.traffic->RaycastsLastFrame));
}
// The fixed 600 iterations make each run cover the same 10 s of game time; the traffic state
// changes as the rider moves, so a count chosen by the library would measure different stretches.
BENCHMARK(MapOneFrame)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

// Never steps the traffic, so the queried lane keeps its four vehicles at their starting places.
// The argument is the mode handed to the query.
void OccupancyQuery(benchmark::State& state) {
    Log::SetPrintThreshold(LogSeverity::Error);
    FarRecords far(4000);
    const int mode = static_cast<int>(state.range(0));
    Lane& lane = far.traffic->ActiveMapTrafficData()->RoadData[17].Lanes[0];
    float progress = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(far.traffic->IsVehicleInProgress(lane, progress, mode, 1.0f));
        // Sweeps the lane in steps of 0.013 (2.6 m) up to about 0.91, past the last vehicle at
        // 0.85, then starts again, so the timing is not tied to one position.
        progress = progress > 0.9f ? 0.0f : progress + 0.013f;
    }
}
BENCHMARK(OccupancyQuery)->Arg(0)->Arg(3)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace tr::bench

BENCHMARK_MAIN();
