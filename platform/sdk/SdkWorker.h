#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tr {

/// One background thread that runs tasks after a delay, in order of their due time (equal times in
/// the order posted). The desktop SDKs answer from it so that their callbacks really arrive off
/// the main thread. Tasks not yet run when the worker is destroyed are dropped.
///
/// Delays run on the wall clock, or on the stepped clock of a headless run: a clock that only the
/// frame loop moves (AdvanceSteppedClock), which then waits until every worker has run what fell
/// due. An answer then arrives in the same frame on every run, whatever the machine's speed, so a
/// headless run with a fixed frame delta stays reproducible while the answers still come from
/// another thread. A task posted during a frame (not by a worker task) waits for the next advance
/// even when it is due at once: run straight away, its answer would race the frame's own work.
class SdkWorker {
public:
    using Task = std::function<void()>;

    SdkWorker();
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    /// Runs `task` on the worker thread after `delaySeconds` (negative counts as 0).
    void Post(double delaySeconds, Task task);
    /// True when called from the worker thread.
    bool IsWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    /// Switches every worker between the wall clock (false, the default) and the stepped clock.
    /// Delays posted before the switch keep their place on both clocks.
    static void UseSteppedClock(bool stepped);
    static bool UsesSteppedClock();
    /// Moves the stepped clock forward to `seconds` (it never goes back) and returns once every
    /// worker has run each task due by then, including tasks those tasks posted. Does nothing on
    /// the wall clock. Not to be called from a worker task.
    static void AdvanceSteppedClock(double seconds);
    /// The stepped clock's time, seconds.
    static double SteppedNow();

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point due;
        /// Due time on the stepped clock, seconds.
        double steppedDue;
        /// On the stepped clock the task runs no earlier than this advance of the clock.
        std::uint64_t releasedAt;
        std::uint64_t order;
        Task task;
    };
    void Run();
    /// The entry to run next, or end() when none is due now (then `outWake` is when to look again
    /// on the wall clock). Caller holds mutex_.
    std::vector<Entry>::iterator NextDue(Clock::time_point& outWake);
    /// Waits until nothing due on the stepped clock is left or running.
    void WaitSteppedIdle();
    /// Makes the thread look at its tasks and the clock again.
    void Wake();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Entry> tasks_;
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace tr
