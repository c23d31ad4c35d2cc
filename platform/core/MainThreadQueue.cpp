/*
 * Keeps posted actions in a mutex-guarded vector until Drain takes the whole batch and runs it
 * outside the lock. The same shared state records which thread counts as the main one.
 */
#include "platform/core/MainThreadQueue.h"

#include <exception>

#include "platform/core/Log.h"

namespace tr {
namespace {

struct QueueState {
    std::mutex mutex;
    std::vector<MainThreadQueue::Action> actions;
    // Until BindMainThread is called, this is whichever thread first touched the queue.
    std::thread::id mainThread = std::this_thread::get_id();
};

QueueState& State() {
    static QueueState* state = new QueueState();  // why: worker threads may post during shutdown
    return *state;
}

}  // namespace

void MainThreadQueue::Post(Action action) {
    // Calling an empty std::function throws, so empty actions are dropped here instead of failing
    // later in Drain.
    if (!action) return;
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    state.actions.push_back(std::move(action));
}

int MainThreadQueue::Drain() {
    QueueState& state = State();
    std::vector<Action> batch;
    {
        std::lock_guard lock(state.mutex);
        // The swap empties the shared list, so later posts form the next batch. Running the
        // actions unlocked lets them call Post without deadlocking on this non-recursive mutex.
        batch.swap(state.actions);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("main-thread action threw: {}", error.what()));
        } catch (...) {
            Log::Exception("main-thread action threw an unknown exception");
        }
    }
    return static_cast<int>(batch.size());
}

std::size_t MainThreadQueue::Pending() {
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    return state.actions.size();
}

void MainThreadQueue::Clear() {
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    // A batch already taken by a running Drain is not affected.
    state.actions.clear();
}

void MainThreadQueue::BindMainThread() {
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    state.mainThread = std::this_thread::get_id();
}

bool MainThreadQueue::IsMainThread() {
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    return state.mainThread == std::this_thread::get_id();
}

}  // namespace tr
