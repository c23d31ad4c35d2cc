#include "app/FrameLoop.h"

#include <chrono>
#include <thread>

#include "platform/core/Time.h"

namespace tr {

RunSummary RunFrames(Engine& engine, const AppOptions& options, const std::atomic<bool>& stopSignal) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double gameTimeAtStart = Time::GameTimePrecise();
    const auto step = std::chrono::duration<double>(options.frameDelta);
    RunSummary summary;
    while ((options.frames == 0 || summary.frames < options.frames) && !engine.QuitRequested() &&
           !stopSignal) {
        engine.Tick(options.frameDelta);
        ++summary.frames;
        if (options.realtime) {
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(step * summary.frames));
        }
    }
    summary.simulatedSeconds = Time::GameTimePrecise() - gameTimeAtStart;
    summary.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return summary;
}

}  // namespace tr
