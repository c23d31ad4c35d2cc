#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "app/AppOptions.h"
#include "platform/core/FrameTimeStats.h"
#include "platform/scene/Engine.h"

namespace tr {

/// What a run did, for the summary line and the state report.
struct RunSummary {
    long long frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    /// Wall-clock milliseconds per frame, averaged over the run.
    double averageFrameMs = 0.0;
    /// Milliseconds from the program's launch to the end of its first frame (drawn and shown,
    /// when there is a window).
    double firstFrameMs = 0.0;
    /// The processor time of each frame's work, milliseconds (the wait for the wall clock of a
    /// paced run left out).
    std::vector<float> frameMs;
    /// Every frame's wall-clock time (the engine's tick, drawing and showing included).
    FrameTimeStats::Summary frameTimes;
};

/// Sees, or decides, each frame's delta: a recording keeps them, a replay gives the recorded ones.
class FrameDeltaHook {
public:
    virtual ~FrameDeltaHook() = default;
    /// The delta to run frame `frameIndex` (0 for the first) with; `proposed` is the loop's own.
    virtual float Delta(long long frameIndex, float proposed) = 0;
};

/// Drives the engine frame by frame until the frame count is reached or a quit is asked for.
/// Frames use the fixed delta unless `measuredDelta` is set (then the previous frame's real
/// length); with `realtime` headless frames are paced to the wall clock. A headless run that is
/// not paced steps the SDKs' clock with the frames, so their answers arrive on the same frames
/// every run. `launched` is when the program started; `deltas`, when given, sees or sets every
/// frame's delta before the frame runs.
RunSummary RunFrames(Engine& engine, const AppOptions& options, const std::atomic<bool>& stopSignal,
                     std::chrono::steady_clock::time_point launched, FrameDeltaHook* deltas = nullptr);

}  // namespace tr
