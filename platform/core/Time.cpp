/*
 * Keeps the engine's clocks in one global that BeginFrame advances and the getters read. Nothing
 * here locks, so calls from several threads need outside ordering. BeginFrame comes first in a
 * frame; BeginFixedStep and EndFixedStep then bracket each physics step and change only what
 * DeltaTime returns.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace tr {
namespace {

struct Clock {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double gameTime = 0.0;  // why: double so that long soak runs keep sub-millisecond steps
    double realTime = 0.0;
    double levelLoadGameTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    bool applicationPaused = false;
};

Clock gClock;

}  // namespace

float Time::DeltaTime() { return gClock.inFixedStep ? gClock.fixedDeltaTime : gClock.deltaTime; }
float Time::UnscaledDeltaTime() { return gClock.unscaledDeltaTime; }
float Time::GameTime() { return static_cast<float>(gClock.gameTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(gClock.realTime); }
// Subtracting in double before narrowing keeps small differences exact late in a long run.
float Time::TimeSinceLevelLoad() { return static_cast<float>(gClock.gameTime - gClock.levelLoadGameTime); }
float Time::TimeScale() { return gClock.timeScale; }
void Time::SetTimeScale(float scale) { gClock.timeScale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return gClock.fixedDeltaTime; }
// The positive floor keeps the step from being zero or negative, so code that divides by it or
// counts steps with it stays finite.
void Time::SetFixedDeltaTime(float seconds) { gClock.fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::MaximumDeltaTime() { return gClock.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { gClock.maximumDeltaTime = std::max(0.0001f, seconds); }
std::int64_t Time::FrameCount() { return gClock.frameCount; }
bool Time::InFixedStep() { return gClock.inFixedStep; }

bool Time::ApplicationPaused() { return gClock.applicationPaused; }
void Time::SetApplicationPaused(bool paused) { gClock.applicationPaused = paused; }

void Time::Reset() { gClock = Clock{}; }

void Time::BeginFrame(float unscaledDelta) {
    unscaledDelta = std::max(0.0f, unscaledDelta);
    gClock.unscaledDeltaTime = unscaledDelta;
    // The cap applies before the scale: a 0.5 s frame at scale 2 gives 0.3333 × 2 = 0.6667 s of
    // game time, while real time gains the full 0.5 s.
    gClock.deltaTime =
        gClock.applicationPaused ? 0.0f : std::min(unscaledDelta, gClock.maximumDeltaTime) * gClock.timeScale;
    gClock.realTime += unscaledDelta;
    gClock.gameTime += gClock.deltaTime;
    ++gClock.frameCount;
}

void Time::BeginFixedStep() { gClock.inFixedStep = true; }
void Time::EndFixedStep() { gClock.inFixedStep = false; }
// Moves only the base that TimeSinceLevelLoad subtracts; game time itself runs on.
void Time::MarkLevelLoaded() { gClock.levelLoadGameTime = gClock.gameTime; }
double Time::GameTimePrecise() { return gClock.gameTime; }
double Time::RealtimePrecise() { return gClock.realTime; }

}  // namespace tr
