/*
 * Copies the autopilot options into its settings, then hooks the autopilot into the run through
 * two callbacks: one polled with the scripted devices, one asked for the state report.
 */
#include "app/AutopilotRun.h"

#include "autopilot/Autopilot.h"
#include "content/world/WorldConstants.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/scene/StateReport.h"

namespace tr {

std::unique_ptr<Autopilot> AttachAutopilot(const AppOptions& options, BackendChoice& backends) {
    if (!options.autopilot) return nullptr;
    AutopilotSettings settings;
    settings.seed = options.seed;
    settings.mapSize = static_cast<float>(kWorldMapSize);
    settings.frameDelta = options.frameDelta;
    settings.map = options.autopilotMap;
    settings.bursts = options.autopilotBursts;
    settings.missionKind = options.autopilotMission;
    settings.lose = options.autopilotLose;
    auto autopilot = std::make_unique<Autopilot>(settings);
    // Both callbacks below keep this raw pointer while ownership goes to the caller.
    Autopilot* driver = autopilot.get();
    // The autopilot is one more device of the scripted set: polled with it, fed through InputFeed.
    ScriptedInput& devices = backends.headless.Script();
    devices.SetLiveSource([driver] { driver->Poll(); });
    // The window shares the headless backend's device set, so one live source serves both.
    if (backends.window) backends.window->SetScriptedInput(&devices);
    StateReport::SetField("autopilot", [driver] { return driver->Report(); });
    return autopilot;
}

}  // namespace tr
