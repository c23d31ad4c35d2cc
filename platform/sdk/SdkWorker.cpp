#include "platform/sdk/SdkWorker.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/core/Log.h"

namespace tr {
namespace {

/// The clock choice and the workers that exist, shared by every worker of the process.
// note: process-wide on purpose: the SDKs (and their workers) outlive engines; the headless run
// picks the clock once at start-up and tests put it back through the shared-state reset.
struct Workers {
    std::mutex mutex;
    std::vector<SdkWorker*> all;
    std::atomic<bool> stepped{false};
    std::atomic<double> steppedNow{0.0};
    /// Counts the advances of the stepped clock. A task posted from outside the workers waits for
    /// the next advance even when it is due already: run at once, its answer would reach the main
    /// thread in this frame or the next as the threads happen to race.
    std::atomic<std::uint64_t> advances{0};
};

/// True on a worker's thread: tasks posted from there (follow-ups, during an advance) may run
/// within the same advance.
thread_local bool tOnWorker = false;

Workers& Shared() {
    static Workers workers;
    return workers;
}

}  // namespace

SdkWorker::SdkWorker() {
    {
        std::lock_guard lock(Shared().mutex);
        Shared().all.push_back(this);
    }
    thread_ = std::thread([this] { Run(); });
}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(Shared().mutex);
        std::erase(Shared().all, this);
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    // note: tasks only capture their owner by plain pointer, so the owner is never destroyed from
    // inside a task and this join never waits on itself.
    thread_.join();
}

void SdkWorker::Post(double delaySeconds, Task task) {
    if (!task) return;
    const double seconds = delaySeconds > 0.0 ? delaySeconds : 0.0;
    const auto delay = std::chrono::duration<double>(seconds);
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t released = Shared().advances.load() + (tOnWorker ? 0 : 1);
        tasks_.push_back(Entry{Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
                               Shared().steppedNow.load() + seconds, released, nextOrder_++,
                               std::move(task)});
    }
    wake_.notify_all();
}

void SdkWorker::UseSteppedClock(bool stepped) {
    Shared().stepped = stepped;
    std::lock_guard lock(Shared().mutex);
    for (SdkWorker* worker : Shared().all)
        worker->Wake();
}

void SdkWorker::Wake() {
    // note: taken under the worker's lock, so a worker between its look at the clock and its wait
    // cannot miss the change.
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

bool SdkWorker::UsesSteppedClock() { return Shared().stepped; }

double SdkWorker::SteppedNow() { return Shared().steppedNow; }

void SdkWorker::AdvanceSteppedClock(double seconds) {
    Workers& shared = Shared();
    if (!shared.stepped) return;
    if (seconds > shared.steppedNow) shared.steppedNow = seconds;
    std::lock_guard lock(shared.mutex);
    ++shared.advances;
    for (SdkWorker* worker : shared.all)
        worker->Wake();
    // why: a task may post a follow-up due at once, even to another worker; passes repeat until
    // one pass finds every worker idle.
    bool settled = false;
    while (!settled) {
        settled = true;
        for (SdkWorker* worker : shared.all) {
            std::unique_lock workerLock(worker->mutex_);
            Clock::time_point unused;
            if (worker->running_ || worker->NextDue(unused) != worker->tasks_.end()) {
                settled = false;
                workerLock.unlock();
                worker->WaitSteppedIdle();
            }
        }
    }
}

void SdkWorker::WaitSteppedIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] {
        Clock::time_point unused;
        return stopping_ || (!running_ && NextDue(unused) == tasks_.end());
    });
}

std::vector<SdkWorker::Entry>::iterator SdkWorker::NextDue(Clock::time_point& outWake) {
    outWake = Clock::time_point::max();
    if (tasks_.empty()) return tasks_.end();
    if (Shared().stepped) {
        // Due by the clock and released by an advance; the earliest first, equal times in order.
        const double now = Shared().steppedNow;
        const std::uint64_t advances = Shared().advances;
        auto next = tasks_.end();
        for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
            if (it->steppedDue > now || it->releasedAt > advances) continue;
            if (next == tasks_.end() || it->steppedDue < next->steppedDue ||
                (it->steppedDue == next->steppedDue && it->order < next->order))
                next = it;
        }
        return next;
    }
    auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next->due > Clock::now()) {
        outWake = next->due;
        return tasks_.end();
    }
    return next;
}

void SdkWorker::Run() {
    tOnWorker = true;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        Clock::time_point wake;
        auto next = NextDue(wake);
        if (next == tasks_.end()) {
            idle_.notify_all();
            if (wake == Clock::time_point::max()) {
                wake_.wait(lock);
            } else {
                wake_.wait_until(lock, wake);
            }
            continue;
        }
        Task task = std::move(next->task);
        tasks_.erase(next);
        running_ = true;
        lock.unlock();
        try {
            task();
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("SDK worker task threw: {}", error.what()));
        } catch (...) {
            Log::Exception("SDK worker task threw an unknown exception");
        }
        lock.lock();
        running_ = false;
    }
    idle_.notify_all();
}

}  // namespace tr
