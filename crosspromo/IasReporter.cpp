/*
 * Holds the one reporter that callers reach through Current, starting with a fallback that turns
 * each report into an info-level log line.
 */
#include "crosspromo/IasReporter.h"

#include "platform/core/Log.h"

namespace tr {

namespace {
std::shared_ptr<IasReporter>& Slot() {
    static std::shared_ptr<IasReporter> current = std::make_shared<LoggingIasReporter>();
    return current;
}
}  // namespace

IasReporter& IasReporter::Current() { return *Slot(); }

void IasReporter::SetCurrent(std::shared_ptr<IasReporter> reporter) {
    // The slot gives up its share of the old reporter here, so a reference obtained earlier from
    // Current may no longer be valid; fetch it again for each use.
    Slot() = reporter ? std::move(reporter) : std::make_shared<LoggingIasReporter>();
}

void LoggingIasReporter::LogError(std::string_view message) { Log::Infof("Analytics error: {}", message); }

void LoggingIasReporter::LogEvent(std::string_view category, std::string_view label, std::string_view value) {
    Log::Infof("Analytics event: {} | {} | {}", category, label, value);
}

void LoggingIasReporter::SetUserProperty(std::string_view name, std::string_view value) {
    Log::Infof("Analytics user property: {} = {}", name, value);
}

}  // namespace tr
