/*
 * Holds the game's device-wide requests in one engine-local record that the getters and setters
 * share, and passes Quit on to the current engine.
 */
#include "platform/scene/Application.h"

#include "platform/scene/Engine.h"
#include "platform/scene/EngineLocal.h"

namespace tr {
namespace {

struct ApplicationState {
    int targetFrameRate = -1;
    bool neverSleep = false;
    bool runInBackground = false;
};

EngineLocal<ApplicationState> gState;

}  // namespace

int Application::TargetFrameRate() { return gState->targetFrameRate; }

void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative rates are stored as -1, so readers have a single value for no target: 60
    // stays 60, 0 becomes -1.
    gState->targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

bool Application::NeverSleep() { return gState->neverSleep; }

void Application::SetNeverSleep(bool neverSleep) { gState->neverSleep = neverSleep; }

bool Application::RunInBackground() { return gState->runInBackground; }

void Application::SetRunInBackground(bool run) { gState->runInBackground = run; }

void Application::Quit() {
    if (Engine* engine = Engine::Instance()) engine->RequestQuit();
}

}  // namespace tr
