#pragma once

#include <string>

namespace tr {

/// The wall clock's current time in UTC as ISO 8601 with milliseconds ("2026-12-25T12:00:00.123Z"),
/// the time stamp of the local record files.
std::string UtcTimestampNow();

}  // namespace tr
