#include <atomic>
#include <csignal>
#include <cstdio>

#include "app/AppOptions.h"
#include "app/FrameLoop.h"
#include "app/InputScriptFile.h"
#include "crosspromo/CrossPromoScene.h"
#include "crosspromo/IAS_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Engine.h"
#include "services/ServiceScene.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) { gStop = true; }

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = tr::ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;

    tr::LogSeverity threshold{};
    tr::ParseLogSeverity(options->logLevel, threshold);
    tr::Log::SetPrintThreshold(threshold);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (!options->dataDir.empty() && !tr::DataPaths::SetDataDir(options->dataDir)) {
        std::fprintf(stderr, "torusrider: cannot use '%s' as the data folder\n", options->dataDir.c_str());
        return 2;
    }
    tr::Settings::LoadFromDataDir();
    if (!options->catalogueUrl.empty())
        tr::Settings::SetString(tr::IAS_Manager::kCatalogueUrlSetting, options->catalogueUrl);
    if (!options->caFile.empty()) tr::Settings::SetString(tr::HttpClient::kCaFileSetting, options->caFile);
    tr::Prefs::Open(tr::DataPaths::DataDir());

    tr::EngineSettings settings;
    settings.seed = options->seed;
    tr::Engine engine(settings);
    auto audio = tr::CreateAudioSystem(options->headless);
    audio->Attach(engine);

    tr::HeadlessBackend headless;
    if (!options->headless) tr::Log::Info("No display backend in this build: running headless");
    engine.SetBackend(&headless);
    if (!options->inputScript.empty() && !tr::LoadInputScript(options->inputScript, headless.Script()))
        return 2;

    engine.Scenes().RegisterScene(0, "Empty", [](tr::Scene& scene) {
        tr::AddServiceObjects(scene);
        tr::AddCrossPromoObjects(scene);
    });
    engine.Scenes().RequestLoad(0);
    engine.Scenes().ApplyPendingLoad();

    tr::RunSummary summary = tr::RunFrames(engine, *options, gStop);
    engine.Shutdown();
    tr::Prefs::Save();
    tr::Prefs::Close();
    std::printf("torusrider: %lld frames, %.3f simulated seconds, %.3f wall seconds\n", summary.frames,
                summary.simulatedSeconds, summary.wallSeconds);
    return 0;
}
