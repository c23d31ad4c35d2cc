/*
 * Checks the conversion between stored save strings and JSON on two levels: through the command
 * line program, run as a separate process, and through SaveJson directly. The golden files and the
 * two JSON constants are the same records in two forms, so decoding and encoding are compared
 * against one pair of values. The program tests read standard output and the exit code: 0 for
 * success, 1 for data or a store that cannot be read, 2 for a malformed command line.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveRecordCodec.h"
#include "fixtures/TempFolder.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/Settings.h"
#include "tools/save/SaveJson.h"
#include "tools/save/SaveTool.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Trailing line ends are dropped, because a text file's last newline is not part of the stored
// string. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Going up twice from this source file's path gives the tests folder, so the path the compiler put
// in __FILE__ must still be valid when the test runs.
std::string Golden(const char* name) {
    return ReadFile(fs::path(__FILE__).parent_path().parent_path() / "core" / "data" / name);
}

struct ToolRun {
    // Stays -1 when the program could not be started or did not end by a normal exit, so it equals
    // none of the codes the tests expect.
    int exitCode = -1;
    std::string out;
};

// Runs the built torusrider-save program (next to this test in the build tree) in its own process.
ToolRun RunTool(const std::vector<std::string>& arguments) {
    // The link names the running test binary, so the program is found whatever the working
    // directory is.
    fs::path tool =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "torusrider-save";
    EXPECT_TRUE(fs::exists(tool)) << tool;
    std::string command = "'" + tool.string() + "'";
    // Single quotes keep the shell from reading the braces and double quotes of JSON. A quote
    // inside an argument closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'. An empty argument still arrives, as ''.
    for (const std::string& argument : arguments) {
        std::string quoted;
        for (char c : argument)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += " '" + quoted + "'";
    }
    // Error messages are dropped, so out holds only what the program prints as its result.
    command += " 2>/dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t got = 0;
    // The output is read to its end before pclose waits; a child blocked on a full pipe would
    // otherwise never finish.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code. A program ended by a signal has no exit
    // code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// ordered_json compares members in sequence, so a match also fixes the order in which the program
// prints them. The play time 3456.75 is exact in binary and can be compared for equality.
const Json kGoldenProgressJson = Json::parse(R"({"SavedData_Analytics": {
    "TotalPlays": 12, "TotalPlayTime": 3456.75, "TotalLaunches": 7, "TotalCompleted": 5, "TotalFailed": 2,
    "TotalSkipped": 1, "TotalRetries": 3, "LastSelectedVehicleID": 4, "TotalLevelsUnlocked": 1,
    "PlayerMoney": -250, "HasSeenIntroTutorial": false, "HasSelectedControls": true, "mapPurchased": true,
    "selectedPoliceVersion": false}})");
const Json kGoldenSettingsJson = Json::parse(R"({"SavedData_Settings": {
    "SoundEnabled": true, "MusicEnabled": false, "ControlMethod": "Tilt", "IsRightHanded": false}})");

TEST(SaveToolProgram, DecodesTheGoldenStoredStringsAsJson) {
    ToolRun progress = RunTool({"decode", Golden("golden_analytics.txt")});
    // The test stops here on failure, because Json::parse throws on output that is not JSON.
    ASSERT_EQ(progress.exitCode, 0) << progress.out;
    EXPECT_EQ(Json::parse(progress.out), kGoldenProgressJson) << progress.out;
    ToolRun settings = RunTool({"decode", Golden("golden_settings.txt")});
    ASSERT_EQ(settings.exitCode, 0);
    EXPECT_EQ(Json::parse(settings.out), kGoldenSettingsJson) << settings.out;
}

TEST(SaveToolProgram, EncodesJsonIntoTheStoredString) {
    ToolRun progress = RunTool({"encode", kGoldenProgressJson.dump()});
    ASSERT_EQ(progress.exitCode, 0);
    // Golden strips the line end and RunTool does not, so the newline that the program prints is
    // added to the expected text.
    EXPECT_EQ(progress.out, Golden("golden_analytics.txt") + "\n");
    // Members left out keep their defaults.
    ToolRun settings = RunTool(
        {"encode",
         R"({"SavedData_Settings": {"MusicEnabled": false, "ControlMethod": "Tilt", "IsRightHanded": false}})"});
    ASSERT_EQ(settings.exitCode, 0);
    // SoundEnabled was left out of the input and is true in the golden record, so this match also
    // pins its default.
    EXPECT_EQ(settings.out, Golden("golden_settings.txt") + "\n");
}

TEST(SaveToolProgram, DecodesBothRecordsOfAStoreWrittenByAnotherProcess) {
    fs::path folder = test::TempFolder::Make("tr-savetool");
    {
        // The inner block destroys the store object before the program opens the same folder.
        std::unique_ptr<PrefsStore> store = PrefsStore::Open(folder);
        ASSERT_TRUE(store->SetString("SavedData_Analytics", Golden("golden_analytics.txt")));
        ASSERT_TRUE(store->Save());
    }
    ToolRun run = RunTool({"decode", "--store", folder.string()});
    // Only the progress record was stored. An absent record is printed as null and does not count
    // as a failure.
    EXPECT_EQ(run.exitCode, 0);
    Json expected = {{"SavedData_Settings", nullptr},
                     {"SavedData_Analytics", kGoldenProgressJson["SavedData_Analytics"]}};
    EXPECT_EQ(Json::parse(run.out), expected) << run.out;

    // A settings file with another key makes the same store unreadable, and says so.
    std::ofstream(folder / Settings::kFileName) << "SaveData.EncryptionKey = another key\n";
    ToolRun rekeyed = RunTool({"decode", "--store", folder.string()});
    // Here null comes with exit code 1, which tells a record that is present but unreadable from
    // one that is absent.
    EXPECT_EQ(rekeyed.exitCode, 1);
    EXPECT_TRUE(Json::parse(rekeyed.out)["SavedData_Analytics"].is_null());

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    ToolRun missing = RunTool({"decode", "--store", folder.string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(fs::exists(folder)) << "the tool must not create a store";
}

TEST(SaveToolProgram, RefusesBadInputWithAnExitCode) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    // Code 2 is for a wrong set of arguments, such as both a string and a store to decode. Code 1
    // is for arguments that are well formed but whose content is refused: an unknown record name,
    // two records at once, or 2147483648, one more than a 32-bit int can hold.
    const Case cases[] = {
        {{}, 2},
        {{"decode"}, 2},
        {{"decode", "abc", "--store", "/tmp"}, 2},
        {{"decode", "not a record"}, 1},
        {{"encode", "{"}, 1},
        {{"encode", R"({"SavedData_Levels": {}})"}, 1},
        {{"encode", R"({"SavedData_Settings": {}, "SavedData_Analytics": {}})"}, 1},
        {{"encode", R"({"SavedData_Analytics": {"PlayerMoney": 2147483648}})"}, 1},
        {{"--settings", "/nonexistent/settings.ini", "decode", "abc"}, 1},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.arguments);
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(run.exitCode, c.exitCode) << shown;
    }
}

TEST(SaveJson, RoundTripsAndRefusesWrongValues) {
    AnalyticsStore progress;
    // The smallest 32-bit int. It is written as a subtraction because 2147483648 is itself too
    // large for an int.
    progress.PlayerMoney = -2147483647 - 1;
    // 0.1 has no exact binary form, so this shows that a float comes back unchanged from its
    // decimal text.
    progress.TotalPlayTime = 0.1f;
    progress.selectedPoliceVersion = true;
    AnalyticsStore back;
    std::string reason;
    ASSERT_TRUE(SaveJson::FromJson(Json::parse(SaveJson::ToJson(progress).dump()), back, reason)) << reason;
    EXPECT_EQ(back, progress);

    struct Case {
        const char* json;
        bool settings;
    };
    // Several rows sit just past a limit: -2147483649 is one below the smallest int, and 1e300 is
    // a valid double but too large for a float. A number is not taken for a bool, nor a bool or an
    // enum for a value of another type.
    const Case bad[] = {
        {R"({"PlayerMoney": 1.5})", false},
        {R"({"PlayerMoney": "5"})", false},
        {R"({"PlayerMoney": -2147483649})", false},
        {R"({"TotalPlayTime": 1e300})", false},
        {R"({"mapPurchased": 1})", false},
        {R"({"Unknown": 1})", false},
        {R"([1, 2])", false},
        {R"({"ControlMethod": "Mouse"})", true},
        {R"({"ControlMethod": 2})", true},
        {R"({"SoundEnabled": null})", true},
    };
    for (const Case& c : bad) {
        std::string why;
        if (c.settings) {
            // The record starts with known values and must still hold them afterwards: a refused
            // read changes nothing.
            SettingsStore record(false, false, ControlMethods::Tilt);
            EXPECT_FALSE(SaveJson::FromJson(Json::parse(c.json), record, why)) << c.json;
            EXPECT_EQ(record, SettingsStore(false, false, ControlMethods::Tilt)) << c.json;
        } else {
            AnalyticsStore record;
            record.PlayerMoney = 9;
            EXPECT_FALSE(SaveJson::FromJson(Json::parse(c.json), record, why)) << c.json;
            EXPECT_EQ(record.PlayerMoney, 9) << c.json;
        }
        EXPECT_FALSE(why.empty()) << c.json;
    }
}

}  // namespace
}  // namespace tr
