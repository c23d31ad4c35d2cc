#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <numeric>

#include "app/AppOptions.h"
#include "app/AutopilotRun.h"
#include "app/BackendChoice.h"
#include "app/FrameLoop.h"
#include "app/InputScriptFile.h"
#include "app/Recording.h"
#include "autopilot/Autopilot.h"
#include "content/demo/AdsDemoPanel.h"
#include "content/demo/DemoScene.h"
#include "content/demo/MissionShowcase.h"
#include "content/demo/RiderDemo.h"
#include "content/demo/TrafficDemo.h"
#include "content/scenes/GameScenes.h"
#include "content/world/WorldConstants.h"
#include "crosspromo/IAS_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/SdlClipboard.h"
#include "platform/core/Clipboard.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/SdlUrlOpener.h"
#include "platform/net/UrlOpener.h"
#include "platform/scene/Engine.h"
#include "platform/scene/StateReport.h"
#include "platform/sdk/SdkWorker.h"
#include "services/ServiceScene.h"
#include "tools/pages/PageGallery.h"
#include "tools/viewer/MapStats.h"
#include "tools/viewer/MapViewer.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) { gStop = true; }

/// Points the game at its data folder, reads the settings there with this run's overrides and
/// opens the preference store. False (after saying why) when the folder cannot be used.
bool OpenDataFolder(const tr::AppOptions& options) {
    if (!options.dataDir.empty() && !tr::DataPaths::SetDataDir(options.dataDir)) {
        std::fprintf(stderr, "torusrider: cannot use '%s' as the data folder\n", options.dataDir.c_str());
        return false;
    }
    tr::Settings::LoadFromDataDir();
    if (!options.catalogueUrl.empty())
        tr::Settings::SetString(tr::IAS_Manager::kCatalogueUrlSetting, options.catalogueUrl);
    if (!options.caFile.empty()) tr::Settings::SetString(tr::HttpClient::kCaFileSetting, options.caFile);
    tr::Prefs::Open(tr::DataPaths::DataDir());
    return true;
}

/// Hands the screenshot request and the input script to the chosen backend and picks the frame
/// clock. Returns the exit code of a run that cannot go ahead, or 0.
int PrepareBackends(tr::AppOptions& options, tr::BackendChoice& backends) {
    if (!options.screenshot.empty()) {
        if (!backends.window) {
            std::fprintf(stderr, "torusrider: --screenshot needs a display (none is available)\n");
            return 3;
        }
        backends.window->RequestScreenshot(options.screenshot, options.atFrame);
    } else if (backends.window) {
        // Windowed play follows the wall clock; screenshots keep the fixed step so that frame N
        // always shows the same moment.
        options.measuredDelta = true;
    }
    if (!options.measuredDelta && !options.realtime) {
        // A fixed-step run is reproducible: the SDKs answer by the frames' clock, and the desktop
        // advert network draws from the run's seed unless the settings give one.
        tr::SdkWorker::UseSteppedClock(true);
        if (!tr::Settings::HasValue("ads.local.seed"))
            tr::Settings::SetInt("ads.local.seed", static_cast<int>(options.seed & 0x7fffffff));
    }
    if (backends.window && options.screenshot.empty()) {
        // A played window opens links in the system's browser and shares through the desktop's
        // clipboard; headless and screenshot runs keep both to themselves.
        tr::UrlOpener::SetCurrent(std::make_shared<tr::SdlUrlOpener>());
        tr::Clipboard::SetCurrent(std::make_shared<tr::SdlClipboard>());
    }
    if (!options.inputScript.empty()) {
        // note: the script drives the headless device; a windowed run reads the real devices, and
        // a screenshot or recorded run adds the script to them so that it can show a scripted moment.
        // A recorded window run takes the script beside its devices too (scripted window play).
        const bool scriptTheWindow = !options.screenshot.empty() || !options.record.empty();
        if (backends.window && !scriptTheWindow)
            tr::Log::Warning("--input-script applies to headless runs; the window's devices are used");
        if (!tr::LoadInputScript(options.inputScript, backends.headless.Script())) return 2;
        if (backends.window && scriptTheWindow)
            backends.window->SetScriptedInput(&backends.headless.Script());
    }
    return 0;
}

