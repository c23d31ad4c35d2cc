/*
 * Shapes names, values and error texts, then hands each SDK call as a closure to
 * FirebaseManager::IsFirebaseInitialised, which may run it later. Closures therefore own copies of
 * their strings, since the string_view arguments may no longer be valid by then. Event names and
 * user properties are normalised by FixFormatting, whereas error texts and user ids are only cut
 * to a byte limit. The component itself waits for the initialised event, then sets the user id and
 * logs the app opening once.
 */
#include "services/FirebaseAnalyticsManager.h"

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "platform/sdk/SdkServices.h"
#include "services/FirebaseManager.h"

namespace tr {
namespace {

// note: error lines and exception texts are not cut by the naming rules; this only keeps one
// runaway message from filling the report.
constexpr std::size_t kMaxMessageBytes = 4096;

// Cuts without splitting a UTF-8 character. text[end] is the first byte dropped; while it is a
// continuation byte the cut moves back to the character's lead byte. For "aé", three bytes long, a
// limit of 2 lands inside the é, so the cut moves to 1 and "a" remains.
std::string CutBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

void SendEvent(const std::string& name, std::optional<AnalyticsParameter> parameter) {
    // The reserved-name test runs when the closure does, not when the event is logged; a match
    // drops the event.
    if (FirebaseAnalyticsManager::IsReserved(name)) return;
    auto sdk = SdkServices::Analytics();
    if (parameter) {
        sdk->LogEvent(name, *parameter);
    } else {
        sdk->LogEvent(name);
    }
}

// Shared by the numeric overloads, which widen their argument to a 64-bit integer or a double
// first. The number itself is passed on unformatted.
void LogNumeric(std::string_view category, std::string_view label, AnalyticsValue value) {
    using Type = FirebaseAnalyticsManager::FormatType;
    std::string name = FirebaseAnalyticsManager::FixFormatting(category, Type::EventName);
    AnalyticsParameter parameter{FirebaseAnalyticsManager::FixFormatting(label, Type::EventParameterName),
                                 std::move(value)};
    FirebaseManager::IsFirebaseInitialised(
        [name = std::move(name), parameter = std::move(parameter)] { SendEvent(name, parameter); });
}

}  // namespace

int FirebaseAnalyticsManager::Limit(FormatType type) {
    switch (type) {
        case FormatType::EventName:
        case FormatType::EventParameterName:
            return 40;
        case FormatType::EventParameterValue:
            return 100;
        case FormatType::UserPropertyName:
            return 24;
        case FormatType::UserPropertyValue:
            return 36;
    }
    // Reached only by a value outside the enum, which gets the smallest of the limits.
    return 24;
}

// Lower-cases ASCII letters, turns spaces into underscores and cuts to the limit for the type, so
// "Level Start" becomes "level_start". Other characters pass through unchanged.
std::string FirebaseAnalyticsManager::FixFormatting(std::string_view input, FormatType type) {
    const auto limit = static_cast<std::size_t>(Limit(type));
    std::string out;
    // A UTF-8 character takes at most four bytes, so this bounds the output size.
    out.reserve(std::min(input.size(), limit * 4));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Only bytes that begin a character are counted, so é counts once. Stopping at the next
        // beginning, not at the limit itself, lets the last character keep its continuation bytes.
        if (!continuation) {
            if (characters == limit) break;
            ++characters;
        }
        char c = input[i];
        if (c == ' ') {
            c = '_';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');  // note: culture-independent, ASCII letters only
        }
        out.push_back(c);
    }
    return out;
}

bool FirebaseAnalyticsManager::IsReserved(std::string_view name) {
    // Outside a developer context the names are not checked and the answer is false.
    if (!FirebaseManager::DeveloperContext()) return false;
    for (const char* reserved : kReservedNames) {
        // A reserved word counts anywhere in the name, not just at its start.
        if (name.find(reserved) != std::string_view::npos) {
            Log::Errorf("{} is reserved for internal use and cannot be used as an event name!", reserved);
            return true;
        }
    }
    return false;
}

void FirebaseAnalyticsManager::LogEvent(std::string_view eventName) {
    std::string name = FixFormatting(eventName, FormatType::EventName);
    FirebaseManager::IsFirebaseInitialised([name = std::move(name)] { SendEvent(name, std::nullopt); });
}

void FirebaseAnalyticsManager::LogEvent(std::string_view eventCategory, std::string_view eventValue) {
    std::string name = FixFormatting(eventCategory, FormatType::EventName);
    // The value text becomes the parameter's name, under the 40-character limit for names; the
    // parameter's own value stays empty.
    AnalyticsParameter parameter{FixFormatting(eventValue, FormatType::EventParameterName), std::string()};
    FirebaseManager::IsFirebaseInitialised(
        [name = std::move(name), parameter = std::move(parameter)] { SendEvent(name, parameter); });
}

