#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace tr {

/// Analytics events, screen names, user properties and crash-report lines. The operations are
/// static and may be called at any time from any thread: before the service is ready they are
/// queued (with their arguments already formatted) and replayed once it is.
class FirebaseAnalyticsManager : public Component {
public:
    /// What a text is, and so how long it may be (see Limit).
    enum class FormatType : int {
        EventName = 0,
        EventParameterName = 1,
        EventParameterValue = 2,
        UserPropertyName = 3,
        UserPropertyValue = 4,
    };

    /// The service's own event names, checked in this order by IsReserved.
    static constexpr std::array<const char*, 14> kReservedNames = {"app_clear_data",
                                                                   "app_uninstall",
                                                                   "app_update",
                                                                   "error",
                                                                   "first_open",
                                                                   "first_visit",
                                                                   "in_app_purchase",
                                                                   "notification_dismiss",
                                                                   "notification_foreground",
                                                                   "notification_open",
                                                                   "notification_receive",
                                                                   "os_update",
                                                                   "session_start",
                                                                   "user_engagement"};

    /// Longest text of a kind, characters: 40, 40, 100, 24, 36; 24 for any other value.
    static int Limit(FormatType type);
    /// Spaces become "_", ASCII letters lower case, and the text is cut to Limit(type) characters
    /// (whole UTF-8 characters). Nothing else changes.
    static std::string FixFormatting(std::string_view input, FormatType type);
    /// In a developer build context, true (with an error logged) when a reserved name occurs
    /// anywhere inside `name`; always false otherwise.
    static bool IsReserved(std::string_view name);

    /// An event with no parameters.
    static void LogEvent(std::string_view eventName);
    /// Event `eventCategory` with one parameter named `eventValue` holding the empty string.
    static void LogEvent(std::string_view eventCategory, std::string_view eventValue);
    /// Event `eventCategory` with one parameter `eventLabel` = `eventValue`.
    static void LogEvent(std::string_view eventCategory, std::string_view eventLabel,
                         std::string_view eventValue);
    static void LogEvent(std::string_view eventCategory, std::string_view eventLabel,
                         std::int32_t eventValue);
    /// The float is sent as a double.
    static void LogEvent(std::string_view eventCategory, std::string_view eventLabel, float eventValue);
    static void LogEvent(std::string_view eventCategory, std::string_view eventLabel,
                         std::int64_t eventValue);
    /// Sets the current screen name (no screen class).
    static void LogScreen(std::string_view screenName);
    /// A log line in the crash report (unformatted).
    static void LogError(std::string_view errorMessage);
    /// A non-fatal error in the crash report.
    static void LogException(const std::exception& error);
    /// An analytics user property and a crash-report key with the same name and value.
    static void SetUserProperty(std::string_view propertyName, std::string_view propertyValue);
    /// The analytics and crash-report user id (unformatted).
    static void SetUserId(std::string_view userId);
    static void SetAnalyticsEnabled(bool wantEnabled);
    static void SetCrashlyticsEnabled(bool wantEnabled);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnInitialised();
    EventToken initialisedToken_ = 0;
};

}  // namespace tr
