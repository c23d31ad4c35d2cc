#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace tr {

/// Outcome of the analytics SDK's start-up dependency check.
enum class DependencyStatus : std::uint8_t {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

/// How an asynchronous SDK task (a topic subscription) ended.
enum class SdkTaskResult : std::uint8_t { Succeeded, Failed, Cancelled };

/// Verbosity of the SDK's own log lines.
enum class SdkLogLevel : std::uint8_t { Verbose, Debug, Info, Warning, Error, Assert };
const char* ToString(SdkLogLevel level);

/// The value of an event's single parameter: text, a whole number or a real number.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

/// One named event parameter.
struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

/// A push message as the game sees it.
struct PushMessage {
    std::string sender;
};

/// The cloud analytics, crash-report and push-messaging SDK.
///
/// Every call is safe from any thread. Completion callbacks (dependency check, subscriptions,
/// token and message notices) arrive on the SDK's own threads: whatever they touch on the game's
/// side must be handed to the main thread (MainThreadQueue).
class AnalyticsSdk {
public:
    using DependencyCallback = std::function<void(DependencyStatus)>;
    /// `error` is empty unless the result is Failed.
    using TaskCallback = std::function<void(SdkTaskResult result, const std::string& error)>;
    using TokenCallback = std::function<void(const std::string& token)>;
    using MessageCallback = std::function<void(const PushMessage& message)>;

    /// The SDK's standard event for an app launch.
    static constexpr const char* kEventAppOpen = "app_open";

    virtual ~AnalyticsSdk() = default;

    /// Starts the dependency check and repair; `done` is called once, on an SDK thread (or never,
    /// when the check does not finish).
    virtual void CheckAndFixDependenciesAsync(DependencyCallback done) = 0;
    virtual void SetLogLevel(SdkLogLevel level) = 0;

    // --- analytics ---
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, const AnalyticsParameter& parameter) = 0;
    /// Sets the current screen name (no screen class).
    virtual void SetCurrentScreen(std::string_view screenName) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;

    // --- crash reports ---
    /// A log line kept with the next crash report.
    virtual void CrashLog(std::string_view message) = 0;
    /// A non-fatal error with its description.
    virtual void CrashRecordException(std::string_view description) = 0;
    virtual void CrashSetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void CrashSetUserId(std::string_view userId) = 0;
    virtual void SetCrashCollectionEnabled(bool enabled) = 0;

    // --- messaging ---
    /// Handlers for the push token and incoming messages; an empty function removes them.
    virtual void SetTokenReceivedHandler(TokenCallback handler) = 0;
    virtual void SetMessageReceivedHandler(MessageCallback handler) = 0;
    /// Subscribes the device to a topic; `done` runs once on an SDK thread.
    virtual void Subscribe(std::string_view topic, TaskCallback done) = 0;
    virtual void Unsubscribe(std::string_view topic, TaskCallback done) = 0;
};

}  // namespace tr
