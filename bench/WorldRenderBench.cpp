// Frame times of the world viewer drawn by the real window backend (SDL window, GL renderer) along
// fixed camera paths over both maps: street level, riding height, 150 m up, and across the map
// edge. Needs a display; under Xvfb this measures Mesa's software rasteriser, e.g.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_world_render
// Each path runs at the default graphics tier and at the lowest ("/low"). The "game" paths ride
// the real game scene (traffic, HUD, the rider, the chase camera) on each map, timed from the
// first riding frame after the level entry, so that the load is not counted. Each run reports the
// frame time (mean, p95, max, fps) and what the GPU was sent per frame; a build with TR_PROFILE=ON
// also prints the profile scopes of each run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/scenes/GameScene.h"
#include "content/world/MapGenerator.h"
#include "content/world/RoadCentreLine.h"
#include "content/world/WorldConstants.h"
#include "core/GameManager.h"
#include "core/MessagePopupManager.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/DataPaths.h"
#include "platform/core/FrameTimeStats.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"
#include "riding/BikeControl.h"
#include "riding/VehicleManager.h"
#include "tools/viewer/MapViewer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 20;
/// Frames of each path (four seconds at 60 frames a second).
constexpr int kPathFrames = 240;

/// Where the camera goes: along a road at a height and pitch and speed, or straight across the map;
/// or the game scene's chase camera behind the player's bike.
enum class PathKind { Street, Riding, High, Edge, Game };

struct PathSpec {
    int map = 0;
    PathKind kind = PathKind::Street;
    /// Road kinds the path may follow, in order of preference.
    std::vector<tr::RoadKind> roads;
    /// The setting "graphics.tier" of the run (0 lowest).
    int tier = 1;
};

/// Metres above the road surface, degrees of pitch down, metres per second.
struct Flight {
    float height;
    float pitch;
    float speed;
};

Flight FlightFor(PathKind kind) {
    switch (kind) {
        case PathKind::Street:
            return {1.7f, 2.0f, 12.0f};
        case PathKind::Riding:
        case PathKind::Edge:
        case PathKind::Game:
            return {3.0f, 6.0f, 25.0f};
        case PathKind::High:
            return {150.0f, 30.0f, 40.0f};
    }
    return {3.0f, 6.0f, 25.0f};
}

float Length(const tr::RoadBlueprint& road) {
    float length = 0.0f;
    tr::Vector3 last = tr::RoadCentrePoint(road, 0.0f);
    for (int i = 1; i <= 32; ++i) {
        const tr::Vector3 next = tr::RoadCentrePoint(road, static_cast<float>(i) / 32.0f);
        length += tr::Vector3::Distance(last, next);
        last = next;
    }
    return length;
}

bool EndsAtEdge(const tr::RoadBlueprint& road) {
    const float edge = static_cast<float>(tr::kWorldHalfMap) - 1.0f;
    const tr::Vector3& e = road.CentreEnd;
    return std::fabs(e.x) > edge || std::fabs(e.z) > edge;
}