tr::MapViewer::Setup ViewerSetup(const tr::AppOptions& options) {
    tr::MapViewer::Setup setup;
    setup.MapIndex = options.viewerMap;
    setup.ShowLanes = options.viewerLanes;
    setup.ShowPhysics = options.viewerPhysics;
    setup.StartDriving = options.viewerDrive;
    if (!options.viewerCamera.empty()) {
        tr::ViewerCameraPose pose;
        std::string error;
        if (tr::ViewerCameraPose::Parse(options.viewerCamera, pose, error)) setup.CameraPose = pose;
    }
    return setup;
}

/// Registers scene 0: the world viewer, one of the demos, or the game's two scenes.
void RegisterFirstScene(tr::Engine& engine, const tr::AppOptions& options, tr::BackendChoice& backends) {
    if (options.viewer) {
        const tr::MapViewer::Setup setup = ViewerSetup(options);
        // The window draws the map's copies across its edges, as the game's world wraps (and a
        // headless run sees them as the window would).
        if (backends.window)
            backends.window->GetRenderer().CollectOptions().wrapMapSize =
                static_cast<float>(tr::kWorldMapSize);
        backends.headless.CollectOptions().wrapMapSize = static_cast<float>(tr::kWorldMapSize);
        engine.Scenes().RegisterScene(0, "World Viewer",
                                      [setup](tr::Scene& scene) { tr::MapViewer::Build(scene, setup); });
    } else if (options.demo == "ui") {
        engine.Scenes().RegisterScene(0, "Demo", [](tr::Scene& scene) {
            tr::AddServiceObjects(scene);
            tr::DemoScene::Build(scene);
        });
    } else if (options.demo == "rider") {
        engine.Scenes().RegisterScene(0, "Rider Demo", [](tr::Scene& scene) {
            tr::AddServiceObjects(scene);
            tr::RiderDemo::Build(scene);
        });
    } else if (options.demo == "ads") {
        engine.Scenes().RegisterScene(0, "Ads Demo", [](tr::Scene& scene) {
            tr::AddServiceObjects(scene);
            tr::BuildAdsDemoScene(scene);
        });
    } else if (options.demo == "traffic" || options.demo == "traffic-hit") {
        const int map = options.viewerMap;
        const bool ram = options.demo == "traffic-hit";
        engine.Scenes().RegisterScene(
            0, "Traffic Demo", [map, ram](tr::Scene& scene) { tr::BuildTrafficDemo(scene, map, ram); });
    } else if (options.demo == "missions") {
        engine.Scenes().RegisterScene(0, "Mission Showcase",
                                      [](tr::Scene& scene) { tr::BuildMissionShowcase(scene); });
    } else if (!options.showPage.empty()) {
        int scene = 0;
        std::string page, error;
        tr::PageGallery::Parse(options.showPage, scene, page, error);
        tr::PageGallery::Register(engine.Scenes(), scene, page);
    } else {
        tr::RegisterGameScenes(engine.Scenes());
    }
}

/// Mean, 95th percentile and maximum of the frames' processor times, milliseconds.
nlohmann::json FrameTimes(std::vector<float> frameMs) {
    if (frameMs.empty()) return {{"mean", 0.0}, {"p95", 0.0}, {"max", 0.0}};
    const double mean =
        std::accumulate(frameMs.begin(), frameMs.end(), 0.0) / static_cast<double>(frameMs.size());
    std::sort(frameMs.begin(), frameMs.end());
    const std::size_t rank = (frameMs.size() * 95 + 99) / 100;  // nearest rank, 1-based
    return {{"mean", mean}, {"p95", frameMs[std::max<std::size_t>(rank, 1) - 1]}, {"max", frameMs.back()}};
}

