/*
 * Checks which file names DataPaths accepts, how it derives the default folder from the
 * environment, and how an explicit folder replaces that default. The tests touch process-wide
 * state: environment variables, the current directory, log listeners and the selected data folder.
 * ScopedEnv and TempFolder limit the effect of the first and of files on disk, and the override
 * tests select their own folder before they read it back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/TempFolder.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

// Hides the fixture of the same name, so the tests here can default-construct a folder with this
// file's prefix.
struct TempFolder : test::TempFolder {
    TempFolder() : test::TempFolder("tr-datapaths") {}
};

// Sets an environment variable for one scope and puts the old value back.
struct ScopedEnv {
    std::string name;
    // Empty means the variable was not set at all, which differs from being set to an empty
    // string.
    std::optional<std::string> previous;
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = getenv(variable)) previous = old;
        if (value != nullptr) {
            setenv(variable, value, 1);
        } else {
            // A null value asks for the variable to be absent during the scope.
            unsetenv(variable);
        }
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests see the original
    // environment.
    ~ScopedEnv() {
        if (previous) {
            setenv(name.c_str(), previous->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
};

TEST(DataPaths, PlainFileNamesOnly) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // Names are std::string rather than C strings, so the row with an embedded NUL keeps all three
    // of its bytes.
    const std::vector<Case> cases = {
        {"prefs.sqlite", true},
        {"settings.ini", true},
        {".hidden", true},
        {"a..b", true},                  // dots inside one name cannot leave the folder
        {std::string(255, 'n'), true},   // longest name a file system takes
        {std::string(256, 'n'), false},  // one byte too long
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"/etc/passwd", false},
        {"a/b", false},
        {"a\\b", false},
        {std::string("x\0y", 3), false},  // a NUL would cut the name short in the system call
        {"line\nbreak", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataPaths::IsPlainFileName(c.name), c.accepted);
        // The predicate and the resolver are checked on the same name, so they cannot drift apart.
        std::optional<fs::path> resolved = DataPaths::ResolveFileIn(folder.path, c.name);
        ASSERT_EQ(resolved.has_value(), c.accepted);
        if (resolved) {
            EXPECT_EQ(resolved->parent_path(), folder.path);
        }
    }
}

TEST(DataPaths, RefusedNamesAreLogged) {
    std::vector<std::string> warnings;
    // The listener holds a reference to the local vector, so it must be removed before the test
    // returns.
    int token = Log::AddListener([&](const LogEntry& entry) {
        if (entry.severity == LogSeverity::Warning) warnings.push_back(entry.message);
    });
    EXPECT_FALSE(DataPaths::ResolveFileIn("/tmp", "../escape").has_value());
    Log::RemoveListener(token);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("../escape"), std::string::npos);
}

TEST(DataPaths, DefaultFolderFollowsTheEnvironment) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(DataPaths::DefaultDataDir(), fs::path("/data/home/TorusRider"));
    }
    {
        // A relative XDG_DATA_HOME is invalid and falls back to the home folder.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
        // HOME is pinned as well, so the fallback result does not depend on who runs the test.
        ScopedEnv home("HOME", "/home/rider");
        EXPECT_EQ(DataPaths::DefaultDataDir(), fs::path("/home/rider/.local/share/TorusRider"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/rider");
        EXPECT_EQ(DataPaths::DefaultDataDir(), fs::path("/home/rider/.local/share/TorusRider"));
    }
}

TEST(DataPaths, OverrideCreatesTheFolderAndResolvesInsideIt) {
    TempFolder folder;
    fs::path nested = folder.path / "one" / "two";
    // Neither "one" nor "two" exists yet, so this needs missing parents to be created too.
    ASSERT_TRUE(DataPaths::SetDataDir(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(DataPaths::DataDir(), nested);
    EXPECT_EQ(DataPaths::PersistentDataPath(), nested);
    EXPECT_EQ(DataPaths::ResolveFile("cache.json"), nested / "cache.json");
    EXPECT_FALSE(DataPaths::ResolveFile("../cache.json").has_value());

    // A folder that cannot exist (its parent is a file) is refused and the old one stays.
    std::ofstream(folder.path / "plain-file") << "x";
    // Both refusals must leave the earlier choice in place, which the DataDir check after them
    // confirms.
    EXPECT_FALSE(DataPaths::SetDataDir(folder.path / "plain-file" / "sub"));
    EXPECT_FALSE(DataPaths::SetDataDir(""));
    EXPECT_EQ(DataPaths::DataDir(), nested);
}

TEST(DataPaths, RelativeOverrideIsMadeAbsolute) {
    TempFolder folder;
    fs::path previous = fs::current_path();
    fs::current_path(folder.path);
    bool set = DataPaths::SetDataDir("relative-data");
    // The directory is put back before any assertion can return. It also means the checks below
    // run from elsewhere, so they pass only if the path was made absolute during SetDataDir.
    fs::current_path(previous);
    ASSERT_TRUE(set);
    EXPECT_TRUE(DataPaths::DataDir().is_absolute());
    EXPECT_EQ(DataPaths::DataDir(), folder.path / "relative-data");
}

}  // namespace
}  // namespace tr
