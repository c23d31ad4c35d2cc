#pragma once

#include <memory>
#include <string_view>

namespace tr {

/// Where the cross-promotion code sends its analytics: error reports, three-text events and
/// user properties. The analytics wrapper of the services layer implements it (LogError,
/// LogEvent(category, label, value), SetUserProperty) and installs itself with SetCurrent; until
/// then a LoggingIasReporter writes each call to the debug log.
class IasReporter {
public:
    virtual ~IasReporter() = default;

    virtual void LogError(std::string_view message) = 0;
    virtual void LogEvent(std::string_view category, std::string_view label, std::string_view value) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    /// The reporter in use (never null).
    static IasReporter& Current();
    /// Replaces it; null restores the logging one.
    static void SetCurrent(std::shared_ptr<IasReporter> reporter);
};

/// Writes "Analytics error: …", "Analytics event: …" and "Analytics user property: …" lines.
class LoggingIasReporter : public IasReporter {
public:
    void LogError(std::string_view message) override;
    void LogEvent(std::string_view category, std::string_view label, std::string_view value) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
};

}  // namespace tr
