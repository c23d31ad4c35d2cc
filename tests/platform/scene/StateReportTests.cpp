/*
 * Checks that report fields are callbacks asked at collection time, and that a report can be
 * written out as JSON. Fields are set through static calls, so a test builds a TestWorld first and
 * relies on a new world starting with none. The world also counts log lines, which shows that a
 * failure was reported and not just swallowed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fixtures/TempFolder.h"
#include "fixtures/TestWorld.h"
#include "platform/scene/StateReport.h"

namespace tr {
namespace {

using Json = nlohmann::json;

// Fields are asked when the report is collected; a field may be replaced or removed, and one that
// fails reports null and says so in the log, while the others still report.
TEST(StateReportTest, CollectsEveryFieldAndSurvivesOneThatFails) {
    test::TestWorld world;
    int calls = 0;
    StateReport::SetField("frames", [&] { return Json(++calls); });
    StateReport::SetField("scene", [] { return Json(0); });
    StateReport::SetField("scene", [] { return Json(1); });  // replaces
    StateReport::SetField("broken", []() -> Json { throw std::runtime_error("no manager"); });
    StateReport::SetField("gone", [] { return Json("x"); });
    StateReport::RemoveField("gone");

    const Json report = StateReport::Collect();
    EXPECT_EQ(report, (Json{{"broken", nullptr}, {"frames", 1}, {"scene", 1}}));
    EXPECT_EQ(StateReport::Collect()["frames"], 2) << "asked again at each collection";
    // Two collections have run by now, the stored report and the one inside the frames check, so
    // the throwing field has logged twice.
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "\"broken\" failed: no manager"), 2);
    EXPECT_TRUE(StateReport::HasField("scene"));
    EXPECT_FALSE(StateReport::HasField("gone"));
}

TEST(StateReportTest, EachEngineStartsWithoutFields) {
    {
        test::TestWorld first;
        StateReport::SetField("scene", [] { return Json(1); });
    }
    // The inner scope has ended the first world, so a field that outlived it would show up here.
    test::TestWorld second;
    EXPECT_EQ(StateReport::Collect(), Json::object());
}

TEST(StateReportTest, WritesOneObjectAndSaysWhenItCannot) {
    test::TestWorld world;
    test::TempFolder folder("tr-report");
    // The keys are given in reverse, so insertion order cannot satisfy the sorted-order check
    // below.
    const Json report{{"b", 2}, {"a", {1, 2}}};
    ASSERT_TRUE(StateReport::Write(folder.path / "report.json", report));
    std::ifstream in(folder.path / "report.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(Json::parse(text.str()), report);
    EXPECT_LT(text.str().find("\"a\""), text.str().find("\"b\"")) << "keys in sorted order";
    EXPECT_FALSE(StateReport::Write(folder.path / "missing" / "report.json", report));
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "State report: cannot write"), 1);
}

}  // namespace
}  // namespace tr
