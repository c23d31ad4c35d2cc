// The autopilot through the real binary: two headless runs with one seed, side by side, must end
// in the same state (its choices come from the seed alone), and it must have got from the title
// menu through the consent page and the map choice onto the road.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, false);
}

std::string Command(const fs::path& folder, long frames, int seed) {
    return "env ASAN_OPTIONS=detect_leaks=0 '" TR_GAME_BINARY
           "' --headless --autopilot --log-level error --seed " +
           std::to_string(seed) + " --frames " + std::to_string(frames) + " --data-dir '" +
           (folder / "data").string() + "' --report '" + (folder / "report.json").string() + "' > '" +
           (folder / "output.txt").string() + "' 2>&1";
}

TEST(AutopilotRun, OneSeedGivesOneRunFromTheTitleMenuOntoTheRoad) {
    const fs::path folder = fs::temp_directory_path() / ("tr-autopilot-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
    // note: 1500 frames reach the road with a little riding; both runs go at once to halve the time.
    const std::string both =
        "(" + Command(folder / "a", 1500, 11) + ") & (" + Command(folder / "b", 1500, 11) + ") & wait";
    ASSERT_EQ(std::system(("sh -c \"" + both + "\"").c_str()), 0);
    Json a = ReadJson(folder / "a" / "report.json");
    Json b = ReadJson(folder / "b" / "report.json");
    ASSERT_TRUE(a.is_object()) << "no report from the first run";
    ASSERT_TRUE(b.is_object()) << "no report from the second run";

    // Riding, on the bike it chose, having tapped its way through the pages and planned a route.
    EXPECT_EQ(a["scene"], 1);
    EXPECT_EQ(a["consent"], 1);
    EXPECT_EQ(a["pages"], Json::array({"Ingame"})) << a["pages"].dump();
    EXPECT_GE(a["autopilot"]["taps"].get<int>(), 4);
    EXPECT_GE(a["autopilot"]["routes"].get<int>(), 1);
    EXPECT_GT(a["speed_mph"].get<float>(), 5.0f);

    // The same state, field by field (the frames' processor times are the only wall-clock figures).
    a.erase("frame_ms");
    b.erase("frame_ms");
    for (const auto& [key, value] : a.items())
        EXPECT_EQ(value, b[key]) << key;
    EXPECT_EQ(a.size(), b.size());
    fs::remove_all(folder);
}

TEST(AutopilotRun, AMissionGoalNeedsAKnownKindAndTheAutopilot) {
    const fs::path folder =
        fs::temp_directory_path() / ("tr-autopilot-options-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    struct Case {
        const char* arguments;
        const char* said;  // "" when the options are good (then two frames run)
    } cases[] = {
        // A known kind, any case.
        {"--autopilot --autopilot-mission SpeedCheck --autopilot-lose", ""},
        // An unknown kind is refused with the kinds it knows.
        {"--autopilot --autopilot-mission race", "timetrial"},
        // A goal without the autopilot, and losing without a goal.
        {"--autopilot-mission drift", "requires --autopilot"},
        {"--autopilot --autopilot-lose", "requires --autopilot-mission"},
    };
    for (const Case& c : cases) {
        const fs::path output = folder / "output.txt";
        const std::string command =
            "'" TR_GAME_BINARY "' --headless --frames 2 --log-level error --data-dir '" +
            (folder / "data").string() + "' " + c.arguments + " > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        if (*c.said == '\0') {
            EXPECT_EQ(status, 0) << c.arguments << ": " << text.str();
        } else {
            EXPECT_NE(status, 0) << c.arguments;
            EXPECT_NE(text.str().find(c.said), std::string::npos) << c.arguments << ": " << text.str();
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tr
