// Runs the real game binary headless and reads what its analytics left in the data folder.
#if defined(TR_TORUSRIDER_BINARY)

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace tr::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Each line has to be one complete JSON object. With exceptions off, a broken line parses to a
// discarded value, which fails the object check and is skipped, so the remaining lines are still
// read. A missing file gives an empty list, which the caller must check for.
std::vector<Json> ReadLines(const fs::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        Json value = Json::parse(line, nullptr, /*allow_exceptions=*/false);
        EXPECT_TRUE(value.is_object()) << "not one JSON object: " << line;
        if (!value.is_object()) continue;
        for (const char* key : {"time", "kind", "name", "parameters"})
            EXPECT_TRUE(value.contains(key)) << key << " missing in " << line;
        // Subscripting a non-const object inserts null for a missing key, so a line without
        // parameters fails here instead of throwing.
        EXPECT_TRUE(value["parameters"].is_object()) << line;
        lines.push_back(std::move(value));
    }
    return lines;
}

// The quotes keep paths with spaces in one piece. Only standard output is discarded, so error
// messages still appear in the test output. A result of 0 means the game exited normally with code
// 0.
int RunGame(const fs::path& dataDir) {
    const std::string command = std::string("'") + TR_TORUSRIDER_BINARY +
                                "' --headless --realtime --frames 120 --log-level error --data-dir '" +
                                dataDir.string() + "' > /dev/null";
    return std::system(command.c_str());
}

std::vector<std::string> UserIds(const std::vector<Json>& lines) {
    std::vector<std::string> ids;
    for (const auto& line : lines)
        if (line["kind"] == "user_id") ids.push_back(line["name"]);
    return ids;
}

TEST(HeadlessRunTest, TheRunLeavesItsAnalyticsInTheDataFolder) {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tr_headless_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dataDir = pattern;

    ASSERT_EQ(RunGame(dataDir), 0);
    const auto first = ReadLines(dataDir / "analytics.jsonl");
    ASSERT_FALSE(first.empty());

    std::set<std::string> events;
    for (const auto& line : first)
        if (line["kind"] == "event") events.insert(line["name"].get<std::string>());
    EXPECT_TRUE(events.count("app_open")) << "the app-open event";
    EXPECT_TRUE(events.count("messaging_token")) << "the push token report";
    bool subscribed = false;
    for (const auto& line : first)
        subscribed |= line["kind"] == "subscribe" && line["name"] == "REMOTE_CONFIG";
    EXPECT_TRUE(subscribed);
    const auto firstIds = UserIds(first);
    // One launch reports its user id exactly once, which makes the count of two after the relaunch
    // meaningful.
    ASSERT_EQ(firstIds.size(), 1u);
    EXPECT_EQ(firstIds[0].size(), 36u);

    // A second launch appends, and reports the same user id.
    ASSERT_EQ(RunGame(dataDir), 0);
    const auto both = ReadLines(dataDir / "analytics.jsonl");
    // The file must grow: a second launch that truncated it would lose the first run's lines.
    EXPECT_GT(both.size(), first.size());
    const auto ids = UserIds(both);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], ids[0]);

    fs::remove_all(dataDir);
}

}  // namespace
}  // namespace tr::test

#endif
