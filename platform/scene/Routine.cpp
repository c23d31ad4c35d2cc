/*
 * Runs coroutines cooperatively on the main thread, resuming each one when the wait it last
 * recorded comes due. Start runs a routine up to its first wait; the engine then calls the
 * fixed-step, frame and end-of-frame passes, which test the waits and resume the due routines.
 * While a routine runs, a thread-local pointer names its entry, so that awaited waits and nested
 * routines can register themselves there. Finished entries are released at once or, during a pass,
 * when the outermost walk ends.
 */
#include "platform/scene/Routine.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Component.h"

namespace tr {

struct RoutineScheduler::Entry {
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    Component* owner = nullptr;
    // Owns the whole chain: a nested routine belongs to a Routine object in its parent's frame, so
    // destroying the root frees the nested ones too.
    Routine::Handle root;
    // The innermost running routine is at the back; nested routines push themselves here.
    std::vector<std::coroutine_handle<>> stack;
    RoutineWait wait;
    bool running = false;
    // A request only: a running routine keeps going until it next suspends, and is finished then.
    bool stopped = false;
    bool finished = false;
};

namespace {

// The routine being resumed now; routines only run on the main thread.
thread_local RoutineScheduler::Entry* gCurrent = nullptr;

}  // namespace

// --- Routine -----------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) {
    TR_ASSERT(gCurrent != nullptr, "a routine can only be awaited from a started routine");
    handle_.promise().continuation = parent;
    // When A awaits B the stack becomes A, B, so the next resume goes straight to B, the one that
    // is waiting. Returning the handle starts B at once, without a trip through the scheduler.
    gCurrent->stack.push_back(handle_);
    return handle_;
}

void Routine::await_resume() const {
    // Passes a nested routine's exception to the parent at the point of its await, where the
    // parent may catch it.
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    auto continuation = finished.promise().continuation;
    // A root has no continuation, so control goes back to the resume call in the scheduler; a
    // nested routine is popped and its parent continues within the same resume.
    if (!continuation) return std::noop_coroutine();
    if (gCurrent && !gCurrent->stack.empty()) gCurrent->stack.pop_back();
    return continuation;
}

void detail::SetCurrentWait(RoutineWait wait) {
    RoutineScheduler::Entry* entry = gCurrent;
    TR_ASSERT(entry != nullptr, "a wait was awaited outside a started routine");
    if (!entry) return;
    wait.startFrame = Time::FrameCount();
    switch (wait.kind) {
        case RoutineWait::Kind::Frames:
            // The wait arrives with a relative amount and is stored as an absolute one: 3 frames
            // requested in frame 10 become target 13. The two seconds cases do the same on their
            // own clocks.
            wait.targetFrame += wait.startFrame;
            break;
        case RoutineWait::Kind::GameSeconds:
            wait.targetTime += Time::GameTimePrecise();
            break;
        case RoutineWait::Kind::RealSeconds:
            wait.targetTime += Time::RealtimePrecise();
            break;
        case RoutineWait::Kind::FixedStep:
            // Remembers the current pass number, so a wait made during pass 5 is not due until
            // pass 6.
            wait.startPass = entry->scheduler->fixedPass_;
            break;
        case RoutineWait::Kind::EndOfFrame:
            wait.startPass = entry->scheduler->endPass_;
            break;
        default:
            break;
    }
    entry->wait = std::move(wait);
}

// --- scheduler ---------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    // Owners are not touched here, because the engine destroys its scene, and the components in
    // it, before this scheduler.
    for (auto& entry : entries_) {
        if (entry->root) entry->root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    // Entries are held by pointer so that references to them stay valid when a running routine
    // starts others and the list grows.
    auto entry = std::make_unique<Entry>();
    entry->scheduler = this;
    entry->id = nextId_++;
    entry->owner = owner;
    entry->root = root;
    entry->stack.push_back(root);
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    // Counted before the first run, since a routine that ends in that run is already subtracted by
    // Finish.
    if (owner) ++owner->routineCount_;
    Resume(ref);
    return ref.finished ? RoutineHandle{} : RoutineHandle{ref.id};
}

void RoutineScheduler::Resume(Entry& entry) {
    // A routine may start another, which nests this call; restoring the previous entry lets the
    // outer routine record its next wait on its own entry.
    Entry* previous = gCurrent;
    gCurrent = &entry;
    entry.running = true;
    entry.stack.back().resume();
    entry.running = false;
    gCurrent = previous;

    if (entry.root.done()) {
        // Only an exception that leaves the root gets here; it is logged and ends this routine,
        // while the others carry on.
        if (auto error = entry.root.promise().exception) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& caught) {
                what = caught.what();
            } catch (...) {
            }
            std::string owner = entry.owner ? entry.owner->TypeName() : std::string("engine");
            Log::Exception(fmt::format("routine of {} threw: {}", owner, what));
        }
    }
    if (entry.root.done() || entry.stopped) Finish(entry);
}

