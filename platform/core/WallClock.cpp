/*
 * Builds a UTC time stamp with milliseconds from the system clock.
 */
#include "platform/core/WallClock.h"

#include <fmt/format.h>
#include <chrono>
#include <ctime>

namespace tr {

std::string UtcTimestampNow() {
    // One reading feeds both parts; two readings could straddle a second and pair the wrong
    // milliseconds with it.
    const auto now = std::chrono::system_clock::now();
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", buffer, static_cast<int>(millis));
}

}  // namespace tr
