#pragma once

#include "platform/input/ScriptedInput.h"
#include "platform/scene/Engine.h"

namespace tr {

/// The backend with no window and no audio device: input comes from its scripted device (or
/// nothing), and nothing is drawn. Tests, benchmarks and soak runs use it.
class HeadlessBackend : public EngineBackend {
public:
    /// Starts with fresh input devices: no keys held, no controllers, the default axes.
    HeadlessBackend();

    const char* Name() const override { return "headless"; }
    /// Feeds the scripted events due this frame, then starts the input frame.
    void PollInput() override;
    void Render() override { ++framesRendered_; }
    bool QuitRequested() const override { return quitRequested_; }

    void RequestQuit() { quitRequested_ = true; }
    long long FramesRendered() const { return framesRendered_; }

    /// The scripted keyboard, touch screen, controllers and accelerometer.
    ScriptedInput& Script() { return script_; }

private:
    ScriptedInput script_;
    bool quitRequested_ = false;
    long long framesRendered_ = 0;
};

}  // namespace tr
