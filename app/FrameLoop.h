#pragma once

#include <atomic>

#include "app/AppOptions.h"
#include "platform/scene/Engine.h"

namespace tr {

/// What a run did, for the summary line.
struct RunSummary {
    long long frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
};

/// Drives the engine frame by frame until the frame count is reached or a quit is asked for.
/// Headless frames use the fixed delta; with `realtime` they are paced to the wall clock.
RunSummary RunFrames(Engine& engine, const AppOptions& options, const std::atomic<bool>& stopSignal);

}  // namespace tr
