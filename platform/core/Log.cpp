/*
 * Sends log lines to standard error and to registered listeners through one process-wide state.
 * Write fills in the entry, stack trace included, before it takes the lock, then prints and calls
 * the listeners while holding it. The threshold, trace switch and frame number are atomics, so
 * they can be set without waiting for a listener to finish.
 */
#include "platform/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Text.h"

namespace tr {
namespace {

struct LogState {
    // Recursive because Write holds it while listeners run: a listener that logs, or adds or
    // removes listeners, locks it again on the same thread, which would deadlock a plain mutex.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextToken = 1;
    std::atomic<LogSeverity> printThreshold{LogSeverity::Log};
    std::atomic<bool> traceEveryLine{false};
    std::atomic<std::int64_t> frame{0};
};

LogState& State() {
    static LogState* state = new LogState();  // why: outlives static destructors that still log
    return *state;
}

// Turns "binary(_ZN2tr3FooEv+0x12) [0x...]" into "tr::Foo()".
std::string Demangle(const char* symbol) {
    std::string text(symbol);
    auto open = text.find('(');
    auto plus = text.find('+', open == std::string::npos ? 0 : open);
    // A frame without a symbol name, such as "binary(+0x12)", has the plus right after the
    // parenthesis and is returned as it came.
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return text;
    std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled) return text;
    return demangled.get();
}

}  // namespace

const char* ToString(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Log:
            return "log";
        case LogSeverity::Warning:
            return "warning";
        case LogSeverity::Error:
            return "error";
        case LogSeverity::Assert:
            return "assert";
        case LogSeverity::Exception:
            return "exception";
    }
    return "log";
}

bool ParseLogSeverity(std::string_view text, LogSeverity& outSeverity) {
    const std::string lower = Lower(text);
    for (auto severity : {LogSeverity::Log, LogSeverity::Warning, LogSeverity::Error, LogSeverity::Assert,
                          LogSeverity::Exception}) {
        // Matching against ToString keeps the accepted spellings equal to the printed ones. An
        // unknown word leaves outSeverity untouched.
        if (lower == ToString(severity)) {
            outSeverity = severity;
            return true;
        }
    }
    return false;
}

std::string Log::CaptureStackTrace(int skipFrames) {
    void* frames[48];
    int count = backtrace(frames, 48);
    // backtrace_symbols returns one malloc block that holds both the pointers and the strings, so
    // only the array is freed, not its elements.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string trace;
    if (!symbols) return trace;
    for (int i = std::max(skipFrames, 0); i < count; ++i) {
        trace += Demangle(symbols.get()[i]);
        trace += '\n';
    }
    return trace;
}

void Log::Write(LogSeverity severity, std::string_view message) {
    LogState& state = State();
    LogEntry entry;
    entry.severity = severity;
    entry.message = std::string(message);
    entry.frame = state.frame.load();
    // Skipping 2 frames leaves out CaptureStackTrace and Write themselves.
    if (severity >= LogSeverity::Warning || state.traceEveryLine) entry.stackTrace = CaptureStackTrace(2);

    std::lock_guard lock(state.mutex);
    if (severity >= state.printThreshold.load()) {
        // The precision argument is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(severity), static_cast<int>(message.size()),
                     message.data());
    }
    // note: a copy so that a listener may add or remove listeners while it runs.
    auto listeners = state.listeners;
    // A listener removed by an earlier one during this loop still receives this line, since the
    // copy is walked. Other threads that log wait until the loop ends.
    for (auto& [token, listener] : listeners)
        listener(entry);
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    int token = state.nextToken++;
    state.listeners.emplace_back(token, std::move(listener));
    return token;
}

void Log::RemoveListener(int token) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.listeners, [token](const auto& entry) { return entry.first == token; });
}

void Log::SetPrintThreshold(LogSeverity severity) { State().printThreshold = severity; }
LogSeverity Log::PrintThreshold() { return State().printThreshold; }
void Log::SetTraceEveryLine(bool on) { State().traceEveryLine = on; }
void Log::SetFrame(std::int64_t frame) { State().frame = frame; }

}  // namespace tr
