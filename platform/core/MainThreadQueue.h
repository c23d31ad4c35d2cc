#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tr {

/// Work handed to the main thread by SDK, network and other worker threads. `Post` may be called
/// from any thread; the engine drains the queue at the start of the next frame, running the actions
/// in the order they were posted.
class MainThreadQueue {
public:
    using Action = std::function<void()>;

    static void Post(Action action);
    /// Runs every action posted before this call; actions posted while draining wait for the next
    /// frame. Exceptions from an action are logged and the rest still run. Returns the count run.
    static int Drain();
    /// Number of actions waiting.
    static std::size_t Pending();
    /// Drops every waiting action (engine shutdown, fresh test world).
    static void Clear();

    /// Marks the calling thread as the main thread (the engine does this at start-up).
    static void BindMainThread();
    static bool IsMainThread();
};

}  // namespace tr
