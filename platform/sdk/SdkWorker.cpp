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
};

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
        tasks_.push_back(Entry{Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
                               Shared().steppedNow.load() + seconds, nextOrder_++, std::move(task)});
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
    const bool stepped = Shared().stepped;
    auto next = std::min_element(tasks_.begin(), tasks_.end(), [stepped](const Entry& a, const Entry& b) {
        if (stepped && a.steppedDue != b.steppedDue) return a.steppedDue < b.steppedDue;
        if (!stepped && a.due != b.due) return a.due < b.due;
        return a.order < b.order;
    });
    if (stepped) return next->steppedDue <= Shared().steppedNow ? next : tasks_.end();
    if (next->due > Clock::now()) {
        outWake = next->due;
        return tasks_.end();
    }
    return next;
}

void SdkWorker::Run() {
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
