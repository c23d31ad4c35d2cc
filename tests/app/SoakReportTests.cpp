// The soak script's reader of the game's state reports: a value a report does not know (miles
// after a run that ended in the menu, a report cut short) reads as not known, never as a loss and
// never as a stop of the script, so the checks that have their values still run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tr {
namespace {

namespace fs = std::filesystem;

// The code is the script's exit status, or -1 when it never started or was ended by a signal; no
// test expects -1, so either case fails the check.
struct Result {
    int code;
    std::string out;
};

// The arguments are pasted into a shell command line as they stand, so callers put paths and JSON
// in single quotes themselves. Standard error is merged into the output, so a Python traceback
// shows up in the failure message.
Result ReadReports(const std::string& args) {
    const std::string command = "python3 '" TR_SOAK_REPORT_SCRIPT "' " + args + " 2>&1";
    Result result{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 256> buffer{};
    // A line longer than 255 characters arrives in pieces, which the appending joins again.
    // Reading runs to the end of the output before the pipe is closed, so the script can't be cut
    // off while still printing.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        result.out += buffer.data();
    // pclose waits for the child and returns a wait status, not the exit code, hence the decoding
    // below.
    const int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Drops the one newline that ends the printed value, so an unknown value compares equal to "".
    if (!result.out.empty() && result.out.back() == '\n') result.out.pop_back();
    return result;
}

// The process id in the folder name keeps test processes running at the same time apart; tests
// within one process reuse the name, which TearDown clears each time.
class SoakReport : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tr-soak-report-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Returns the path already quoted for ReadReports. The temporary stream closes at the end of
    // its statement, so the text is on disk before the script opens the file.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path file = folder_ / name;
        std::ofstream(file) << text;
        return "'" + file.string() + "'";
    }

    fs::path folder_;
};

TEST_F(SoakReport, ValuesNotKnownReadAsNothing) {
    // A run that ended in the menu: no miles, no position.
    const std::string menu = Write("menu.json",
                                   R"({"scene": 0, "frames": 103000, "miles_total": null, "money": 15005,
                                       "unlocked": ["Street Hornet", "Dune Runner"],
                                       "autopilot": {"spent": 0, "won": {"time_trial": 1, "drift": 2}},
                                       "missions_won": 0})");
    const std::string cut = Write("cut.json", R"({"scene": 1, "frames": 12)");
    // A dot in a key steps into a nested object. A known zero must print "0", distinct from the
    // empty output for null, an absent key, a cut report or a missing file.
    struct Case {
        std::string file;
        std::string key;
        std::string value;
    } cases[] = {
        {menu, "miles_total", ""},
        {menu, "frames", "103000"},
        {menu, "autopilot.spent", "0"},
        {menu, "unlocked", R"(["Street Hornet", "Dune Runner"])"},
        {menu, "autopilot.nothing", ""},
        {cut, "frames", ""},
        {"'" + (folder_ / "missing.json").string() + "'", "frames", ""},
    };
    // Not known is still exit code 0; only the empty output tells it apart.
    for (const Case& c : cases) {
        const Result result = ReadReports("value " + c.file + " " + c.key);
        EXPECT_EQ(result.code, 0) << c.key << ": " << result.out;
        EXPECT_EQ(result.out, c.value) << c.key;
    }
    // Missions won count every level load of the run (the game's own count starts again at each).
    EXPECT_EQ(ReadReports("won " + menu).out, "3");
}

// The exit code answers the question as a shell condition does: 0 for a loss, 1 for none. Equal
// values are no loss (12.5 to 12.5), and an empty string or "None" on either side counts as not
// known.
TEST_F(SoakReport, ALossIsReportedOnlyBetweenKnownValues) {
    struct Case {
        std::string check;
        std::string before;
        std::string after;
        bool lost;
    } cases[] = {
        {"went-back", "12.5", "12.0", true},
        {"went-back", "12.5", "12.5", false},
        {"went-back", "12.5", "13.0", false},
        {"went-back", "12.5", "", false},
        {"went-back", "", "3.0", false},
        {"went-back", "12.5", "None", false},
        {"lost", R"(["Street Hornet", "Dune Runner"])", R"(["Street Hornet"])", true},
        {"lost", R"(["Street Hornet"])", R"(["Street Hornet", "Dune Runner"])", false},
        {"lost", R"(["Street Hornet"])", "", false},
        {"lost", "", R"(["Street Hornet"])", false},
    };
    for (const Case& c : cases) {
        // The single quotes keep an empty value as an argument of its own and protect the double
        // quotes and spaces of the JSON lists.
        const Result result = ReadReports(c.check + " '" + c.before + "' '" + c.after + "'");
        EXPECT_EQ(result.code, c.lost ? 0 : 1)
            << c.check << " " << c.before << " -> " << c.after << ": " << result.out;
    }
}

// Here 0 means every value is finite and 1 means one is not. A null counts as not finite in scene
// 1, even as one part of the position, while the same null in scene 0 passes.
TEST_F(SoakReport, ANaNInTheWorldIsFoundOnlyInTheGameScene) {
    struct Case {
        std::string text;
        bool finite;
    } cases[] = {
        {R"({"scene": 1, "position": [1, 2, 3], "speed_mph": 4, "miles_total": 5, "miles_session": 1})",
         true},
        {R"({"scene": 1, "position": [1, null, 3], "speed_mph": 4})", false},
        {R"({"scene": 1, "speed_mph": null})", false},
        {R"({"scene": 1, "speed_mph": NaN})", false},
        {R"({"scene": 0, "speed_mph": null, "miles_total": null})", true},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string file = Write("r" + std::to_string(i++) + ".json", c.text);
        EXPECT_EQ(ReadReports("finite " + file).code, c.finite ? 0 : 1) << c.text;
    }
}

}  // namespace
}  // namespace tr