/// The ordinary road of the wanted kinds nearest the map's spawn point that is long enough for the
/// path (for the edge path: one that runs out over the map edge).
const tr::RoadBlueprint* ChooseRoad(const tr::MapBlueprint& map, const PathSpec& spec, float needed) {
    for (tr::RoadKind kind : spec.roads) {
        const tr::RoadBlueprint* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (const tr::RoadBlueprint& road : map.Roads) {
            if (road.IntersectionID >= 0 || road.Kind != kind) continue;
            if (spec.kind == PathKind::Edge ? !EndsAtEdge(road) : Length(road) < needed) continue;
            const tr::Vector3 middle = tr::RoadCentrePoint(road, 0.5f);
            const float distance = tr::Vector3::Distance(middle, map.SpawnPosition);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = &road;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

float Wrap(float v) { return static_cast<float>(tr::WrapWorldCoordinate(v)); }

/// One pose per frame along the road's right-hand lane, at the flight's height and speed. The edge
/// path starts 100 m before the road's end at the edge and runs straight on over it.
std::vector<tr::ViewerCameraPose> RoadPath(const tr::RoadBlueprint& road, PathKind kind) {
    const Flight flight = FlightFor(kind);
    const float length = Length(road);
    const float step = flight.speed * kFrameSeconds / length;
    const float travel = step * kPathFrames;
    float t = kind == PathKind::Edge ? 1.0f - 100.0f / length : std::max(0.0f, 0.5f - travel * 0.5f);
    std::vector<tr::ViewerCameraPose> poses;
    for (int frame = 0; frame < kPathFrames + kWarmUpFrames; ++frame) {
        const tr::Vector3 at = tr::RoadCentrePoint(road, t);
        const tr::Vector3 ahead = tr::RoadCentrePoint(road, t + 0.01f) - tr::RoadCentrePoint(road, t - 0.01f);
        const tr::Vector3 dir = tr::Vector3{ahead.x, 0.0f, ahead.z}.Normalized();
        const tr::Vector3 right{dir.z, 0.0f, -dir.x};
        const tr::Vector3 eye =
            at + right * static_cast<float>(tr::kLaneWidth * 0.5) + tr::Vector3{0.0f, flight.height, 0.0f};
        tr::ViewerCameraPose pose;
        pose.Position = {Wrap(eye.x), eye.y, Wrap(eye.z)};
        pose.YawDegrees = std::atan2(dir.x, dir.z) * 57.29578f;
        pose.PitchDegrees = flight.pitch;
        poses.push_back(pose);
        // The warm-up frames stand at the start.
        if (frame >= kWarmUpFrames) t += step;
    }
    return poses;
}

/// Straight across the map from the spawn point at 150 m over it, heading north-east.
std::vector<tr::ViewerCameraPose> HighPath(const tr::MapBlueprint& map) {
    const Flight flight = FlightFor(PathKind::High);
    std::vector<tr::ViewerCameraPose> poses;
    tr::Vector3 at = map.SpawnPosition + tr::Vector3{0.0f, flight.height, 0.0f};
    const tr::Vector3 dir = tr::Vector3{1.0f, 0.0f, 1.0f}.Normalized();
    for (int frame = 0; frame < kPathFrames + kWarmUpFrames; ++frame) {
        tr::ViewerCameraPose pose;
        pose.Position = {Wrap(at.x), at.y, Wrap(at.z)};
        pose.YawDegrees = 45.0f;
        pose.PitchDegrees = flight.pitch;
        poses.push_back(pose);
        if (frame >= kWarmUpFrames) at += dir * (flight.speed * kFrameSeconds);
    }
    return poses;
}

/// CPU seconds used by all threads of the process so far.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The last frame's draws summed by material: draws, instances, triangles and the pixels that
/// passed the depth test (the shaded ones; screen pixels per 1,000), most triangles first.
void PrintBreakdown(const char* name, const tr::RenderFrame& frame, const tr::GlRenderer::DrawStats& stats) {
    struct Sum {
        int draws = 0;
        long long instances = 0;
        long long triangles = 0;
        long long pixels = 0;
    };
    std::map<std::string, Sum> byMaterial;
    for (const tr::CameraView& view : frame.views) {
        for (const auto* list : {&view.opaque, &view.transparent}) {
            for (const tr::DrawBatch& batch : *list) {
                Sum& sum = byMaterial[batch.material->name];
                const auto instances = static_cast<long long>(batch.InstanceCount());
                ++sum.draws;
                sum.instances += instances;
                sum.triangles += instances * batch.mesh->GetSubmesh(batch.submesh).indexCount / 3;
            }
        }
    }
    long long allPixels = 0;
    for (const auto& [material, pixels] : stats.shadedPixels) {
        byMaterial[material].pixels = pixels;
        allPixels += pixels;
    }
    std::vector<std::pair<std::string, Sum>> sorted(byMaterial.begin(), byMaterial.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.triangles > b.second.triangles; });
    const double screen = static_cast<double>(kWidth) * kHeight / 1000.0;
    std::fprintf(stderr, "--- last frame of %s by material: draws, instances, triangles, shaded pixels\n",
                 name);
    for (const auto& [material, sum] : sorted)
        std::fprintf(stderr, "%-24s %5d %7lld %9lld %6.0f\n", material.c_str(), sum.draws, sum.instances,
                     sum.triangles, static_cast<double>(sum.pixels) / screen);
    std::fprintf(stderr, "%-24s %5s %7s %9s %6.0f\n", "(all)", "", "", "",
                 static_cast<double>(allPixels) / screen);
}

/// Window pixels covered by the UI quads of indices [first, first + count), summed (a pixel under
/// two quads counts twice): the blending work the UI hands the rasteriser.
double UiPixels(const tr::UiDrawList& list, std::size_t first, std::size_t count) {
    double pixels = 0.0;
    for (std::size_t i = first; i + 5 < first + count && i + 5 < list.indices.size(); i += 6) {
        const tr::UiVertex& low = list.vertices[list.indices[i]];
        const tr::UiVertex& high = list.vertices[list.indices[i + 2]];
        pixels += std::fabs((high.x - low.x) * (high.y - low.y));
    }
    return pixels;
}

double UiPixels(const tr::UiDrawList& list) { return UiPixels(list, 0, list.indices.size()); }

/// The last frame's UI draws in draw order: texture, quads, pixels covered and whether clipped.
void PrintUiBreakdown(const char* name, const tr::UiDrawList& list) {
    std::fprintf(stderr, "--- last frame of %s, UI draws: texture, quads, kpixels, clip\n", name);
    for (const tr::UiDrawCommand& command : list.commands) {
        const char* texture = !command.texture                ? "(colour)"
                              : command.texture->name.empty() ? "(unnamed)"
                                                              : command.texture->name.c_str();
        std::fprintf(stderr, "%-16s %5u %8.1f %s\n", texture, command.indexCount / 6,
                     UiPixels(list, command.firstIndex, command.indexCount) / 1000.0,
                     command.clip ? "clip" : "");
    }
}

/// The window the runs draw in (null with the reason when there is no display).
std::unique_ptr<tr::SdlBackend> MakeWindow(benchmark::State& state) {
    tr::SdlBackendOptions window;
    window.width = kWidth;
    window.height = kHeight;
    window.vsync = false;
    window.resizable = false;
    std::string error;
    auto backend = tr::SdlBackend::Create(window, &error);
    if (!backend) state.SkipWithError(("no display: " + error).c_str());
    return backend;
}

/// CPU seconds used by the calling thread so far.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Times kPathFrames frames of `tick` (a frame) and the wait for the GPU after it, and reports them.
void Measure(benchmark::State& state, const char* name, tr::GlRenderer& renderer,
             const std::function<void()>& tick) {
    tr::ProfileReset();
    const double cpuAtStart = ProcessCpuSeconds();
    const double mainCpuAtStart = ThreadCpuSeconds();
    tr::FrameTimeStats times;
    double drawCalls = 0.0, triangles = 0.0, vertices = 0.0, uiDraws = 0.0, uiPixels = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tick();
        renderer.WaitForGpu();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.Add(seconds * 1000.0);
        const tr::GlRenderer::DrawStats& stats = renderer.LastStats();
        drawCalls += stats.drawCalls;
        triangles += static_cast<double>(stats.triangles);
        vertices += static_cast<double>(stats.vertices);
        uiDraws += static_cast<double>(tr::UiRoot::FrameDrawList().commands.size());
        uiPixels += UiPixels(tr::UiRoot::FrameDrawList());
    }
    const tr::FrameTimeStats::Summary summary = times.Summarise();
    const double frames = std::max<double>(1.0, static_cast<double>(summary.frames));
    state.counters["mean_ms"] = summary.meanMs;
    state.counters["p95_ms"] = summary.p95Ms;
    state.counters["max_ms"] = summary.maxMs;
    state.counters["fps"] = summary.fps;
    // note: the time every thread of the process (the driver's rasteriser threads too) spent,
    // which another program's load on the machine leaves alone, unlike the frame times.
    state.counters["cpu_all_ms"] = (ProcessCpuSeconds() - cpuAtStart) * 1000.0 / frames;
    // note: the main thread's own work: the game, the renderer and the driver's share on it (the
    // vertices and the sorting of triangles to screen tiles), without its waits for the rasteriser.
    state.counters["cpu_main_ms"] = (ThreadCpuSeconds() - mainCpuAtStart) * 1000.0 / frames;
    state.counters["draws"] = drawCalls / frames;
    state.counters["ktris"] = triangles / frames / 1000.0;
    state.counters["kverts"] = vertices / frames / 1000.0;
    state.counters["ui_draws"] = uiDraws / frames;
    state.counters["ui_kpx"] = uiPixels / frames / 1000.0;
    if (const char* breakdown = std::getenv("TR_BENCH_BREAKDOWN"); breakdown && *breakdown == '1') {
        // One more frame with the pixels counted (the queries cost time, so none while timed).
        renderer.CountShadedPixels(true);
        tick();
        renderer.WaitForGpu();
        renderer.CountShadedPixels(false);
        PrintBreakdown(name, renderer.LastFrame(), renderer.LastStats());
        PrintUiBreakdown(name, tr::UiRoot::FrameDrawList());
    }
    const std::string profile = tr::ProfileReport();
    if (!profile.empty()) std::fprintf(stderr, "--- profile of %s\n%s", name, profile.c_str());
}

/// The game scene on the path's map, ridden at a steady half throttle once the level entry is done.
void RunGame(benchmark::State& state, const char* name, const PathSpec& spec) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    tr::Settings::SetInt("graphics.tier", spec.tier);
    // A data folder of its own: no consent page, the path's map, no stored quality.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("tr-bench-world-render-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    tr::DataPaths::SetDataDir(data);
    tr::Prefs::Open(data);
    tr::Prefs::SetInt("personalisation_granted", 1);
    tr::Prefs::SetInt("Map", spec.map);
    {
        tr::Engine engine;
        auto backend = MakeWindow(state);
        if (!backend) return;
        engine.SetBackend(backend.get());
        tr::GlRenderer& renderer = backend->GetRenderer();
        renderer.CollectOptions().wrapMapSize = static_cast<float>(tr::kWorldMapSize);
        engine.Scenes().RegisterScene(0, "Game", [](tr::Scene& scene) {
            tr::BuildGameScene(scene);
            if (tr::GameManager* game = tr::GameManager::Instance.Get()) {
                // note: no vehicle choice and no level-entry advert in the way of the ride.
                game->AlwaysAskVehicleSelection = false;
                game->IsAndroidTVBuild = true;
            }
        });
        engine.Scenes().LoadScene(0);
        auto tick = [&] { engine.Tick(kFrameSeconds); };
        auto step = [&] {
            tick();
            renderer.WaitForGpu();
        };
        auto riding = [] {
            const tr::GameManager* game = tr::GameManager::Instance.Get();
            tr::VehicleManager* vehicles = tr::VehicleManager::Instance.Get();
            const tr::VehicleData* active = vehicles ? vehicles->GetActiveVehicle() : nullptr;
            return game && !game->IsPaused && !game->IsEnteringLevel() && game->TimeSinceLevelEnter > 1.0f &&
                   active && active->BikeScript;
        };
        for (int frame = 0; frame < 1800 && !riding(); ++frame)
            step();
        if (!riding()) {
            state.SkipWithError("the game scene never reached the ride");
        } else {
            tr::BikeControl* bike = tr::VehicleManager::Instance->GetActiveVehicle()->BikeScript.Get();
            bike->InputOverride = tr::RidingInputs{0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
            // The level entry's notice (a vehicle unlocked, say) is answered, as a rider would.
            if (tr::MessagePopupManager* popup = tr::MessagePopupManager::Instance.Get();
                popup && popup->IsShown()) {
                std::fprintf(stderr, "%s: answered the message \"%s\"\n", name,
                             popup->TitleLabel ? popup->TitleLabel->Text().c_str() : "");
                popup->OnYesClick();
            }
            for (int i = 0; i < kWarmUpFrames; ++i)
                step();
            Measure(state, name, renderer, tick);
        }
        engine.Shutdown();
        engine.SetBackend(nullptr);
    }
    tr::Prefs::Close();
    std::filesystem::remove_all(data);
}

void RunPath(benchmark::State& state, const char* name, const PathSpec& spec) {
    if (spec.kind == PathKind::Game) {
        RunGame(state, name, spec);
        return;
    }
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    tr::Settings::SetInt("graphics.tier", spec.tier);
    const tr::MapBlueprint map =
        tr::MapGenerator::Generate(spec.map, tr::MapGenerator::DefaultSeed(spec.map));
    std::vector<tr::ViewerCameraPose> poses;
    if (spec.kind == PathKind::High) {
        poses = HighPath(map);
    } else {
        const Flight flight = FlightFor(spec.kind);
        const tr::RoadBlueprint* road = ChooseRoad(map, spec, flight.speed * kPathFrames * kFrameSeconds);
        if (!road) {
            state.SkipWithError("no road fits the path");
            return;
        }
        poses = RoadPath(*road, spec.kind);
    }

    if (const char* print = std::getenv("TR_BENCH_POSES"); print && *print == '1') {
        // The start and the middle of the path as --viewer-camera values, for screenshots.
        for (const tr::ViewerCameraPose& pose :
             {poses[kWarmUpFrames], poses[kWarmUpFrames + kPathFrames / 2]})
            std::fprintf(stderr, "%s: --viewer-camera %.1f,%.1f,%.1f,%.1f,%.1f\n", name, pose.Position.x,
                         pose.Position.y, pose.Position.z, pose.YawDegrees, pose.PitchDegrees);
    }
    tr::Engine engine;
    auto backend = MakeWindow(state);
    if (!backend) return;
    engine.SetBackend(backend.get());
    tr::GlRenderer& renderer = backend->GetRenderer();
    renderer.CollectOptions().wrapMapSize = static_cast<float>(tr::kWorldMapSize);
    tr::MapViewer::Setup setup;
    setup.MapIndex = spec.map;
    setup.CameraPose = poses.front();
    tr::MapViewer& viewer = tr::MapViewer::Build(engine.GetScene(), setup);

    std::size_t frame = 0;
    auto tick = [&] {
        viewer.SetCameraPose(poses[std::min(frame, poses.size() - 1)]);
        ++frame;
        engine.Tick(kFrameSeconds);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        tick();
        renderer.WaitForGpu();
    }
    Measure(state, name, renderer, tick);
    engine.Shutdown();
    engine.SetBackend(nullptr);
}

using tr::RoadKind;

void RegisterPaths() {
    struct Named {
        const char* name;
        PathSpec spec;
    };
    const Named paths[] = {
        {"city/street", {0, PathKind::Street, {RoadKind::Street, RoadKind::Avenue}}},
        {"city/riding", {0, PathKind::Riding, {RoadKind::Avenue, RoadKind::Street}}},
        {"city/150m", {0, PathKind::High, {}}},
        {"city/edge", {0, PathKind::Edge, {RoadKind::Avenue, RoadKind::Highway, RoadKind::Street}}},
        {"towns/street", {1, PathKind::Street, {RoadKind::Street, RoadKind::Avenue}}},
        {"towns/riding", {1, PathKind::Riding, {RoadKind::Highway, RoadKind::Avenue}}},
        {"towns/mountain", {1, PathKind::Riding, {RoadKind::MountainRoad}}},
        {"towns/150m", {1, PathKind::High, {}}},
        {"towns/edge", {1, PathKind::Edge, {RoadKind::Highway, RoadKind::Avenue, RoadKind::Street}}},
        {"city/game", {0, PathKind::Game, {}}},
        {"towns/game", {1, PathKind::Game, {}}},
    };
    // note: the names live as long as the program (the benchmarks run after this returns).
    static std::vector<std::string> names;
    names.reserve(std::size(paths) * 2);
    for (int tier : {1, 0}) {
        for (const Named& path : paths) {
            PathSpec spec = path.spec;
            spec.tier = tier;
            names.push_back(std::string(path.name) + (tier == 0 ? "/low" : ""));
            const char* name = names.back().c_str();
            benchmark::RegisterBenchmark(
                name, [name, spec](benchmark::State& state) { RunPath(state, name, spec); })
                ->Iterations(kPathFrames)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterPaths();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
