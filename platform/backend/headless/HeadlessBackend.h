#pragma once

#include "platform/scene/Engine.h"

namespace tr {

/// The backend with no window and no audio device: input comes from scripts (or nothing), and
/// nothing is drawn. Tests, benchmarks and soak runs use it.
class HeadlessBackend : public EngineBackend {
public:
    const char* Name() const override { return "headless"; }
    void PollInput() override {}
    void Render() override { ++framesRendered_; }
    bool QuitRequested() const override { return quitRequested_; }

    void RequestQuit() { quitRequested_ = true; }
    long long FramesRendered() const { return framesRendered_; }

private:
    bool quitRequested_ = false;
    long long framesRendered_ = 0;
};

}  // namespace tr
