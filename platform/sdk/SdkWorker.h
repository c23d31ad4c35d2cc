#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tr {

/// One background thread that runs tasks after a delay, in order of their due time (equal times in
/// the order posted). The desktop SDKs answer from it so that their callbacks really arrive off
/// the main thread. Tasks not yet run when the worker is destroyed are dropped.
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

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point due;
        std::uint64_t order;
        Task task;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Entry> tasks_;
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tr
