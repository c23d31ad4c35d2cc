/*
 * Each scope adds its lifetime to one process-wide table keyed by name; the report and the reset
 * take the same mutex. Without TR_PROFILE_ENABLED both are stubs.
 */
#include "platform/core/Profile.h"

#if defined(TR_PROFILE_ENABLED)
#include <fmt/format.h>

#include <map>
#include <mutex>
#include <string_view>

namespace tr {
namespace {
struct Totals {
    std::mutex mutex;
    // Keys view the caller's characters without copying them, so a scope name must outlive the
    // table, as a string literal does.
    std::map<std::string_view, std::pair<double, std::int64_t>> byName;
};
Totals& State() {
    static Totals totals;
    return totals;
}
}  // namespace

ProfileScope::~ProfileScope() {
    // Read before locking, so time spent waiting for the mutex is not counted.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    Totals& totals = State();
    std::lock_guard lock(totals.mutex);
    auto& [sum, count] = totals.byName[name_];
    sum += seconds;
    ++count;
}

std::string ProfileReport() {
    Totals& totals = State();
    std::lock_guard lock(totals.mutex);
    std::string report;
    for (const auto& [name, entry] : totals.byName) {
        report +=
            fmt::format("{}: {:.3f} ms total over {} calls\n", name, entry.first * 1000.0, entry.second);
    }
    return report;
}

void ProfileReset() {
    Totals& totals = State();
    std::lock_guard lock(totals.mutex);
    totals.byName.clear();
}
}  // namespace tr
#else
namespace tr {
std::string ProfileReport() { return {}; }
void ProfileReset() {}
}  // namespace tr
#endif
