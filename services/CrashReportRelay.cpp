#include "services/CrashReportRelay.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "services/FirebaseAnalyticsManager.h"

namespace tr {

void CrashReportRelay::OnEnable() {
    if (token_ >= 0) return;
    // note: runs on whichever thread logged; the analytics wrapper takes calls from any thread.
    token_ = Log::AddListener([](const LogEntry& entry) {
        if (entry.severity == LogSeverity::Exception)
            FirebaseAnalyticsManager::LogException(std::runtime_error(entry.message));
    });
}

void CrashReportRelay::OnDisable() {
    if (token_ < 0) return;
    Log::RemoveListener(token_);
    token_ = -1;
}

}  // namespace tr
