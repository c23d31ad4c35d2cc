#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tr {

class Component;

/// A timed routine: a C++20 coroutine owned by a component, started with
/// `Component::StartRoutine`. Its body runs at once up to the first wait. A routine may also
/// `co_await` another routine, which then runs to its end before the caller goes on.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::exception_ptr exception;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    // Awaiting a routine from inside another one runs it as a nested step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
    void await_resume() const;

    /// Hands the coroutine to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// Identifies a started routine for `StopRoutine`. Zero means none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : std::uint8_t { Frame, Frames, EndOfFrame, GameSeconds, RealSeconds, FixedStep, Until };
    Kind kind = Kind::Frame;
    std::int64_t startFrame = 0;
    std::int64_t targetFrame = 0;
    std::uint64_t startPass = 0;
    double targetTime = 0.0;
    std::function<bool()> predicate;
};

namespace detail {
/// Records the wait of the routine that is running now.
void SetCurrentWait(RoutineWait wait);
}  // namespace detail

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) { SetCurrentWait(std::move(wait)); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame, after the per-frame updates.
inline auto WaitFrame() { return detail::WaitAwaiter{RoutineWait{RoutineWait::Kind::Frame}}; }

/// Resumes `frames` frames later (at least one), after that frame's per-frame updates.
inline auto WaitFrames(int frames) {
    RoutineWait wait{RoutineWait::Kind::Frames};
    wait.targetFrame = frames < 1 ? 1 : frames;
    return detail::WaitAwaiter{std::move(wait)};
}

/// Resumes after this frame's late updates and rendering (the next frame's when already there).
inline auto WaitEndOfFrame() { return detail::WaitAwaiter{RoutineWait{RoutineWait::Kind::EndOfFrame}}; }

/// Resumes after `seconds` of game time; stands still while the time scale is 0.
inline auto WaitSeconds(float seconds) {
    RoutineWait wait{RoutineWait::Kind::GameSeconds};
    wait.targetTime = seconds;
    return detail::WaitAwaiter{std::move(wait)};
}

/// Resumes after `seconds` of real time, paused or not.
inline auto WaitRealSeconds(float seconds) {
    RoutineWait wait{RoutineWait::Kind::RealSeconds};
    wait.targetTime = seconds;
    return detail::WaitAwaiter{std::move(wait)};
}

/// Resumes in the next fixed step, after FixedUpdate and before the physics step.
inline auto WaitFixedStep() { return detail::WaitAwaiter{RoutineWait{RoutineWait::Kind::FixedStep}}; }

/// Resumes in the first frame whose per-frame pass finds `predicate` true; no wait at all when it
/// already holds.
/// note: g++ 12 destroys the captures of a lambda written inside a `co_await` expression twice.
/// Capture only by reference there, or name the predicate first:
/// `auto done = [request] { return request->Done(); }; co_await WaitUntil(done);`
inline auto WaitUntil(std::function<bool()> predicate) {
    RoutineWait wait{RoutineWait::Kind::Until};
    bool ready = predicate && predicate();
    wait.predicate = std::move(predicate);
    return detail::WaitAwaiter{std::move(wait), ready};
}

/// Runs every routine of the engine at its point in the frame.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine and runs it up to its first wait. `owner` may be null for engine routines.
    RoutineHandle Start(Component* owner, Routine routine);
    /// Stops a routine; a routine may stop itself, and then ends at its next wait.
    void Stop(RoutineHandle handle);
    void StopAll(Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    struct Entry;

private:
    enum class Pass : std::uint8_t { Fixed, Frame, EndOfFrame };
    friend void detail::SetCurrentWait(RoutineWait wait);
    friend struct Routine::FinalAwaiter;
    friend class Routine;

    void Resume(Entry& entry);
    void ResumePass(Pass pass);
    bool IsDue(const Entry& entry, Pass pass) const;
    void Finish(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t fixedPass_ = 0;
    std::uint64_t endPass_ = 0;
    int passDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace tr
