/*
 * Forwards each report unchanged to the static functions of FirebaseAnalyticsManager and keeps no
 * state, so code that holds an IasReporter does not depend on the analytics wrapper.
 */
#include "crosspromo/ServicesIasReporter.h"

#include "services/FirebaseAnalyticsManager.h"

namespace tr {

void ServicesIasReporter::LogError(std::string_view message) { FirebaseAnalyticsManager::LogError(message); }

void ServicesIasReporter::LogEvent(std::string_view category, std::string_view label,
                                   std::string_view value) {
    FirebaseAnalyticsManager::LogEvent(category, label, value);
}

void ServicesIasReporter::SetUserProperty(std::string_view name, std::string_view value) {
    FirebaseAnalyticsManager::SetUserProperty(name, value);
}

}  // namespace tr
