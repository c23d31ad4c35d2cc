#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tr {

/// Severity of a debug-log line, lowest first.
enum class LogSeverity : std::uint8_t { Log, Warning, Error, Assert, Exception };

const char* ToString(LogSeverity severity);
/// Parses "log", "warning", "error", "assert" or "exception" (any case); false when unknown.
bool ParseLogSeverity(std::string_view text, LogSeverity& outSeverity);

struct LogEntry {
    LogSeverity severity = LogSeverity::Log;
    std::string message;
    /// Symbolised call stack at the point of logging, one frame per line.
    std::string stackTrace;
    /// Frame number at the time of logging.
    std::int64_t frame = 0;
};

/// The engine's debug log. Every line goes to all listeners; standard error also gets the lines
/// at or above the print threshold. Main-thread use is expected, but logging from another
/// thread is safe.
class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void Write(LogSeverity severity, std::string_view message);
    static void Info(std::string_view message) { Write(LogSeverity::Log, message); }
    static void Warning(std::string_view message) { Write(LogSeverity::Warning, message); }
    static void Error(std::string_view message) { Write(LogSeverity::Error, message); }
    static void Exception(std::string_view message) { Write(LogSeverity::Exception, message); }

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> format, Args&&... args) {
        Info(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> format, Args&&... args) {
        Warning(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> format, Args&&... args) {
        Error(fmt::format(format, std::forward<Args>(args)...));
    }

    /// Adds a listener; returns a token for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);

    /// Lines below this severity are not printed to standard error (listeners get every line).
    static void SetPrintThreshold(LogSeverity severity);
    static LogSeverity PrintThreshold();
    /// Stack traces cost a few microseconds; they are captured for warnings and above only
    /// unless this is switched on.
    static void SetTraceEveryLine(bool on);

    /// Frame number stamped on new lines; set by the engine.
    static void SetFrame(std::int64_t frame);

    /// Captures the current call stack as text, skipping the innermost `skipFrames` frames.
    static std::string CaptureStackTrace(int skipFrames = 1);
};

}  // namespace tr
