#pragma once

#include "crosspromo/IasReporter.h"

namespace tr {

/// Sends the cross-promotion reports through the game's analytics wrapper
/// (FirebaseAnalyticsManager): errors, three-text events and user properties.
class ServicesIasReporter : public IasReporter {
public:
    void LogError(std::string_view message) override;
    void LogEvent(std::string_view category, std::string_view label, std::string_view value) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
};

}  // namespace tr
