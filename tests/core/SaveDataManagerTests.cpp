/*
 * Tests the save manager against a preference store in a temporary folder. A record becomes an
 * NrbfObject, a zero-padded stream buffer, Base64 text, scrambled UTF-16, UTF-8 and at last
 * URL-encoded ASCII under its own key; a load undoes these steps in reverse. StoredTextOf and
 * StreamOf repeat parts of that path, so tests can store damaged records that fail at a chosen
 * stage. The store outlives the test worlds, so a second world in a test sees what the first one
 * saved, as after a restart. One test uses a child process for a real restart.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/NrbfWriter.h"
#include "core/SaveDataManager.h"
#include "core/SaveRecordCodec.h"
#include "core/SaveTextCodec.h"
#include "fixtures/NrbfStreamBuilder.h"
#include "fixtures/TempFolder.h"
#include "fixtures/TestWorld.h"
#include "platform/core/Prefs.h"
#include "platform/core/Settings.h"
#include "platform/core/Utf8.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using test::TestWorld;

// The key names are written out as literals, so a change to the names under which data is stored
// makes these tests fail.
constexpr const char* kSettingsKey = "SavedData_Settings";
constexpr const char* kAnalyticsKey = "SavedData_Analytics";
// The start of the message logged when a stored text cannot be turned back into a record. Tests
// count it to see how many of the two records failed.
constexpr const char* kLoadFailed = "Load data serialization failed! Reason: ";

// Each test gets its own stored preferences in a fresh folder (which the test worlds leave
// alone), and each world starts with clean settings.
class SaveDataTest : public ::testing::Test {
protected:
    // If the store cannot be opened, the fatal failure keeps the test body from running.
    void SetUp() override {
        folder_ = test::TempFolder::Make("tr-savedata");
        ASSERT_TRUE(Prefs::Open(folder_));
    }
    void TearDown() override {
        // The store is closed before its folder is removed.
        Prefs::Close();
        test::TempFolder::Remove(folder_);
    }

    // The manager reads its settings and loads both records while it is being added, so tests can
    // check it without a step. Anything it should find, in Settings or in Prefs, must be set
    // before this call.
    static SaveDataManager& MakeManager(TestWorld& world) {
        return world.Create("SaveData").AddComponent<SaveDataManager>();
    }

    fs::path folder_;
};

// The stored text of raw stream bytes, scrambled with the built-in key, as the game stores it.
std::string StoredTextOf(std::vector<std::uint8_t> bytes) {
    std::string base64 = SaveTextCodec::Base64Encode(bytes);
    // Base64 is plain ASCII, so each char widens to one UTF-16 unit with the same value.
    std::u16string scrambled(base64.begin(), base64.end());
    SaveTextCodec::Scramble(scrambled, SaveCipher::Default().EncryptionKey,
                            SaveCipher::kDefaultIterationLimit);
    std::string utf8;
    // A non-fatal check, because ASSERT_TRUE can only be used in functions that return void.
    EXPECT_TRUE(utf8::FromUtf16(scrambled, utf8));
    return SaveTextCodec::FormUrlEncode(utf8);
}

// The whole writer buffer of a record.
std::vector<std::uint8_t> StreamOf(const NrbfObject& object) {
    // The returned buffer includes the zero tail past the record, because that is what gets
    // encoded and stored.
    NrbfWriter::Output out;
    std::string reason;
    EXPECT_TRUE(NrbfWriter::Write(object, out, reason)) << reason;
    return out.buffer;
}

// Accepts only visible ASCII, so spaces and control characters fail too. Without the cast, bytes
// from 0x80 up could compare as negative numbers. An empty text passes.
bool IsPlainAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) return false;
    }
    return true;
}

TEST_F(SaveDataTest, FirstLaunchGivesTheDefaults) {
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    world.Step();
    EXPECT_EQ(SaveDataManager::Instance.Get(), &manager);
    EXPECT_TRUE(manager.PlayerSettings.SoundEnabled);
    EXPECT_TRUE(manager.PlayerSettings.MusicEnabled);
    EXPECT_EQ(manager.PlayerSettings.ControlMethod, ControlMethods::Joystick);
    EXPECT_TRUE(manager.PlayerSettings.IsRightHanded);
    EXPECT_EQ(manager.PlayerAnalytics.PlayerMoney, 0);
    EXPECT_EQ(manager.PlayerAnalytics.TotalLevelsUnlocked, 1);
    EXPECT_EQ(manager.PlayerAnalytics, AnalyticsStore{});
    EXPECT_FALSE(manager.SameSession);
    // An empty search text matches each message, so this allows no error at all: missing records
    // are not a failure.
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
    // Loading alone stores nothing.
    EXPECT_FALSE(Prefs::HasKey(kSettingsKey));
    EXPECT_FALSE(Prefs::HasKey(kAnalyticsKey));
}

TEST_F(SaveDataTest, TheFirstManagerIsKeptAcrossScenesAndALaterOneRemovesItself) {
    TestWorld world;
    SaveDataManager& first = MakeManager(world);
    first.PlayerAnalytics.PlayerMoney = 40;
    // The handle turns false once its object is destroyed, so the test can ask for the copy after
    // it has gone.
    Handle<SceneObject> second(&world.Create("SaveData (copy)"));
    second->AddComponent<SaveDataManager>();
    world.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(SaveDataManager::Instance.Get(), &first);
    EXPECT_TRUE(first.GetObject().Persistent());
    EXPECT_EQ(first.PlayerAnalytics.PlayerMoney, 40);  // the copy did not reload the first one
}

TEST_F(SaveDataTest, EveryMemberOfBothRecordsSurvivesASaveAndALoad) {
    struct Case {
        const char* member;
        std::function<void(SettingsStore&, AnalyticsStore&)> change;
    };
    // Each case changes one member away from its default, which is why TotalLevelsUnlocked is set
    // to 0: it starts at 1. The value 1e-42f lies below the smallest normal float, so it would
    // come back as 0 if such values were flushed on the way. The two money limits check that the
    // full Int32 range is kept.
    const Case cases[] = {
        {"SoundEnabled", [](SettingsStore& s, AnalyticsStore&) { s.SoundEnabled = false; }},
        {"MusicEnabled", [](SettingsStore& s, AnalyticsStore&) { s.MusicEnabled = false; }},
        {"ControlMethod", [](SettingsStore& s, AnalyticsStore&) { s.ControlMethod = ControlMethods::Tilt; }},
        {"IsRightHanded", [](SettingsStore& s, AnalyticsStore&) { s.IsRightHanded = false; }},
        {"TotalPlays", [](SettingsStore&, AnalyticsStore& a) { a.TotalPlays = 2'000'000'000; }},
        {"TotalPlayTime", [](SettingsStore&, AnalyticsStore& a) { a.TotalPlayTime = 12345.678f; }},
        {"TotalPlayTime tiny", [](SettingsStore&, AnalyticsStore& a) { a.TotalPlayTime = 1e-42f; }},
        {"TotalLaunches", [](SettingsStore&, AnalyticsStore& a) { a.TotalLaunches = 17; }},
        {"TotalCompleted", [](SettingsStore&, AnalyticsStore& a) { a.TotalCompleted = 3; }},
        {"TotalFailed", [](SettingsStore&, AnalyticsStore& a) { a.TotalFailed = 4; }},
        {"TotalSkipped", [](SettingsStore&, AnalyticsStore& a) { a.TotalSkipped = 5; }},
        {"TotalRetries", [](SettingsStore&, AnalyticsStore& a) { a.TotalRetries = 6; }},
        {"LastSelectedVehicleID", [](SettingsStore&, AnalyticsStore& a) { a.LastSelectedVehicleID = 9; }},
        {"TotalLevelsUnlocked", [](SettingsStore&, AnalyticsStore& a) { a.TotalLevelsUnlocked = 0; }},
        {"PlayerMoney", [](SettingsStore&, AnalyticsStore& a) { a.PlayerMoney = 123'456; }},
        {"PlayerMoney negative", [](SettingsStore&, AnalyticsStore& a) { a.PlayerMoney = -750; }},
        {"PlayerMoney lowest",
         [](SettingsStore&, AnalyticsStore& a) { a.PlayerMoney = std::numeric_limits<std::int32_t>::min(); }},
        {"PlayerMoney highest",
         [](SettingsStore&, AnalyticsStore& a) { a.PlayerMoney = std::numeric_limits<std::int32_t>::max(); }},
        {"HasSeenIntroTutorial", [](SettingsStore&, AnalyticsStore& a) { a.HasSeenIntroTutorial = true; }},
        {"HasSelectedControls", [](SettingsStore&, AnalyticsStore& a) { a.HasSelectedControls = true; }},
        {"mapPurchased", [](SettingsStore&, AnalyticsStore& a) { a.mapPurchased = true; }},
        {"selectedPoliceVersion", [](SettingsStore&, AnalyticsStore& a) { a.selectedPoliceVersion = true; }},
    };
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    for (const Case& c : cases) {
        SettingsStore settings;
        AnalyticsStore analytics;
        c.change(settings, analytics);
        // A change that equals the default would prove nothing, since a failed load gives the
        // defaults as well.
        ASSERT_TRUE(settings != SettingsStore{} || analytics != AnalyticsStore{})
            << c.member << " changed nothing";
        manager.PlayerSettings = settings;
        manager.PlayerAnalytics = analytics;
        ASSERT_TRUE(manager.SaveData()) << c.member;
        EXPECT_TRUE(IsPlainAscii(Prefs::GetString(kSettingsKey))) << c.member;
        EXPECT_TRUE(IsPlainAscii(Prefs::GetString(kAnalyticsKey))) << c.member;
        // Puts other values in memory before the load, so that the comparison below cannot pass on
        // what was there before the save.
        manager.PlayerSettings = SettingsStore(false, false, ControlMethods::Tilt);
        manager.PlayerAnalytics.PlayerMoney = 99;
        manager.LoadData();
        EXPECT_EQ(manager.PlayerSettings, settings) << c.member;
        EXPECT_EQ(manager.PlayerAnalytics, analytics) << c.member;
    }
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
}

TEST_F(SaveDataTest, StoredValueIsAsciiThoughTheScrambledTextHoldsNulAndNonAscii) {
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    // Look for an amount whose scrambled text holds a NUL (a Base64 digit equal to its key
    // character); position 2 of every text meets the key's "§" and leaves ASCII.
    bool foundNul = false;
    for (std::int32_t money = 0; money < 5000 && !foundNul; ++money) {
        AnalyticsStore record;
        record.PlayerMoney = money;
        std::string stored = manager.EncryptData(record);
        std::string utf8;
        std::string reason;
        // Undoes the outer two layers, URL encoding and UTF-8, to look at the scrambled text
        // itself.
        ASSERT_TRUE(SaveTextCodec::FormUrlDecode(stored, utf8, reason));
        std::u16string scrambled;
        ASSERT_TRUE(utf8::ToUtf16(utf8, scrambled));
        // The analytics buffer has 512 bytes. Base64 turns each started group of 3 into 4
        // characters: 171 groups give 684.
        ASSERT_EQ(scrambled.size(), 684u);
        ASSERT_GE(scrambled[2], 0x80);
        if (scrambled.find(u'\0') == std::u16string::npos) continue;
        foundNul = true;
        EXPECT_TRUE(IsPlainAscii(stored)) << stored;
        manager.PlayerAnalytics = record;
        ASSERT_TRUE(manager.SaveSingle(SaveDataTypes::SavedData_Analytics));
        // SaveSingle must store the same text that EncryptData returned for an equal record.
        EXPECT_EQ(Prefs::GetString(kAnalyticsKey), stored);
        // Clears the amount in memory, so it can only come back from the store.
        manager.PlayerAnalytics = {};
        manager.LoadData();
        EXPECT_EQ(manager.PlayerAnalytics.PlayerMoney, money);
    }
    // Without this check the test would pass even if no amount up to 4999 gave a NUL and the save
    // and load were never tried.
    EXPECT_TRUE(foundNul);
}

TEST_F(SaveDataTest, AChangedKeyOrLimitLoadsDefaultsAndKeepsTheStoredText) {
    struct Case {
        const char* what;
        std::u16string key;
        std::int32_t limit;
    };
    const Case cases[] = {
        {"another key", u"another key", SaveCipher::kDefaultIterationLimit},
        {"the key with one character changed", u"%t\u00A7M_8?Z&Qv3!7", SaveCipher::kDefaultIterationLimit},
        // Both texts (344 and 684 characters) get another step.
        {"a lower limit", SaveCipher::Default().EncryptionKey, 100},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SaveDataManager& manager = MakeManager(world);
        manager.PlayerSettings = SettingsStore(false, false, ControlMethods::Tilt);
        manager.PlayerAnalytics.PlayerMoney = 5000;
        ASSERT_TRUE(manager.SaveData());
        const std::string settingsText = Prefs::GetString(kSettingsKey);
        const std::string analyticsText = Prefs::GetString(kAnalyticsKey);

        // The next load uses the manager's current key and limit, so changing them after the save
        // is enough to make both stored texts unreadable.
        manager.EncryptionKey = c.key;
        manager.IterationLimit = c.limit;
        manager.LoadData();
        EXPECT_EQ(manager.PlayerSettings, SettingsStore{}) << c.what;
        EXPECT_EQ(manager.PlayerAnalytics, AnalyticsStore{}) << c.what;
        // One error for each record. The world is new in each case, so errors from an earlier case
        // are not counted.
        EXPECT_EQ(world.CountLog(LogSeverity::Error, kLoadFailed), 2) << c.what;
        // A failed load must not replace the stored text with the defaults it falls back to.
        EXPECT_EQ(Prefs::GetString(kSettingsKey), settingsText) << c.what;
        EXPECT_EQ(Prefs::GetString(kAnalyticsKey), analyticsText) << c.what;
        // A copy is kept aside, since the next save replaces the text.
        EXPECT_EQ(Prefs::GetString(SaveDataManager::UnreadableKey(SaveDataTypes::SavedData_Analytics)),
                  analyticsText);

        // The original key and limit read it again.
        manager.EncryptionKey = SaveCipher::Default().EncryptionKey;
        manager.IterationLimit = SaveCipher::kDefaultIterationLimit;
        manager.LoadData();
        EXPECT_EQ(manager.PlayerAnalytics.PlayerMoney, 5000) << c.what;
        // The manager is destroyed in the step, and the store is emptied after that, copies of
        // unreadable texts included, so the next case starts from nothing.
        Destroy(&manager.GetObject());
        world.Step();
        Prefs::DeleteAll();
    }
}

TEST_F(SaveDataTest, KeyAndLimitComeFromTheSettingsFileAndTheKeyIsNeverLogged) {
    // The é takes two bytes in UTF-8 but one UTF-16 unit in the key, so the conversion is tested
    // too. The searches below look for an ASCII fragment of the key, which finds it even if a
    // message shows only part of it or spells the é differently.
    const std::string secret = "Zq-secret-\xC3\xA9-key";
    {
        TestWorld world;
        // Both settings must be in place before the manager is created, because it takes them over
        // at that point.
        Settings::SetString(SaveCipher::kEncryptionKeySetting, secret);
        Settings::SetInt(SaveCipher::kIterationLimitSetting, 50);
        SaveDataManager& manager = MakeManager(world);
        EXPECT_EQ(manager.IterationLimit, 50);
        std::u16string expected;
        ASSERT_TRUE(utf8::ToUtf16(secret, expected));
        EXPECT_EQ(manager.EncryptionKey, expected);
        manager.AddMoney(10);
        EXPECT_TRUE(Settings::IsSecret(SaveCipher::kEncryptionKeySetting));
        for (const std::string& line : Settings::Describe())
            EXPECT_EQ(line.find("secret-"), std::string::npos) << line;
    }
    // With the built-in values (a new world starts without settings) the record is unreadable;
    // the failure names no key.
    {
        TestWorld world;
        SaveDataManager& manager = MakeManager(world);
        EXPECT_EQ(manager.PlayerAnalytics.PlayerMoney, 0);
        // Both records were stored under the custom key, so each of them fails once.
        EXPECT_EQ(world.CountLog(LogSeverity::Error, kLoadFailed), 2);
        for (const LogEntry& entry : world.LogLines()) {
            EXPECT_EQ(entry.message.find("secret-"), std::string::npos) << entry.message;
        }
    }
    // Values that cannot scramble reversibly fall back to the built-in ones, with an error.
    struct Case {
        const char* key;
        const char* limit;
    };
    // The second key starts with a character outside the basic plane, which takes two UTF-16
    // units. Mixing such halves into the text can leave unpaired ones, and UTF-8 cannot carry
    // those. The limits are given as text, 0 and negative numbers being refused.
    const Case bad[] = {
        {"", "500"}, {"\xF0\x9F\x8F\x8D key-with-secret-astral", "500"}, {"ok", "0"}, {"ok", "-3"}};
    for (const Case& c : bad) {
        TestWorld world;
        Settings::SetString(SaveCipher::kEncryptionKeySetting, c.key);
        Settings::SetString(SaveCipher::kIterationLimitSetting, c.limit);
        SaveDataManager& manager = MakeManager(world);
        // Only the bad value of a pair falls back: the first two cases keep the limit 500, the
        // last two keep the key "ok".
        bool keyBad = std::string(c.key) != "ok";
        std::u16string ok = u"ok";
        EXPECT_EQ(manager.EncryptionKey, keyBad ? SaveCipher::Default().EncryptionKey : ok) << c.key;
        EXPECT_EQ(manager.IterationLimit,
                  std::string(c.limit) == "500" ? 500 : SaveCipher::kDefaultIterationLimit);
        EXPECT_GE(world.CountLog(LogSeverity::Error, "Save data: the setting"), 1) << c.key;
        for (const LogEntry& entry : world.LogLines()) {
            EXPECT_EQ(entry.message.find("secret-"), std::string::npos) << entry.message;
        }
    }
}

TEST_F(SaveDataTest, SavingTheLevelsRecordWritesNothing) {
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    manager.PlayerAnalytics.PlayerMoney = 77;
    // Reports success although nothing is stored for this record, so a caller cannot take the
    // result as proof of a write.
    EXPECT_TRUE(manager.SaveSingle(SaveDataTypes::SavedData_Levels));
    EXPECT_FALSE(Prefs::HasKey("SavedData_Levels"));
    EXPECT_FALSE(Prefs::HasKey(kSettingsKey));
    EXPECT_FALSE(Prefs::HasKey(kAnalyticsKey));

    ASSERT_TRUE(manager.SaveSingle(SaveDataTypes::SavedData_Analytics));
    EXPECT_TRUE(Prefs::HasKey(kAnalyticsKey));
    EXPECT_FALSE(Prefs::HasKey(kSettingsKey));  // one record only
    const std::string before = Prefs::GetString(kAnalyticsKey);
    // The amount in memory now differs from the stored one, so a stray write of the analytics
    // record would change the stored text.
    manager.PlayerAnalytics.PlayerMoney = 78;
    EXPECT_TRUE(manager.SaveSingle(SaveDataTypes::SavedData_Levels));
    EXPECT_EQ(Prefs::GetString(kAnalyticsKey), before);
}

TEST_F(SaveDataTest, DamagedRecordsLoadDefaultsWithTheMessageAndStayStored) {
    std::vector<std::uint8_t> settingsStream =
        StreamOf(SaveRecordCodec::ToObject(SettingsStore(false, false, ControlMethods::Tilt)));
    // The written length of the settings record: its last non-zero byte is the end record.
    std::size_t written = settingsStream.size();
    // Zeros inside the record are not at risk, because the trimming stops at the non-zero end
    // record. The settings record comes to 241 of the buffer's 256 bytes.
    while (written > 0 && settingsStream[written - 1] == 0)
        --written;
    ASSERT_EQ(settingsStream[written - 1], 11);

    NrbfObject wrongType = SaveRecordCodec::ToObject(SettingsStore{});
    // The value would make sense as a Boolean, but the type is wrong and must be refused on its
    // own.
    wrongType.members[0].value = NrbfValue::Int32(1);  // SoundEnabled as a number

    struct Case {
        const char* what;
        std::string stored;
        const char* reason;
    };
    std::vector<std::uint8_t> garbage = settingsStream;
    // Lands in the zero tail, at index 244 of 256, with zeros before it. The reader must check the
    // tail to its end and not stop at the first zero.
    garbage[written + 3] = 0x5A;
    // Leaving off nine bytes removes the end record, the last Boolean, the four-byte enumeration
    // value and three bytes of the library id before it, so the cut falls inside the nested
    // record.
    std::vector<std::uint8_t> truncated(settingsStream.begin(),
                                        settingsStream.begin() + static_cast<std::ptrdiff_t>(written) - 9);
    // The first three cases are scrambled properly, so only the stream reader or the codec can
    // refuse them. The other three are stored as they are, and each fails at a different earlier
    // stage: Base64, URL decoding and UTF-8.
    const Case cases[] = {
        {"trailing garbage", StoredTextOf(garbage), "unexpected bytes after the end"},
        {"a truncated record", StoredTextOf(truncated), "the record ends inside"},
        {"a wrong member type", StoredTextOf(StreamOf(wrongType)), "SoundEnabled holds Int32"},
        {"text that is not Base64 once unscrambled", "abcdefgh", "not Base64"},
        {"a broken URL escape", "%%zz", "not URL-encoded"},
        {"an escape that is not UTF-8", "%FF%FE", "not UTF-8"},
    };
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        AnalyticsStore progress;
        progress.PlayerMoney = 321;
        {
            // A first world stores two good records and ends with this block. Only the settings
            // text is then replaced, so the analytics record must still load.
            TestWorld world;
            SaveDataManager& writer = MakeManager(world);
            writer.PlayerAnalytics = progress;
            ASSERT_TRUE(writer.SaveData());
        }
        ASSERT_TRUE(Prefs::SetString(kSettingsKey, c.stored));

        TestWorld world;
        SaveDataManager& manager = MakeManager(world);
        EXPECT_EQ(manager.PlayerSettings, SettingsStore{}) << c.what;
        EXPECT_EQ(manager.PlayerAnalytics, progress) << c.what << ": the other record still loads";
        // Exactly one error, as the damage to one record must not make the other fail.
        EXPECT_EQ(world.CountLog(LogSeverity::Error, kLoadFailed), 1) << c.what;
        EXPECT_TRUE(world.LogContains(c.reason)) << c.what;
        EXPECT_EQ(Prefs::GetString(kSettingsKey), c.stored) << c.what;
    }
}

TEST_F(SaveDataTest, AValueOfAnotherTypeIsAReadFailure) {
    // The key exists but holds an integer. That is reported as a failure to read the store, with
    // its own message, and not as a failure to decode a text.
    ASSERT_TRUE(Prefs::SetInt(kAnalyticsKey, 5));
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    EXPECT_EQ(manager.PlayerAnalytics, AnalyticsStore{});
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "Failed to load PlayerPrefs! Reason: "), 1);
    // The value of the wrong type stays in the store after the failed read.
    EXPECT_EQ(Prefs::GetInt(kAnalyticsKey), 5);
    // An empty stored string is simply the defaults.
    ASSERT_TRUE(Prefs::SetString(kSettingsKey, ""));
    // The analytics key still holds the integer, so this load can report it again. That is why
    // only decoding failures are counted below.
    world.ClearLog();
    manager.LoadData();
    EXPECT_EQ(manager.PlayerSettings, SettingsStore{});
    EXPECT_EQ(world.CountLog(LogSeverity::Error, kLoadFailed), 0);
}

TEST_F(SaveDataTest, DeleteSaveDataLeavesTheDefaultsStored) {
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    manager.PlayerAnalytics.PlayerMoney = 900;
    manager.PlayerAnalytics.mapPurchased = true;
    manager.PlayerSettings.MusicEnabled = false;
    ASSERT_TRUE(manager.SaveData());
    // A key that belongs to neither record, to show that deletion empties the whole store.
    ASSERT_TRUE(Prefs::SetInt("Map", 1));

    manager.DeleteSaveData();
    EXPECT_TRUE(world.LogContains("Clearing all saved data!"));
    EXPECT_FALSE(Prefs::HasKey("Map"));
    EXPECT_EQ(manager.PlayerAnalytics, AnalyticsStore{});
    EXPECT_EQ(manager.PlayerSettings, SettingsStore{});
    // The defaults are written again after the deletion, so both keys exist, unlike after a first
    // launch.
    ASSERT_TRUE(Prefs::HasKey(kSettingsKey));
    ASSERT_TRUE(Prefs::HasKey(kAnalyticsKey));
    EXPECT_EQ(manager.DecryptString(Prefs::GetString(kAnalyticsKey), AnalyticsStore{}), AnalyticsStore{});
    // The second argument differs from the defaults here, so a result that merely handed it back
    // would not pass.
    EXPECT_EQ(manager.DecryptString(Prefs::GetString(kSettingsKey),
                                    SettingsStore(false, false, ControlMethods::Tilt)),
              SettingsStore{});
}

TEST_F(SaveDataTest, AddMoneyAddsSpendsAndSaturates) {
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    struct Step {
        std::int32_t add;
        std::int32_t total;
    };
    // The steps build on each other. From -200, adding the lowest Int32 would go below the range
    // and stays at the lowest value; adding the highest then gives -1, and adding it again gives
    // one less than the highest. The final 10 would go past the top and stops there. Signed
    // overflow is undefined in C++, so the sum cannot simply be formed in an Int32 and checked
    // afterwards.
    const Step steps[] = {
        {500, 500},
        {-700, -200},  // a balance may go below zero
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<std::int32_t>::max(), -1},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max() - 1},
        {10, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Step& step : steps) {
        manager.AddMoney(step.add);
        EXPECT_EQ(manager.PlayerAnalytics.PlayerMoney, step.total);
        // Saved at once.
        EXPECT_EQ(manager.DecryptString(Prefs::GetString(kAnalyticsKey), AnalyticsStore{}).PlayerMoney,
                  step.total);
    }
}

TEST_F(SaveDataTest, SettingsAndProgressSurviveARestartOfTheGameProcess) {
    // The first run lives in a child process: it opens the store, changes both records and exits
    // the way the game does (saving and closing the store).
    Prefs::Close();
    // The parent closed its store before the fork, so the child does not inherit an open one and
    // each process opens the folder for itself.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child collects its result in ok instead of using test assertions, because a fatal
        // one would return from the test body and let the child run on as a second test process.
        bool ok = Prefs::Open(folder_);
        {
            TestWorld world;
            SaveDataManager& manager = MakeManager(world);
            manager.PlayerSettings.ControlMethod = ControlMethods::Tilt;
            manager.PlayerSettings.SoundEnabled = false;
            manager.PlayerAnalytics.HasSelectedControls = true;
            manager.AddMoney(-125);
            // Stops at the first failure, so nothing is saved if the store could not be opened.
            // The world ends with this block, before the store is closed.
            ok = ok && manager.SaveData() && Prefs::Save();
        }
        Prefs::Close();
        // Leaves at once, without exit handlers or static destructors, and without flushing output
        // buffers copied from the parent, which could otherwise print the same text twice.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED is tested first because the exit status means something only after a normal exit;
    // a child ended by a signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The parent opens the folder anew, so the values checked below can only have come from the
    // child through the files.
    ASSERT_TRUE(Prefs::Open(folder_));
    TestWorld world;
    SaveDataManager& manager = MakeManager(world);
    EXPECT_EQ(manager.PlayerSettings.ControlMethod, ControlMethods::Tilt);
    EXPECT_FALSE(manager.PlayerSettings.SoundEnabled);
    EXPECT_TRUE(manager.PlayerAnalytics.HasSelectedControls);
    EXPECT_EQ(manager.PlayerAnalytics.PlayerMoney, -125);
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
}

}  // namespace
}  // namespace tr
