#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/input/KeyCode.h"

namespace tr {

/// Short bursts of random input for soak runs, mixed into the autopilot's own: keys, a pad
/// plugged, pressed, pushed and unplugged, taps anywhere on the screen, the window losing and
/// regaining focus, and the back key (pause). Everything a burst holds is let go when it ends, so
/// the autopilot takes over again. Draws come from the autopilot's seeded stream.
class InputBursts {
public:
    /// `draw` gives uniform numbers in [0, 1); `frameDelta` is the poll step, seconds.
    InputBursts(std::function<float()> draw, float frameDelta)
        : draw_(std::move(draw)), frameDelta_(frameDelta) {}

    /// One poll step: maybe starts a burst, feeds this frame's part of it through InputFeed.
    /// True while a burst runs (the autopilot's hands then keep still). `quitAsked`: the quit
    /// question is on screen, where any random tap, key or pad button might answer it with yes;
    /// a running burst ends there and none starts, the autopilot answers.
    bool Poll(bool quitAsked = false);
    /// Bursts started so far.
    int Count() const { return bursts_; }

private:
    void RandomEvent();
    void End();

    std::function<float()> draw_;
    float frameDelta_;
    float left_ = 0.0f;
    int bursts_ = 0;
    bool padPlugged_ = false;
    bool focusLost_ = false;
    std::vector<KeyCode> held_;
};

}  // namespace tr
