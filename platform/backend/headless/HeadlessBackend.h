#pragma once

#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderCollector.h"
#include "platform/scene/Engine.h"

namespace tr {

/// The backend with no window and no audio device: input comes from its scripted device (or
/// nothing), and nothing is drawn. Tests, benchmarks and soak runs use it. Its frame still culls
/// the scene as a window of the screen's size would and sends the visibility notices, so that
/// what reacts to being seen (a frozen prop's collisions) plays as in a window.
class HeadlessBackend : public EngineBackend {
public:
    /// Starts with fresh input devices: no keys held, no controllers, the default axes.
    HeadlessBackend();

    const char* Name() const override { return "headless"; }
    /// Feeds the scripted events due this frame, then starts the input frame.
    void PollInput() override;
    /// Counts the frame and sends the visibility notices.
    void Render() override;
    bool QuitRequested() const override { return quitRequested_; }

    void RequestQuit() { quitRequested_ = true; }
    long long FramesRendered() const { return framesRendered_; }

    /// The scripted keyboard, touch screen, controllers and accelerometer.
    ScriptedInput& Script() { return script_; }
    /// The world copies culled, as the window's renderer is given them.
    RenderCollector::Options& CollectOptions() { return collectOptions_; }

private:
    ScriptedInput script_;
    RenderCollector visibility_;
    RenderCollector::Options collectOptions_;
    bool quitRequested_ = false;
    long long framesRendered_ = 0;
};

}  // namespace tr
