#include "platform/sdk/SdkWorker.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace tr {

SdkWorker::SdkWorker() : thread_([this] { Run(); }) {}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // note: tasks only capture their owner by plain pointer, so the owner is never destroyed from
    // inside a task and this join never waits on itself.
    thread_.join();
}

void SdkWorker::Post(double delaySeconds, Task task) {
    if (!task) return;
    const auto delay = std::chrono::duration<double>(delaySeconds > 0.0 ? delaySeconds : 0.0);
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(Entry{Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
                               nextOrder_++, std::move(task)});
    }
    wake_.notify_all();
}

void SdkWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (const Clock::time_point due = next->due; due > Clock::now()) {
            // why: a copy, since the list may grow (and move) while the lock is released
            wake_.wait_until(lock, due);
            continue;
        }
        Task task = std::move(next->task);
        tasks_.erase(next);
        lock.unlock();
        try {
            task();
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("SDK worker task threw: {}", error.what()));
        } catch (...) {
            Log::Exception("SDK worker task threw an unknown exception");
        }
        lock.lock();
    }
}

}  // namespace tr