void FirebaseAnalyticsManager::LogEvent(std::string_view eventCategory, std::string_view eventLabel,
                                        std::string_view eventValue) {
    std::string name = FixFormatting(eventCategory, FormatType::EventName);
    AnalyticsParameter parameter{FixFormatting(eventLabel, FormatType::EventParameterName),
                                 FixFormatting(eventValue, FormatType::EventParameterValue)};
    FirebaseManager::IsFirebaseInitialised(
        [name = std::move(name), parameter = std::move(parameter)] { SendEvent(name, parameter); });
}

void FirebaseAnalyticsManager::LogEvent(std::string_view eventCategory, std::string_view eventLabel,
                                        std::int32_t eventValue) {
    LogNumeric(eventCategory, eventLabel, static_cast<std::int64_t>(eventValue));
}

void FirebaseAnalyticsManager::LogEvent(std::string_view eventCategory, std::string_view eventLabel,
                                        float eventValue) {
    LogNumeric(eventCategory, eventLabel, static_cast<double>(eventValue));
}

void FirebaseAnalyticsManager::LogEvent(std::string_view eventCategory, std::string_view eventLabel,
                                        std::int64_t eventValue) {
    LogNumeric(eventCategory, eventLabel, eventValue);
}

void FirebaseAnalyticsManager::LogScreen(std::string_view screenName) {
    // Screen names follow the event-name rules but skip the reserved-name test.
    std::string name = FixFormatting(screenName, FormatType::EventName);
    FirebaseManager::IsFirebaseInitialised(
        [name = std::move(name)] { SdkServices::Analytics()->SetCurrentScreen(name); });
}

void FirebaseAnalyticsManager::LogError(std::string_view errorMessage) {
    // Case and spaces are kept so the message stays readable in the report.
    std::string message = CutBytes(errorMessage, kMaxMessageBytes);
    FirebaseManager::IsFirebaseInitialised(
        [message = std::move(message)] { SdkServices::Analytics()->CrashLog(message); });
}

void FirebaseAnalyticsManager::LogException(const std::exception& error) {
    // note: the text is taken now; the error object may be gone by the time the call is replayed.
    std::string description = CutBytes(error.what(), kMaxMessageBytes);
    FirebaseManager::IsFirebaseInitialised([description = std::move(description)] {
        SdkServices::Analytics()->CrashRecordException(description);
    });
}

void FirebaseAnalyticsManager::SetUserProperty(std::string_view propertyName,
                                               std::string_view propertyValue) {
    std::string name = FixFormatting(propertyName, FormatType::UserPropertyName);
    std::string value = FixFormatting(propertyValue, FormatType::UserPropertyValue);
    FirebaseManager::IsFirebaseInitialised([name = std::move(name), value = std::move(value)] {
        // A reserved name skips both the analytics property and the crash key, so the two stay in
        // step.
        if (IsReserved(name)) return;
        auto sdk = SdkServices::Analytics();
        sdk->SetUserProperty(name, value);
        sdk->CrashSetCustomKey(name, value);
    });
}

void FirebaseAnalyticsManager::SetUserId(std::string_view userId) {
    // The id is not normalised, because lower-casing would make ids that differ only in case
    // equal.
    std::string id = CutBytes(userId, kMaxMessageBytes);
    FirebaseManager::IsFirebaseInitialised([id = std::move(id)] {
        if (IsReserved(id)) return;
        auto sdk = SdkServices::Analytics();
        sdk->SetUserId(id);
        sdk->CrashSetUserId(id);
    });
}

void FirebaseAnalyticsManager::SetAnalyticsEnabled(bool wantEnabled) {
    FirebaseManager::IsFirebaseInitialised(
        [wantEnabled] { SdkServices::Analytics()->SetAnalyticsCollectionEnabled(wantEnabled); });
}

void FirebaseAnalyticsManager::SetCrashlyticsEnabled(bool wantEnabled) {
    FirebaseManager::IsFirebaseInitialised(
        [wantEnabled] { SdkServices::Analytics()->SetCrashCollectionEnabled(wantEnabled); });
}

void FirebaseAnalyticsManager::Awake() {
    // The callback captures this, so the token is kept for OnDestroy to remove it before the
    // component is gone.
    initialisedToken_ = FirebaseManager::OnFirebaseInitialised().Add([this] { OnInitialised(); });
}

void FirebaseAnalyticsManager::OnDestroy() {
    if (initialisedToken_) FirebaseManager::OnFirebaseInitialised().Remove(initialisedToken_);
    initialisedToken_ = 0;
}

void FirebaseAnalyticsManager::OnInitialised() {
    // Unsubscribing first makes this run once; clearing the token keeps OnDestroy from removing it
    // again.
    FirebaseManager::OnFirebaseInitialised().Remove(initialisedToken_);
    initialisedToken_ = 0;
    // The user id is submitted ahead of the app-open event. Without a manager instance only the
    // event is logged.
    if (FirebaseManager::instance) SetUserId(FirebaseManager::instance->persistantUserId);
    LogEvent(AnalyticsSdk::kEventAppOpen);
}

}  // namespace tr
