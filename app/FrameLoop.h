#pragma once

#include <atomic>

#include "app/AppOptions.h"
#include "platform/core/FrameTimeStats.h"
#include "platform/scene/Engine.h"

namespace tr {

/// What a run did, for the summary line.
struct RunSummary {
    long long frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    /// Wall-clock milliseconds per frame, averaged over the run.
    double averageFrameMs = 0.0;
    /// Every frame's wall-clock time (the engine's tick, drawing and showing included).
    FrameTimeStats::Summary frameTimes;
};

/// Drives the engine frame by frame until the frame count is reached or a quit is asked for.
/// Frames use the fixed delta unless `measuredDelta` is set (then the previous frame's real
/// length); with `realtime` headless frames are paced to the wall clock.
RunSummary RunFrames(Engine& engine, const AppOptions& options, const std::atomic<bool>& stopSignal);

}  // namespace tr