/// Writes the state report of the run: every registered field, then the frame figures.
bool WriteReport(const std::string& path, const tr::RunSummary& summary) {
    nlohmann::json report = tr::StateReport::Collect();
    report["frames"] = summary.frames;
    report["frame_ms"] = FrameTimes(summary.frameMs);
    return tr::StateReport::Write(path, report);
}

/// Prints what the run did; returns the exit code (1 when the screenshot asked for was not written).
int ReportRun(const tr::AppOptions& options, tr::BackendChoice& backends, const tr::RunSummary& summary) {
    std::printf(
        "torusrider: %lld frames, %.3f simulated seconds, %.3f wall seconds; first frame %s %.0f ms "
        "after launch\n",
        summary.frames, summary.simulatedSeconds, summary.wallSeconds, backends.window ? "shown" : "done",
        summary.firstFrameMs);
    if (backends.window) {
        std::printf("torusrider: frame times %s\n", tr::FrameTimeStats::Describe(summary.frameTimes).c_str());
        const tr::GlRenderer::DrawStats& gpu = backends.window->GetRenderer().LastStats();
        std::printf("torusrider: last frame sent %d draws, %lld triangles, %lld vertices\n", gpu.drawCalls,
                    gpu.triangles, gpu.vertices);
        const std::string profile = tr::ProfileReport();
        if (!profile.empty()) std::printf("torusrider: profile\n%s", profile.c_str());
    }
    if (!options.demo.empty()) {
        std::printf("torusrider: demo frame time %.3f ms on average over %lld frames (%s backend)\n",
                    summary.averageFrameMs, summary.frames, backends.Active().Name());
    }
    if (!options.screenshot.empty() && !backends.window->ScreenshotWritten()) {
        std::fprintf(stderr, "torusrider: no screenshot written: %s\n",
                     backends.window->ScreenshotPending() ? "the run ended before that frame"
                                                          : backends.window->ScreenshotError().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // note: the start of the launch-to-first-frame figure.
    const auto launched = std::chrono::steady_clock::now();
    int exitCode = 0;
    auto options = tr::ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;

    tr::LogSeverity threshold{};
    tr::ParseLogSeverity(options->logLevel, threshold);
    tr::Log::SetPrintThreshold(threshold);
    if (options->mapStats >= 0) return tr::PrintMapStats(options->mapStats);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    tr::RunRecording recording;
    if (!recording.Prepare(*options)) return 2;
    if (!OpenDataFolder(*options)) return 2;

    tr::EngineSettings settings;
    settings.seed = options->seed;
    tr::Engine engine(settings);
    auto audio = tr::CreateAudioSystem(options->headless);
    audio->Attach(engine);

    tr::BackendChoice backends;
    tr::ChooseBackend(*options, backends);
    engine.SetBackend(&backends.Active());
    if (const int code = PrepareBackends(*options, backends); code != 0) return code;
    recording.Attach();

    const std::unique_ptr<tr::Autopilot> autopilot = tr::AttachAutopilot(*options, backends);
    RegisterFirstScene(engine, *options, backends);
    engine.Scenes().RequestLoad(0);
    engine.Scenes().ApplyPendingLoad();

    const tr::RunSummary summary = tr::RunFrames(engine, *options, gStop, launched, recording.DeltaHook());
    const bool reportWritten = options->report.empty() || WriteReport(options->report, summary);
    engine.Shutdown();
    engine.SetBackend(nullptr);
    tr::Prefs::Save();
    tr::Prefs::Close();
    const bool recordingKept = recording.Finish();
    const int runCode = ReportRun(*options, backends, summary);
    return runCode != 0 ? runCode : reportWritten && recordingKept ? 0 : 1;
}