void RoutineScheduler::Finish(Entry& entry) {
    // The owner's count drops once per routine, even if Finish is reached again.
    if (!entry.finished) {
        entry.finished = true;
        if (entry.owner) --entry.owner->routineCount_;
        entry.owner = nullptr;
    }
    // why: a routine that stops itself is still on the call stack; it is destroyed once it waits.
    if (!entry.running && entry.root) {
        entry.root.destroy();
        entry.root = {};
    }
    needsCompact_ = true;
    // During a walk the entry stays in the list, because removing it would shift the indices or
    // iterators in use.
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& entry : entries_) {
        if (entry->id == handle.id && !entry->finished) {
            entry->stopped = true;
            // Finish may compact the list being walked, hence the return straight after it.
            if (!entry->running) Finish(*entry);
            return;
        }
    }
}

void RoutineScheduler::StopAll(Component* owner) {
    // The count spares components without routines a scan of the whole list.
    if (!owner || owner->routineCount_ == 0) return;
    ++passDepth_;  // keep the list still while we walk it
    for (auto& entry : entries_) {
        if (entry->owner == owner && !entry->finished) {
            entry->stopped = true;
            if (!entry->running) Finish(*entry);
        }
    }
    --passDepth_;
    if (passDepth_ == 0 && needsCompact_) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
        // A routine that was told to stop but is still executing already reads as not running
        // here, though Count still includes it.
        return entry->id == handle.id && !entry->finished && !entry->stopped;
    });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->finished; }));
}

bool RoutineScheduler::IsDue(const Entry& entry, Pass pass) const {
    const RoutineWait& wait = entry.wait;
    using Kind = RoutineWait::Kind;
    switch (pass) {
        case Pass::Fixed:
            return wait.kind == Kind::FixedStep && wait.startPass < fixedPass_;
        case Pass::EndOfFrame:
            return wait.kind == Kind::EndOfFrame && wait.startPass < endPass_;
        case Pass::Frame:
            break;
    }
    std::int64_t frame = Time::FrameCount();
    // Even a wait of zero seconds or a condition that already holds lasts until a later frame, so
    // a loop around such a wait runs once per frame.
    if (frame <= wait.startFrame) return false;
    switch (wait.kind) {
        case Kind::Frame:
            return true;
        case Kind::Frames:
            return frame >= wait.targetFrame;
        case Kind::GameSeconds:
            return Time::GameTimePrecise() >= wait.targetTime;
        case Kind::RealSeconds:
            return Time::RealtimePrecise() >= wait.targetTime;
        case Kind::Until:
            // A missing condition counts as met.
            return !wait.predicate || wait.predicate();
        default:
            return false;
    }
}

void RoutineScheduler::ResumePass(Pass pass) {
    // Holds off compaction, so indices stay valid while resumed routines start or stop others.
    ++passDepth_;
    // note: routines started during this pass were already run to their first wait; the walk
    // covers only those that existed when it began.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished || entry.stopped || entry.running) continue;
        bool due = false;
        try {
            due = IsDue(entry, pass);
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("routine wait condition threw: {}", error.what()));
            // A routine whose condition throws is ended, since the same condition would otherwise
            // be tested again every frame.
            entry.stopped = true;
            Finish(entry);
            continue;
        }
        if (due) Resume(entry);
    }
    --passDepth_;
    if (passDepth_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::ResumeFixedStep() {
    // Raised before the walk so that waits recorded since the last pass, which hold the old
    // number, become due in this one.
    ++fixedPass_;
    ResumePass(Pass::Fixed);
}

void RoutineScheduler::ResumeFrame() { ResumePass(Pass::Frame); }

void RoutineScheduler::ResumeEndOfFrame() {
    ++endPass_;
    ResumePass(Pass::EndOfFrame);
}

void RoutineScheduler::Compact() {
    needsCompact_ = false;
    for (auto& entry : entries_) {
        if (entry->finished && entry->root && !entry->running) {
            entry->root.destroy();
            entry->root = {};
        }
    }
    // Erasing keeps the remaining entries in order, so routines go on being resumed in the order
    // they were started.
    std::erase_if(entries_, [](const auto& entry) { return entry->finished && !entry->root; });
}

}  // namespace tr
