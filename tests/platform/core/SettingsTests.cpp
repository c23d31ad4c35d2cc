/*
 * Exercises Settings, a store of text values reached through static calls, by declaring keys,
 * loading a file written for the test and reading the values back by type. A read takes the loaded
 * or set value first, then the declared default, then the default given by the caller. The log
 * captured by the fixture is checked as closely as the values, because bad input must be reported
 * without revealing a secret. Declarations have to come before the reads and reports that rely on
 * them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/TempFolder.h"
#include "fixtures/TestWorld.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

// ExpectSecretNeverLogged searches for the "hunter2" part alone, so a secret planted in a file
// must contain it to be noticed. The percent sign and the non-ASCII letter check that the value
// comes back untouched.
constexpr const char* kSecretValue = "hunter2-%t§M";

// A test world around each test: no settings before it, none left after it, and its log.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = test::TempFolder::Make("tr-settings"); }
    void TearDown() override { test::TempFolder::Remove(folder_); }

    // Binary mode keeps the byte order mark and the CRLF endings as given. The unnamed stream
    // closes at the end of its statement, so the file is complete before the path is returned. A
    // second call overwrites the first file.
    fs::path WriteSettings(const std::string& text) {
        fs::path path = folder_ / Settings::kFileName;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Returns the messages of one severity in the order they were logged, so tests can index them
    // by the order of the faults in the file.
    std::vector<std::string> Lines(LogSeverity severity) const {
        std::vector<std::string> lines;
        for (const LogEntry& entry : world_.LogLines()) {
            if (entry.severity == severity) lines.push_back(entry.message);
        }
        return lines;
    }

    // Looks through all severities, since a secret in an informational line would be just as much
    // of a leak.
    void ExpectSecretNeverLogged() const {
        for (const LogEntry& entry : world_.LogLines()) {
            EXPECT_EQ(entry.message.find("hunter2"), std::string::npos) << entry.message;
        }
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the log is there
    // for the whole test.
    test::TestWorld world_;
    fs::path folder_;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
    Settings::Declare({"iteration_limit", "500"});
    Settings::Declare({"save_key", kSecretValue, true});
    // A missing file is a normal first start: it counts as success and logs neither a warning nor
    // an error.
    EXPECT_TRUE(Settings::Load(folder_ / "absent.ini"));
    EXPECT_TRUE(Lines(LogSeverity::Warning).empty());
    EXPECT_TRUE(Lines(LogSeverity::Error).empty());

    EXPECT_EQ(Settings::GetInt("iteration_limit"), 500);
    EXPECT_EQ(Settings::GetString("save_key"), kSecretValue);
    // HasValue asks for a value that was loaded or set; a declared default does not count, even
    // though GetInt returns it.
    EXPECT_FALSE(Settings::HasValue("iteration_limit"));
    // Undeclared keys fall back to the caller's default.
    EXPECT_EQ(Settings::GetInt("unknown", 7), 7);
    EXPECT_EQ(Settings::GetString("unknown", "x"), "x");
    EXPECT_TRUE(Settings::GetBool("unknown", true));
}

TEST_F(SettingsTest, ValuesComeFromTheFile) {
    Settings::Declare({"iteration_limit", "500"});
    Settings::Declare({"debug_logging", "false"});
    // The byte order mark must go before the first line is judged, or that comment would look
    // malformed. A carriage return left on "1000" would stop it parsing as a number. The password
    // line splits at its first '=' and is trimmed only at the ends, which leaves "a b#c=d" with
    // '#' and the second '=' as plain text.
    fs::path path = WriteSettings(
        "\xEF\xBB\xBF# built-in values\r\n"
        "iteration_limit = 1000\r\n"
        "\n"
        "   # indented comment\n"
        "password=  a b#c=d  \n"
        "debug_logging = Yes\n"
        "traffic.scale = -0.25\n"
        "empty =\n"
        "last_line_without_newline = end");
    EXPECT_TRUE(Settings::Load(path));
    EXPECT_TRUE(Lines(LogSeverity::Warning).empty());

    EXPECT_EQ(Settings::GetInt("iteration_limit"), 1000);
    EXPECT_EQ(Settings::GetString("password"), "a b#c=d");
    EXPECT_TRUE(Settings::GetBool("debug_logging"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("traffic.scale"), -0.25f);
    // An empty value is still a value, so the caller's default is not used for it.
    EXPECT_TRUE(Settings::HasValue("empty"));
    EXPECT_EQ(Settings::GetString("empty", "default"), "");
    EXPECT_EQ(Settings::GetString("last_line_without_newline"), "end");

    // Loading again replaces the earlier values.
    EXPECT_TRUE(Settings::Load(WriteSettings("other = 1\n")));
    EXPECT_FALSE(Settings::HasValue("password"));
    // Only the values are replaced. The declaration outlives the second load, so 500 applies
    // again.
    EXPECT_EQ(Settings::GetInt("iteration_limit"), 500);
}

TEST_F(SettingsTest, MalformedLinesWarnWithTheirLineNumber) {
    Settings::Declare({"unlock_code", "0000", true});
    fs::path path = WriteSettings(
        "good = 1\n"
        "# comment\n"
        "unlock_code hunter2\n"  // line 3: no '='
        "bad key! = hunter2\n"   // line 4: key with a space and '!'
        " = hunter2\n"           // line 5: no key
        "good = 2\n"             // line 6: repeated, the later value wins
        "after = ok\n");
    // Bad lines are skipped one by one and do not make the load fail.
    EXPECT_TRUE(Settings::Load(path));
    std::vector<std::string> warnings = Lines(LogSeverity::Warning);
    // Must stop the test here, since the lines below index into the vector.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("line 3"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("line 4"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("line 5"), std::string::npos) << warnings[2];
    EXPECT_NE(warnings[3].find("line 6"), std::string::npos) << warnings[3];
    ExpectSecretNeverLogged();

    EXPECT_EQ(Settings::GetInt("good"), 2);
    EXPECT_EQ(Settings::GetString("after"), "ok");
    // The line without '=' sets nothing, so the declared default still holds.
    EXPECT_EQ(Settings::GetString("unlock_code"), "0000");
}

TEST_F(SettingsTest, SecretsAreMaskedInDescribeAndLogs) {
    Settings::Declare({"save_key", "built-in", true});
    Settings::Declare({"dev_pin", "1234", true});
    Settings::Declare({"iteration_limit", "500"});
    Settings::Declare({"music_volume", "0.8"});
    // Marks a key as secret without declaring it, so it has no default and still counts as unknown
    // in Describe.
    Settings::MarkSecret("late_secret");
    EXPECT_TRUE(Settings::Load(WriteSettings(std::string("save_key = ") + kSecretValue +
                                             "\n"
                                             "dev_pin = hunter2\n"
                                             "late_secret = hunter2\n"
                                             "iteration_limit = 250\n"
                                             "save_kye = hunter2\n")));  // misspelt secret key

    std::vector<std::string> lines = Settings::Describe();
    // Declared keys come first, sorted by name and not in the order declared, then the unknown
    // ones. An unknown key never shows its value, because it may be a misspelt secret, as save_kye
    // is here.
    const std::vector<std::string> expected = {
        "dev_pin = <secret>",
        "iteration_limit = 250",
        "music_volume = 0.8 (default)",
        "save_key = <secret>",
        "late_secret (not a known setting; value not shown)",
        "save_kye (not a known setting; value not shown)",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Settings::LoggableValue("save_key"), Settings::kMasked);
    EXPECT_EQ(Settings::LoggableValue("iteration_limit"), "250");
    EXPECT_TRUE(Settings::IsSecret("late_secret"));

    // A secret that does not parse is reported without its value.
    EXPECT_EQ(Settings::GetInt("dev_pin", -1), 1234);
    std::vector<std::string> warnings = Lines(LogSeverity::Warning);
    // The failed read gives the only warning; the two unknown keys in the file raised none.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dev_pin"), std::string::npos);
    EXPECT_NE(warnings[0].find(Settings::kMasked), std::string::npos);
    ExpectSecretNeverLogged();
}

TEST_F(SettingsTest, TypedValuesParseStrictly) {
    struct Case {
        const char* text;
        int asInt;      // with default -1
        float asFloat;  // with default -1
        int asBool;     // 1 true, 0 false, -1 the default (false) after a warning
    };
    // The whole text has to parse. "2.5" is not cut down to 2 for an int, and a number beyond 32
    // bits gives the default instead of being clamped, while the same text is still a valid float.
    const Case cases[] = {
        {"42", 42, 42.0f, -1},
        {"+7", 7, 7.0f, -1},
        {"-3", -3, -3.0f, -1},
        {"2.5", -1, 2.5f, -1},
        {"1", 1, 1.0f, 1},
        {"0", 0, 0.0f, 0},
        {"TRUE", -1, -1.0f, 1},
        {"off", -1, -1.0f, 0},
        {"12abc", -1, -1.0f, -1},                 // trailing text is not a number
        {"99999999999", -1, 99999999999.0f, -1},  // beyond 32 bits
        {"nan", -1, -1.0f, -1},                   // floats must be finite
        {"inf", -1, -1.0f, -1},
        {"", -1, -1.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The key is never declared, so a failed parse falls through to the caller's default. Each
        // round replaces the value before it.
        Settings::SetString("value", c.text);
        EXPECT_EQ(Settings::GetInt("value", -1), c.asInt);
        EXPECT_FLOAT_EQ(Settings::GetFloat("value", -1.0f), c.asFloat);
        EXPECT_EQ(Settings::GetBool("value", false), c.asBool == 1);
    }
    Settings::SetInt("n", -12);
    Settings::SetFloat("f", 0.125f);
    Settings::SetBool("b", true);
    EXPECT_EQ(Settings::GetInt("n"), -12);
    // 0.125 is a power of two, so exact comparison holds after the trip through text.
    EXPECT_EQ(Settings::GetFloat("f"), 0.125f);
    EXPECT_TRUE(Settings::GetBool("b"));
}

TEST_F(SettingsTest, BadValueFallsBackToTheDeclaredDefault) {
    Settings::Declare({"iteration_limit", "500"});
    Settings::SetString("iteration_limit", "lots");
    // The declared default wins over the caller's 1.
    EXPECT_EQ(Settings::GetInt("iteration_limit", 1), 500);
    std::vector<std::string> warnings = Lines(LogSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"lots\""), std::string::npos);  // ordinary values are shown
}

TEST_F(SettingsTest, OversizedFileIsIgnored) {
    Settings::Declare({"iteration_limit", "500"});
    // The first line is valid and 20 bytes long, so the file exceeds the limit by 20. Reading 500
    // afterwards shows that not even the good line was taken.
    std::string text = "iteration_limit = 9\n";
    text += std::string(Settings::kMaxFileSize, '#');
    EXPECT_FALSE(Settings::Load(WriteSettings(text)));
    EXPECT_EQ(Lines(LogSeverity::Error).size(), 1u);
    EXPECT_EQ(Settings::GetInt("iteration_limit"), 500);
}

TEST_F(SettingsTest, OverlongValueIsSkipped) {
    // One character over the limit. Unlike an oversized file, this costs only its own line, and
    // the next one still loads.
    std::string text = "long = " + std::string(Settings::kMaxValueLength + 1, 'v') + "\nshort = s\n";
    EXPECT_TRUE(Settings::Load(WriteSettings(text)));
    EXPECT_FALSE(Settings::HasValue("long"));
    EXPECT_EQ(Settings::GetString("short"), "s");
    ASSERT_EQ(Lines(LogSeverity::Warning).size(), 1u);
    EXPECT_NE(Lines(LogSeverity::Warning)[0].find("line 1"), std::string::npos);
}

TEST_F(SettingsTest, LoadsFromTheDataFolder) {
    // The data folder has to be set first, because LoadFromDataDir takes no path and looks there
    // for Settings::kFileName, where WriteSettings puts the file.
    ASSERT_TRUE(DataPaths::SetDataDir(folder_));
    WriteSettings("map_count = 2\n");
    EXPECT_TRUE(Settings::LoadFromDataDir());
    EXPECT_EQ(Settings::GetInt("map_count"), 2);
}

}  // namespace
}  // namespace tr
