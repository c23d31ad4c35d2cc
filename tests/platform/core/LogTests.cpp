/*
 * Checks that Log passes lines to a listener until it is removed, and that severity names parse
 * into enum values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"

namespace tr {
namespace {

TEST(Log, ListenersSeeEveryLineWithSeverityAndTrace) {
    std::vector<LogEntry> seen;
    int token = Log::AddListener([&](const LogEntry& entry) { seen.push_back(entry); });
    Log::Info("plain");
    Log::Errorf("bad {}", 42);
    Log::RemoveListener(token);
    Log::Info("after removal");

    // Stops here on a wrong count, since the checks below index both entries. The line logged
    // after removal must not appear.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].severity, LogSeverity::Log);
    EXPECT_EQ(seen[0].message, "plain");
    EXPECT_EQ(seen[1].severity, LogSeverity::Error);
    EXPECT_EQ(seen[1].message, "bad 42");
    EXPECT_FALSE(seen[1].stackTrace.empty());
}

TEST(Log, SeverityNamesParse) {
    LogSeverity severity{};
    EXPECT_TRUE(ParseLogSeverity("Warning", severity));
    EXPECT_EQ(severity, LogSeverity::Warning);
    EXPECT_FALSE(ParseLogSeverity("loud", severity));
}

}  // namespace
}  // namespace tr
