/*
 * Drives the desktop analytics SDK against a JSON-lines file in a temporary folder and reads back
 * what was recorded. The fixture fills in the options, a test may change them, and the SDK is then
 * built from them, so changes must come before construction. Recording tests mostly close the
 * SDK's scope before parsing the file with Lines(). Answers to asynchronous calls arrive on
 * another thread, and Signal hands them over to the test thread.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/sdk/DesktopAnalyticsSdk.h"

namespace tr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// Waits (up to a generous bound, never as an assertion on speed) for a flag set by another thread.
class Signal {
public:
    // The flag and the thread id change under one lock, so a waiter that sees the flag also sees
    // the id and whatever the callback wrote before this call. Callbacks must therefore store
    // their results first and call Set last.
    void Set(std::thread::id from) {
        std::lock_guard lock(mutex_);
        set_ = true;
        thread_ = from;
        changed_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers a Set that came before the wait, whose notification would otherwise
        // be missed, and ignores spurious wake-ups. After 30 seconds without a Set the result is
        // false.
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return set_; });
    }
    // Takes no lock, so call it after Wait has returned true.
    std::thread::id Thread() const { return thread_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
    std::thread::id thread_;
};

class DesktopAnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's address and the clock ticks together keep the folders of tests running at
        // the same time apart.
        folder = fs::temp_directory_path() /
                 ("tr_analytics_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder);
        options.file = folder / "analytics.jsonl";
        options.readyDelaySeconds = 0.01;
        options.tokenDelaySeconds = 0.01;
        options.subscribeDelaySeconds = 0.0;
    }
    // The SDK is a local of the test body, so it has been destroyed before its folder is removed.
    void TearDown() override { fs::remove_all(folder); }

    // A line that is not complete JSON makes parse throw, which fails the calling test. A file
    // that cannot be opened gives an empty list.
    std::vector<Json> Lines() const {
        std::vector<Json> lines;
        std::ifstream in(options.file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(Json::parse(line));
        return lines;
    }

    fs::path folder;
    DesktopAnalyticsOptions options;
};

TEST_F(DesktopAnalyticsSdkTest, ReadinessTokenAndSubscriptionsArriveFromTheWorkerThread) {
    DesktopAnalyticsSdk sdk(options);
    Signal token;
    std::string tokenText;
    sdk.SetTokenReceivedHandler([&](const std::string& value) {
        tokenText = value;
        token.Set(std::this_thread::get_id());
    });
    Signal ready;
    // Starts at a value other than the expected one, so the check below proves that the callback
    // wrote it.
    DependencyStatus status = DependencyStatus::UnavailableOther;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus answer) {
        status = answer;
        ready.Set(std::this_thread::get_id());
    });
    ASSERT_TRUE(ready.Wait());
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_NE(ready.Thread(), std::this_thread::get_id());
    ASSERT_TRUE(token.Wait());
    EXPECT_NE(token.Thread(), std::this_thread::get_id());
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(tokenText.rfind("desktop-", 0), 0u);

    Signal subscribed;
    SdkTaskResult result = SdkTaskResult::Failed;
    sdk.Subscribe("REMOTE_CONFIG", [&](SdkTaskResult answer, const std::string&) {
        result = answer;
        subscribed.Set(std::this_thread::get_id());
    });
    ASSERT_TRUE(subscribed.Wait());
    EXPECT_EQ(result, SdkTaskResult::Succeeded);
    EXPECT_NE(subscribed.Thread(), std::this_thread::get_id());
}

TEST_F(DesktopAnalyticsSdkTest, EveryCallIsOneJsonObjectPerLine) {
    {
        DesktopAnalyticsSdk sdk(options);
        sdk.LogEvent("app_open");
        sdk.LogEvent("stats", AnalyticsParameter{"miles", std::int64_t{12}});
        sdk.LogEvent("stats", AnalyticsParameter{"speed", 2.5});
        // These texts hold characters JSON must escape and one byte, 0xFF, that is not valid
        // UTF-8. A raw newline would split the record over two lines and break Lines(). The bad
        // byte is expected back as the replacement character, EF BF BD in UTF-8.
        sdk.LogEvent("quote\"and\nnewline",
                     AnalyticsParameter{"tab\there", std::string("ctrl\x01 and \xFF bad")});
        sdk.SetCurrentScreen("main_menu");
        sdk.SetUserProperty("personalised", "yes");
        sdk.SetUserId("0f0e");
        sdk.CrashLog("Banner failed");
        sdk.CrashRecordException("boom");
        sdk.CrashSetCustomKey("personalised", "yes");
        sdk.CrashSetUserId("0f0e");
        sdk.SetLogLevel(SdkLogLevel::Verbose);
    }
    const auto lines = Lines();
    // One line per call, in call order, so the indexes below follow the sequence above.
    ASSERT_EQ(lines.size(), 12u);
    for (const auto& line : lines) {
        ASSERT_TRUE(line.is_object());
        EXPECT_TRUE(line["time"].is_string());
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u) << "e.g. 2026-01-02T03:04:05.678Z";
        EXPECT_TRUE(line["parameters"].is_object());
    }
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "app_open");
    EXPECT_EQ(lines[1]["parameters"]["miles"], 12);
    EXPECT_DOUBLE_EQ(lines[2]["parameters"]["speed"].get<double>(), 2.5);
    EXPECT_EQ(lines[3]["name"], "quote\"and\nnewline");
    EXPECT_EQ(lines[3]["parameters"]["tab\there"], "ctrl\x01 and \xEF\xBF\xBD bad");
    EXPECT_EQ(lines[4]["kind"], "screen");
    EXPECT_EQ(lines[5]["kind"], "user_property");
    EXPECT_EQ(lines[5]["parameters"]["value"], "yes");
    EXPECT_EQ(lines[6]["kind"], "user_id");
    EXPECT_EQ(lines[6]["name"], "0f0e");
    EXPECT_EQ(lines[7]["kind"], "crash_log");
    EXPECT_EQ(lines[8]["kind"], "exception");
    EXPECT_EQ(lines[9]["kind"], "crash_key");
    EXPECT_EQ(lines[10]["kind"], "crash_user_id");
    EXPECT_EQ(lines[11]["kind"], "log_level");
    EXPECT_EQ(lines[11]["name"], "verbose");
}

TEST_F(DesktopAnalyticsSdkTest, SwitchedOffCollectionRecordsNothingOfItsKind) {
    {
        DesktopAnalyticsSdk sdk(options);
        sdk.SetAnalyticsCollectionEnabled(false);
        sdk.LogEvent("dropped");
        sdk.CrashLog("kept");
        sdk.SetCrashCollectionEnabled(false);
        sdk.CrashLog("dropped too");
        sdk.SetAnalyticsCollectionEnabled(true);
        sdk.LogEvent("kept");
    }
    std::vector<std::string> kinds;
    for (const auto& line : Lines())
        kinds.push_back(line["kind"].get<std::string>() + ":" + line["name"].get<std::string>());
    // Changing a switch is itself recorded, even when it turns collection off. The two switches
    // are independent: the first crash log is kept while analytics is off.
    EXPECT_EQ(kinds, (std::vector<std::string>{"collection:analytics", "crash_log:kept", "collection:crash",
                                               "collection:analytics", "event:kept"}));
}

TEST_F(DesktopAnalyticsSdkTest, ALongTextIsCutBetweenCharacters) {
    std::string accents = "x";  // odd length: a byte cut would split the last character
    for (int i = 0; i < 5000; ++i)
        accents += "\xC3\xA9";
    {
        DesktopAnalyticsSdk sdk(options);
        sdk.CrashLog(accents);
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const auto cut = lines[0]["name"].get<std::string>();
    // The text is one byte followed by two-byte characters, so characters end at odd lengths. An
    // even limit falls inside a pair, and the cut must step back one byte.
    EXPECT_EQ(cut.size(), DesktopAnalyticsSdk::kMaxTextBytes - 1);
    EXPECT_EQ(cut.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character from a split";
}

TEST_F(DesktopAnalyticsSdkTest, LongTextsAreCutAndAFullFileIsMovedAside) {
    options.maxFileBytes = 2000;
    {
        DesktopAnalyticsSdk sdk(options);
        sdk.CrashLog(std::string(10000, 'x'));
        // Read while the SDK is still alive, so the record must have reached the file by the time
        // CrashLog returns.
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["name"].get<std::string>().size(), DesktopAnalyticsSdk::kMaxTextBytes);
        for (int i = 0; i < 40; ++i)
            sdk.LogEvent("event_" + std::to_string(i));
    }
    EXPECT_LE(fs::file_size(options.file), options.maxFileBytes);
    auto aside = options.file;
    // Appends to the file name itself, giving analytics.jsonl.1 beside the current file; the path
    // operator /= would name a child instead.
    aside += ".1";
    EXPECT_TRUE(fs::exists(aside));
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    // The newest record must be in the current file and not in the one moved aside.
    EXPECT_EQ(lines.back()["name"], "event_39");
}

TEST_F(DesktopAnalyticsSdkTest, AnUnwritableFileDropsRecordsWithoutFailing) {
    // The parent folders do not exist, and the check below also requires that the SDK does not
    // create the file by making them.
    options.file = folder / "missing" / "sub" / "analytics.jsonl";
    DesktopAnalyticsSdk sdk(options);
    sdk.LogEvent("lost");
    sdk.LogEvent("lost again");
    EXPECT_FALSE(fs::exists(options.file));
}

}  // namespace
}  // namespace tr
