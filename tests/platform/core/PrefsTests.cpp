/*
 * Exercises the preference store against real files in temporary folders, first through PrefsStore
 * and then through the static Prefs facade. Most tests write values, close the store and open the
 * folder again, because only a second open proves that the data reached the disk. The damage tests
 * plant a bad file and expect it to be moved aside and replaced, while the failure tests take away
 * the ability to write and expect values to live on in memory. Log listeners count the messages,
 * since one report per problem is part of the expected behaviour. The crash test forks a child
 * process and kills it while it is saving.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixtures/TempFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/PrefsStore.h"

namespace tr {
namespace {

namespace fs = std::filesystem;

struct TempFolder : test::TempFolder {
    TempFolder() : test::TempFolder("tr-prefs") {}
};

// Collects log lines of one severity while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogSeverity severity;
    int token;
    explicit LogCapture(LogSeverity wanted) : severity(wanted) {
        // The listener keeps a pointer to this object, so a LogCapture must stay where it was
        // built until its destructor removes the listener.
        token = Log::AddListener([this](const LogEntry& entry) {
            if (entry.severity == severity) lines.push_back(entry.message);
        });
    }
    ~LogCapture() { Log::RemoveListener(token); }
};

// Text shaped like a stored save record: URL-encoded, mostly "%XX" runs.
std::string UrlEncodedLikeText(std::size_t length, unsigned seed) {
    static const char kHex[] = "0123456789ABCDEF";
    // A fixed seed makes the text a pure function of length and seed. Tests rely on that to
    // rebuild an expected value instead of keeping it.
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < length) {
        unsigned byte = random() & 0xff;
        // Letters and digits are kept and other bytes are escaped, so byte 0x2F becomes "%2F".
        if (std::isalnum(static_cast<int>(byte))) {
            text += static_cast<char>(byte);
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
    // An escape adds three characters at once and may overshoot the length by up to two, so the
    // tail is cut, possibly in the middle of an escape.
    text.resize(length);
    return text;
}

// Returns the raw bytes without newline translation. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Replaces the whole content of the file. The temporary stream is destroyed at the end of the
// statement, so the bytes are flushed and the file closed before the function returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists the main files that were moved aside. The -wal and -shm companions are left out, so the
// size of the result is the number of databases moved and not the number of files.
std::vector<fs::path> AsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(PrefsStore, ValuesOfEachTypeSurviveReopening) {
    TempFolder folder;
    const std::string longText = UrlEncodedLikeText(100 * 1024, 7);
    // The explicit length is needed because building from the literal alone would stop at the NUL
    // and keep just "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = PrefsStore::Open(folder.path);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->SetInt("Map", 1));
        EXPECT_TRUE(store->SetInt("PlayerMoney", -250));
        EXPECT_TRUE(store->SetInt("max", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store->SetInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store->SetFloat("TotalDriveDistance", 1234.5678f));
        // The smallest subnormal float and infinity are the values most easily lost through text
        // formatting or rounding. The checks after reopening use exact equality for them.
        EXPECT_TRUE(store->SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(store->SetFloat("far", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store->SetString("LastDate", "03/14"));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetString("nul", withNul));
        EXPECT_TRUE(store->SetString("SavedData_Analytics", longText));
        EXPECT_TRUE(store->SetString("Vélo ünïcode", "ok"));
        EXPECT_TRUE(store->Save());
    }
    auto store = PrefsStore::Open(folder.path);
    EXPECT_EQ(store->GetInt("Map"), 1);
    EXPECT_EQ(store->GetInt("PlayerMoney"), -250);
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetFloat("TotalDriveDistance"), 1234.5678f);
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("far"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->GetString("LastDate"), "03/14");
    EXPECT_TRUE(store->HasKey("empty"));
    // The default is returned for a missing key, not for a stored empty string. Passing "default"
    // here tells the two cases apart.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("nul"), withNul);
    EXPECT_EQ(store->GetString("SavedData_Analytics"), longText);
    EXPECT_EQ(store->GetString("Vélo ünïcode"), "ok");
    EXPECT_EQ(store->KeyCount(), 12u);
}

TEST(PrefsStore, WritesReachTheFileWithoutAnExplicitSave) {
    TempFolder folder;
    {
        // There is no Save call in this scope, so the destructor of the store has to write the
        // value out.
        auto store = PrefsStore::Open(folder.path);
        EXPECT_TRUE(store->SetInt("Car", 3));
    }  // closing saves
    EXPECT_EQ(PrefsStore::Open(folder.path)->GetInt("Car"), 3);
}

TEST(PrefsStore, TypeMismatchAndMissingKeysGiveTheDefault) {
    TempFolder folder;
    auto store = PrefsStore::Open(folder.path);
    store->SetString("text", "12");
    store->SetInt("number", 12);
    store->SetFloat("real", 1.5f);
    // Reads do not convert between types: the text "12" is not the int 12, and the int 12 is not a
    // float. A mismatch acts like a missing key and gives the caller's default.
    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_EQ(store->GetFloat("number", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("real", "none"), "none");
    EXPECT_EQ(store->GetInt("absent", 9), 9);
    EXPECT_EQ(store->GetInt("absent"), 0);

    // A key takes the type of its latest value, also after reopening.
    store->SetString("number", "now text");
    // The old store has to be closed first. A plain assignment would run Open while the earlier
    // store still held the file, and would destroy that store only afterwards.
    store.reset();
    store = PrefsStore::Open(folder.path);
    EXPECT_EQ(store->GetInt("number", -1), -1);
    EXPECT_EQ(store->GetString("number"), "now text");
}

TEST(PrefsStore, DeletesPersist) {
    TempFolder folder;
    {
        auto store = PrefsStore::Open(folder.path);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetString("c", "three");
        EXPECT_TRUE(store->DeleteKey("b"));
        // Deleting a key that does not exist counts as success, since the key is absent afterwards
        // either way.
        EXPECT_TRUE(store->DeleteKey("never-there"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_TRUE(store->Save());
    }
    {
        auto store = PrefsStore::Open(folder.path);
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_TRUE(store->HasKey("c"));
        // The erase and the SetInt that follows are made in one session before a single Save, so
        // the file must reflect them in that order. Erasing last would lose "after".
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_EQ(store->KeyCount(), 0u);
        EXPECT_FALSE(store->HasKey("a"));
        // Values set after erasing everything are kept.
        EXPECT_TRUE(store->SetInt("after", 5));
        EXPECT_TRUE(store->Save());
    }
    auto store = PrefsStore::Open(folder.path);
    EXPECT_EQ(store->KeyCount(), 1u);
    EXPECT_EQ(store->GetInt("after"), 5);
}

TEST(PrefsStore, OversizeAndInvalidWritesAreRefused) {
    TempFolder folder;
    auto store = PrefsStore::Open(folder.path);
    ASSERT_TRUE(store->SetString("kept", "old"));
    ASSERT_TRUE(store->SetFloat("real", 2.0f));

    // The limits themselves are accepted.
    EXPECT_TRUE(store->SetInt(std::string(PrefsStore::kMaxKeyLength, 'k'), 1));
    EXPECT_TRUE(store->SetString("big", std::string(PrefsStore::kMaxStringLength, 'v')));

    struct Case {
        const char* why;
        std::string key;
        std::string text;
    };
    // Each case breaks one limit by the smallest step or uses a key that is not allowed. The
    // oversize text targets the existing key "kept", so that the later checks can show the old
    // value was not replaced.
    const std::vector<Case> cases = {
        {"empty key", "", "x"},
        {"key one byte too long", std::string(PrefsStore::kMaxKeyLength + 1, 'k'), "x"},
        {"key holding NUL", std::string("ke\0y", 4), "x"},
        {"text one byte too long", "kept", std::string(PrefsStore::kMaxStringLength + 1, 'v')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new capture for each case starts the count at zero, so each refusal must log exactly
        // one error.
        LogCapture errors(LogSeverity::Error);
        EXPECT_FALSE(store->SetString(c.key, c.text));
        EXPECT_EQ(errors.lines.size(), 1u);
    }
    LogCapture errors(LogSeverity::Error);
    // NaN is refused, although infinity is accepted and stored.
    EXPECT_FALSE(store->SetFloat("real", std::nanf("")));
    EXPECT_FALSE(store->SetInt("", 1));
    EXPECT_EQ(errors.lines.size(), 2u);

    // Refused writes leave the earlier values alone, in memory and in the file.
    EXPECT_EQ(store->GetString("kept"), "old");
    EXPECT_EQ(store->GetFloat("real"), 2.0f);
    store.reset();
    store = PrefsStore::Open(folder.path);
    EXPECT_EQ(store->GetString("kept"), "old");
    EXPECT_EQ(store->GetFloat("real"), 2.0f);
    EXPECT_EQ(store->GetString("big").size(), PrefsStore::kMaxStringLength);
}

// write may take only part of the buffer, so the loop moves on by the number of bytes accepted
// until none are left.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads one int; false at end of stream.
bool ReadInt(int fd, int& outValue) {
    char* bytes = reinterpret_cast<char*>(&outValue);
    std::size_t got = 0;
    while (got < sizeof outValue) {
        // A pipe read may return fewer bytes than an int holds, so the pieces are collected at
        // increasing offsets.
        ssize_t n = read(fd, bytes + got, sizeof outValue - got);
        // A signal that interrupts the read is not the end of the stream, so the read is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The text depends only on i, so the parent can work out what the child stored without receiving
// it. For i = 20 it is 20000 characters seeded with 20, and for i = 21 it is "v21".
std::string CrashText(int i) {
    // Every tenth value is long enough to span several database pages.
    return i % 10 == 0 ? UrlEncodedLikeText(20000, static_cast<unsigned>(i)) : "v" + std::to_string(i);
}

// The child saves numbered values and reports each number through a pipe once its Save has
// succeeded. The parent kills it partway, then opens the same folder and expects every reported
// number to be there.
TEST(PrefsStoreCrash, SavedValuesSurviveTheProcessBeingKilled) {
    constexpr int kKillAfter = 150;      // confirmed saves before the kill
    constexpr int kMaxWrites = 1000000;  // the child never gets this far before it is killed
    TempFolder folder;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        auto store = PrefsStore::Open(folder.path);
        for (int i = 0; i < kMaxWrites; ++i) {
            std::string index = std::to_string(i);
            bool saved = store->SetInt("k" + index, i) && store->SetString("s" + index, CrashText(i)) &&
                         store->SetFloat("last", static_cast<float>(i)) && store->Save();
            // The child leaves with _exit so that it does not run the exit handlers and buffered
            // output it inherited from the test process. The different codes show in the failure
            // message below whether saving or reporting failed.
            if (!saved) _exit(2);
            // The number goes out only after Save returned true. A number read by the parent
            // therefore stands for data that must survive.
            if (!WriteAll(pipeFds[1], &i, sizeof i)) _exit(3);
        }
        _exit(0);
    }
    // The parent has to give up its own copy of the write end. Otherwise the pipe would stay open
    // after the child died, and the second read loop would wait forever.
    close(pipeFds[1]);
    int confirmed = -1;
    int value = 0;
    // Numbers start at 0, so 150 confirmed saves means the last number read is 149.
    while (confirmed < kKillAfter - 1 && ReadInt(pipeFds[0], value))
        confirmed = value;
    // SIGKILL cannot be caught, so the child's store gets no chance to close or save.
    kill(child, SIGKILL);
    // Saves confirmed between the last read and the kill count too.
    while (ReadInt(pipeFds[0], value))
        confirmed = value;
    close(pipeFds[0]);
    int status = 0;
    // Waiting here also makes sure the child is gone, and its file locks with it, before the
    // parent opens the store.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;
    ASSERT_GE(confirmed, kKillAfter - 1);

    auto store = PrefsStore::Open(folder.path);
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(AsideFiles(folder.path).empty());
    for (int i = 0; i <= confirmed; ++i) {
        std::string index = std::to_string(i);
        ASSERT_EQ(store->GetInt("k" + index, -1), i);
        ASSERT_EQ(store->GetString("s" + index), CrashText(i)) << "key s" << i;
    }
    // The child may have saved a newer value and died before reporting it, so "last" can be ahead
    // of the confirmed number but never behind it.
    EXPECT_GE(store->GetFloat("last"), static_cast<float>(confirmed));
    // A write that was under way when the process died is either whole or absent.
    std::string next = std::to_string(confirmed + 1);
    if (store->HasKey("k" + next)) {
        EXPECT_EQ(store->GetInt("k" + next), confirmed + 1);
    }
}

// Opens the store on a damaged file and checks the file was moved aside intact, with one line
// naming both paths, and that the fresh store works.
void ExpectMovedAsideAndFresh(const fs::path& folder, const std::string& originalBytes) {
    const fs::path file = folder / PrefsStore::kFileName;
    std::vector<std::string> lines;
    // LogCapture matches a single severity, while this listener takes warnings and anything above.
    // An extra message of either kind would then break the count of one.
    int token = Log::AddListener([&](const LogEntry& entry) {
        if (entry.severity >= LogSeverity::Warning) lines.push_back(entry.message);
    });
    auto store = PrefsStore::Open(folder);
    // Listening stops right after Open, so messages from the writes further down are not counted.
    Log::RemoveListener(token);

    ASSERT_TRUE(store->IsPersistent());
    std::vector<fs::path> aside = AsideFiles(folder);
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of binary bytes.
    EXPECT_TRUE(ReadFile(aside[0]) == originalBytes) << "the moved file differs from the original";
    ASSERT_EQ(lines.size(), 1u);
    // The name of the moved file begins with the original name, so the original path alone would
    // also match inside the new path. The closing quote ties the match to the original.
    EXPECT_NE(lines[0].find(file.string() + "\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];

    EXPECT_EQ(store->KeyCount(), 0u);
    EXPECT_TRUE(store->SetInt("Map", 1));
    EXPECT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(PrefsStore::Open(folder)->GetInt("Map"), 1);
}

TEST(PrefsStoreDamage, GarbageFileIsMovedAsideWithItsLog) {
    TempFolder folder;
    std::string garbage(8192, '\0');
    std::mt19937 random(42);
    for (char& c : garbage)
        c = static_cast<char>(random());
    // The random bytes come from a fixed seed, so each run tests the same damaged file.
    WriteFile(folder.path / PrefsStore::kFileName, garbage);
    WriteFile(folder.path / "prefs.sqlite-wal", "stale log");
    ExpectMovedAsideAndFresh(folder.path, garbage);
    // The log beside it went along, so it cannot be replayed into the fresh file.
    bool walMoved = false;
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.ends_with("-wal")) {
            walMoved = ReadFile(entry.path()) == "stale log";
        }
    }
    EXPECT_TRUE(walMoved);
}

// Builds an SQLite file with the given statements, as another program would.
std::string MakeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The database is closed before it is read back, so the returned bytes are the finished file
    // that the store will find.
    sqlite3_close(db);
    return ReadFile(file);
}

TEST(PrefsStoreDamage, ForeignOrBrokenLayoutIsMovedAside) {
    struct Case {
        const char* why;
        const char* sql;
    };
    // The last two cases carry the same application_id, so a matching id is not enough for a file
    // to be accepted. The columns and the layout version count as well.
    const Case cases[] = {
        {"another program's database",
         "CREATE TABLE scores (name TEXT, points INTEGER);"
         "INSERT INTO scores VALUES ('x', 1);"},
        {"our marks but the table lacks a column",
         "PRAGMA application_id=1414688882; PRAGMA user_version=1;"
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"
         "CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER);"},
        {"a newer layout version",
         "PRAGMA application_id=1414688882; PRAGMA user_version=99;"
         "CREATE TABLE prefs (key TEXT);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets its own folder because the helper expects exactly one moved file.
        TempFolder folder;
        std::string bytes = MakeDatabase(folder.path / PrefsStore::kFileName, c.sql);
        ExpectMovedAsideAndFresh(folder.path, bytes);
    }
}

TEST(PrefsStoreDamage, FailedIntegrityCheckIsMovedAside) {
    TempFolder folder;
    const fs::path file = folder.path / PrefsStore::kFileName;
    {
        auto store = PrefsStore::Open(folder.path);
        for (int i = 0; i < 400; ++i)
            store->SetString("key" + std::to_string(i), UrlEncodedLikeText(300, i));
    }
    // Keep the header and the first page, scribble over the pages that hold the rows.
    std::string bytes = ReadFile(file);
    // The 400 values of 300 characters come to 120000 characters, so the file must be well past
    // this size. The check makes sure there are row pages beyond the first 4096 bytes to damage.
    ASSERT_GT(bytes.size(), 16384u);
    std::mt19937 random(3);
    for (std::size_t i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(random());
    WriteFile(file, bytes);
    ExpectMovedAsideAndFresh(folder.path, bytes);
}

TEST(PrefsStoreFailure, FolderThatCannotExistKeepsValuesInMemoryOnly) {
    TempFolder folder;
    // A regular file in the middle of the path makes creating the folder fail for any user,
    // including root, so this test needs no skip.
    WriteFile(folder.path / "not-a-folder", "x");
    LogCapture errors(LogSeverity::Error);
    auto store = PrefsStore::Open(folder.path / "not-a-folder" / "data");
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(errors.lines.size(), 1u);

    // Without a file, a write still changes the value in memory, but it returns false and logs an
    // error because nothing was kept.
    EXPECT_FALSE(store->SetInt("PlayerMoney", 100));
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->DeleteKey("PlayerMoney"));
    // One error from Open plus one each from SetInt, Save and DeleteKey makes four.
    EXPECT_EQ(errors.lines.size(), 4u);
    EXPECT_FALSE(store->HasKey("PlayerMoney"));
    EXPECT_FALSE(store->SetString("LastDate", "01/02"));
    // The run goes on with the value even though it is not kept.
    EXPECT_EQ(store->GetString("LastDate"), "01/02");
}

TEST(PrefsStoreFailure, UnwritableFolderRefusesWrites) {
    TempFolder folder;
    fs::path locked = folder.path / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores permission bits, so the folder would still be writable and the test would prove
    // nothing.
    if (access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user (root)";
    LogCapture errors(LogSeverity::Error);
    auto store = PrefsStore::Open(locked);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(store->SetInt("Map", 1));
    EXPECT_FALSE(store->Save());
    // Open, SetInt and Save must each report at least one error.
    EXPECT_GE(errors.lines.size(), 3u);
    EXPECT_EQ(store->GetInt("Map"), 1);
}

TEST(PrefsStoreFailure, ReadOnlyFolderStillLoadsWhatIsStored) {
    TempFolder folder;
    {
        auto store = PrefsStore::Open(folder.path);
        store->SetInt("PlayerMoney", 900);
        store->SetString("LastDate", "05/06");
    }
    // The permissions change only after the first store has closed, so the values are already in
    // the file.
    fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(folder.path.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user (root)";
    auto store = PrefsStore::Open(folder.path);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("PlayerMoney"), 900);
    EXPECT_EQ(store->GetString("LastDate"), "05/06");
    EXPECT_FALSE(store->SetInt("PlayerMoney", 1000));
    // Being unable to write is not damage, so the file must stay in place under its own name.
    EXPECT_TRUE(AsideFiles(folder.path).empty());
}

TEST(Prefs, FacadeUsesMemoryUntilOpenedAndTheFileAfter) {
    TempFolder folder;
    // The facade keeps one store for the whole process. Closing it first gives a known empty state
    // whatever ran before, and the Close at the end leaves the same state behind.
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsPersistent());
    // Before Open, working in memory is the normal mode, so writes and Save succeed. This differs
    // from a store whose Open failed, where they return false.
    EXPECT_TRUE(Prefs::SetInt("tool", 1));
    EXPECT_EQ(Prefs::GetInt("tool"), 1);
    EXPECT_TRUE(Prefs::Save());

    {
        LogCapture warnings(LogSeverity::Warning);
        ASSERT_TRUE(Prefs::Open(folder.path));
        EXPECT_EQ(warnings.lines.size(), 1u);  // the in-memory value was dropped, and said so
    }
    EXPECT_FALSE(Prefs::HasKey("tool"));
    EXPECT_TRUE(Prefs::SetString("LastDate", "12/31"));
    EXPECT_TRUE(Prefs::SetFloat("distance", 2.5f));
    EXPECT_TRUE(Prefs::SetInt("Car", 4));
    EXPECT_TRUE(Prefs::DeleteKey("Car"));
    EXPECT_TRUE(Prefs::Save());
    Prefs::Close();
    // Close also drops the values from memory, so the facade does not go on answering from the
    // file it just left.
    EXPECT_FALSE(Prefs::HasKey("LastDate"));

    ASSERT_TRUE(Prefs::Open(folder.path));
    EXPECT_EQ(Prefs::GetString("LastDate"), "12/31");
    EXPECT_EQ(Prefs::GetFloat("distance"), 2.5f);
    EXPECT_FALSE(Prefs::HasKey("Car"));
    // There is no Save after the erase, so the following Close has to carry it to the file.
    EXPECT_TRUE(Prefs::DeleteAll());
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(folder.path));
    EXPECT_FALSE(Prefs::HasKey("LastDate"));
    Prefs::Close();
}

}  // namespace
}  // namespace tr
