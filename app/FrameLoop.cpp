/*
 * Ticks the engine frame by frame and measures it. Each pass settles the delta, moves the SDK
 * clock by it, ticks, times the tick and, in a paced run, sleeps; the totals are worked out after
 * the loop.
 */
#include "app/FrameLoop.h"

#include <algorithm>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/SdkWorker.h"

namespace tr {

RunSummary RunFrames(Engine& engine, const AppOptions& options, const std::atomic<bool>& stopSignal,
                     std::chrono::steady_clock::time_point launched, FrameDeltaHook* deltas) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double gameTimeAtStart = Time::GameTimePrecise();
    const auto step = std::chrono::duration<double>(options.frameDelta);
    RunSummary summary;
    FrameTimeStats frameTimes;
    auto last = start;
    float delta = options.frameDelta;
    double steppedClock = SdkWorker::SteppedNow();
    while ((options.frames == 0 || summary.frames < options.frames) && !engine.QuitRequested() &&
           !stopSignal) {
        const auto frameStart = Clock::now();
        // The hook's answer stays in `delta`, so without measuredDelta it is also what the next
        // frame proposes.
        if (deltas) delta = deltas->Delta(summary.frames, delta);
        // The answers that fall due within this frame are handed over before it drains its queue.
        steppedClock += delta;
        SdkWorker::AdvanceSteppedClock(steppedClock);
        engine.Tick(delta);
        const auto now = Clock::now();
        summary.frameMs.push_back(
            static_cast<float>(std::chrono::duration<double, std::milli>(now - frameStart).count()));
        if (summary.frames == 0) {
            summary.firstFrameMs = std::chrono::duration<double, std::milli>(now - launched).count();
            Log::Infof("First frame finished {:.0f} ms after launch", summary.firstFrameMs);
        }
        frameTimes.Add(std::chrono::duration<double, std::milli>(now - frameStart).count());
        // Measured from the end of the previous frame, so time spent between ticks counts too; a 3
        // s stall becomes a delta of 1 s.
        if (options.measuredDelta) {
            // note: the first frame and stalls (a dragged window) are kept to sane values.
            delta = std::clamp(static_cast<float>(std::chrono::duration<double>(now - last).count()), 1e-4f,
                               1.0f);
            last = now;
        }
        ++summary.frames;
        if (options.realtime) {
            // Deadlines count from `start`, not from the last wake-up, so one late frame does not
            // delay the rest: at 1/60 s, frame 60 is due 1 s after the start.
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(step * summary.frames));
        }
    }
    summary.simulatedSeconds = Time::GameTimePrecise() - gameTimeAtStart;
    summary.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Contains the pacing sleeps, which frameMs leaves out.
    summary.averageFrameMs = summary.frames > 0 ? summary.wallSeconds * 1000.0 / summary.frames : 0.0;
    summary.frameTimes = frameTimes.Summarise();
    return summary;
}

}  // namespace tr
