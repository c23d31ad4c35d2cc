/*
 * Drives the analytics service against a fake SDK and checks what reaches it, in which form and in
 * which frame. Calls made before readiness wait in a queue: one frame starts the dependency check,
 * the next handles its answer, and the one after replays the queue, which is why several tests
 * step three frames. From then on calls reach the fake at once. Readiness, queue and listeners
 * belong to the current engine, so tests that need a second run destroy the world and build
 * another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/core/Prefs.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseMessagingManager.h"
#include "services/ServiceTest.h"

namespace tr::test {
namespace {

using Format = FirebaseAnalyticsManager::FormatType;
using ::testing::ElementsAre;

// Keeps the order in which the fake recorded the calls, so ElementsAre on the result checks order
// as well as content. Other kinds of call, such as "screen", are left out.
std::vector<std::string> EventNames(const FakeAnalyticsSdk& fake) {
    std::vector<std::string> names;
    for (const auto& call : fake.CallsOf("event"))
        names.push_back(call.name);
    return names;
}

struct FormatCase {
    std::string input;
    Format type;
    std::string expected;
};

// Pins three rules: spaces become underscores, letters turn lower case, and the result is cut to a
// length that depends on the type. Most limits are probed with input one character too long, such
// as 41 against 40 or 101 against 100, and a string of exactly 40 must come back whole.
TEST(FixFormattingTest, SpacesLowerCaseAndLimits) {
    const std::string s41(41, 'a');
    const std::string s37(37, 'B');
    const std::string s101(101, 'v');
    const std::string s25(25, 'n');
    // 41 two-byte letters: cut to 40 whole characters, never inside one.
    std::string accents;
    for (int i = 0; i < 41; ++i)
        accents += "\xC3\xA9";
    // Among the separators only the space is replaced: the colon in "Map ID: 3" and the tab, dash
    // and dot further down survive. The value 9 is none of the types named here and gets the limit
    // of 24, so 37 letters B give 24 letters b. Limits count characters, not bytes, which is why
    // 41 accented letters of two bytes each end at 80 bytes.
    const std::vector<FormatCase> cases = {
        {"Main Menu", Format::EventName, "main_menu"},
        {"Session Exit Stats", Format::EventName, "session_exit_stats"},
        {"Map ID: 3", Format::EventParameterName, "map_id:_3"},
        {s41, Format::EventName, std::string(40, 'a')},
        {s41, Format::EventParameterName, std::string(40, 'a')},
        {s101, Format::EventParameterValue, std::string(100, 'v')},
        {s25, Format::UserPropertyName, std::string(24, 'n')},
        {s37, Format::UserPropertyValue, std::string(36, 'b')},
        {s37, static_cast<Format>(9), std::string(24, 'b')},
        {std::string(40, 'x'), Format::EventName, std::string(40, 'x')},
        {"Tabs\tand-dots.Stay", Format::EventName, "tabs\tand-dots.stay"},
        {accents, Format::EventName, accents.substr(0, 80)},
        {"", Format::EventName, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirebaseAnalyticsManager::FixFormatting(c.input, c.type), c.expected)
            << "input '" << c.input << "' type " << static_cast<int>(c.type);
    }
}

class FirebaseAnalyticsTest : public ServiceTest {};

// Follows the queue one frame at a time, because each frame has its own visible effect. Stepping
// three frames in one go would hide whether the replay ran too early.
TEST_F(FirebaseAnalyticsTest, CallsBeforeReadinessAreSentAfterItFormattedAndInOrder) {
    // Before any manager exists: the queue is there from the engine's start.
    FirebaseAnalyticsManager::LogEvent("Before Manager");
    FirebaseManager& manager = AddManager();
    FirebaseAnalyticsManager::LogEvent("Session Exit Stats", "3 Refuels");
    FirebaseAnalyticsManager::LogScreen("Main Menu");
    EXPECT_EQ(fake->Count("event"), 0u);
    EXPECT_GE(FirebaseManager::QueuedCount(), 3u);

    world->Step(1);  // Start: the dependency check answers on the SDK's thread
    EXPECT_TRUE(FirebaseManager::IsInitialised());
    EXPECT_EQ(fake->Count("event"), 0u) << "nothing is replayed before the main thread hears of it";
    world->Step(1);  // the readiness event: user id, app-open, REMOTE_CONFIG
    // The app-open event does not pass through the queue, so it lands ahead of events that were
    // logged before readiness. The three calls made above are still waiting at this point.
    EXPECT_THAT(EventNames(*fake), ElementsAre("app_open"));
    EXPECT_EQ(FirebaseManager::QueuedCount(), 3u) << "the replay waits one frame";
    world->Step(1);
    EXPECT_EQ(FirebaseManager::QueuedCount(), 0u);
    // Three queued calls add just two names here, since the screen call is recorded under its own
    // kind and is checked separately below.
    EXPECT_THAT(EventNames(*fake), ElementsAre("app_open", "before_manager", "session_exit_stats"));
    auto user = fake->CallsOf("user_id");
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].name, manager.persistantUserId);
    // Analytics and crash reporting must receive the same id, so that both describe one user.
    EXPECT_EQ(fake->CallsOf("crash_user_id").at(0).name, manager.persistantUserId);
    auto exitStats = fake->CallsOf("event", "session_exit_stats");
    // A single string parameter arrives in the detail field, formatted like a name: "3 Refuels"
    // becomes "3_refuels".
    EXPECT_EQ(exitStats.at(0).detail, "3_refuels");
    EXPECT_EQ(std::get<std::string>(*exitStats.at(0).value), "");
    EXPECT_EQ(fake->CallsOf("screen").at(0).name, "main_menu");

    // Ready now: calls go straight through.
    FirebaseAnalyticsManager::LogEvent("After");
    EXPECT_EQ(fake->Count("event", "after"), 1u);
}

TEST_F(FirebaseAnalyticsTest, EveryOperationReachesTheSdkInItsForm) {
    AddReadyManager();
    // Readiness itself sends a user id and an app-open event. Dropping them here lets at(0) and
    // the count of four below refer to this test's own calls.
    fake->ClearCalls();
    FirebaseAnalyticsManager::LogEvent("Crash Event", "Map ID: 1", "Map enter time: 12");
    FirebaseAnalyticsManager::LogEvent("Stats", "Miles Driven", std::int32_t{42});
    FirebaseAnalyticsManager::LogEvent("Stats", "Top Speed", 2.5f);
    // 2 to the power of 40 does not fit in 32 bits, so this call would expose any narrowing on the
    // way to the SDK.
    FirebaseAnalyticsManager::LogEvent("Stats", "Play Time", std::int64_t{1} << 40);
    FirebaseAnalyticsManager::SetUserProperty("Personalised", "Yes Please");
    FirebaseAnalyticsManager::LogError("Banner Failed: No Fill");
    FirebaseAnalyticsManager::LogException(std::runtime_error("Broken Thing"));
    FirebaseAnalyticsManager::SetUserId("Some User");
    FirebaseAnalyticsManager::SetAnalyticsEnabled(false);
    FirebaseAnalyticsManager::SetCrashlyticsEnabled(true);

    auto events = fake->CallsOf("event");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "crash_event");
    // With two strings the first becomes the detail and the second the value, and both are
    // formatted.
    EXPECT_EQ(events[0].detail, "map_id:_1");
    EXPECT_EQ(std::get<std::string>(*events[0].value), "map_enter_time:_12");
    EXPECT_EQ(events[1].detail, "miles_driven");
    // The 32-bit argument is widened: integers reach the fake as 64-bit values and the float as a
    // double. 2.5 has an exact binary form, so the widened float can be compared without a
    // tolerance.
    EXPECT_EQ(std::get<std::int64_t>(*events[1].value), 42);
    EXPECT_DOUBLE_EQ(std::get<double>(*events[2].value), 2.5);
    EXPECT_EQ(std::get<std::int64_t>(*events[3].value), std::int64_t{1} << 40);

    EXPECT_EQ(fake->CallsOf("user_property").at(0).name, "personalised");
    EXPECT_EQ(fake->CallsOf("user_property").at(0).detail, "yes_please");
    // One SetUserProperty call has two destinations, the analytics property and a crash key, with
    // the same formatted name and value.
    EXPECT_EQ(fake->CallsOf("crash_key").at(0).name, "personalised");
    EXPECT_EQ(fake->CallsOf("crash_key").at(0).detail, "yes_please");
    // Error lines, exceptions and user ids go unformatted.
    EXPECT_EQ(fake->CallsOf("crash_log").at(0).name, "Banner Failed: No Fill");
    EXPECT_EQ(fake->CallsOf("exception").at(0).name, "Broken Thing");
    EXPECT_EQ(fake->CallsOf("user_id").at(0).name, "Some User");
    EXPECT_FALSE(fake->CallsOf("analytics_collection").at(0).enabled);
    EXPECT_TRUE(fake->CallsOf("crash_collection").at(0).enabled);
}

// The same two reserved names are sent when debugMode is off, and dropped with one error line each
// when it is on. Matching works on part of the name: "Reward Ad Error Count" is caught for
// containing "error", and "first_open_day" for containing "first_open".
TEST_F(FirebaseAnalyticsTest, ReservedNamesAreDroppedOnlyInADeveloperContext) {
    struct Case {
        bool debugMode;
        bool sent;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.debugMode ? "debugMode" : "release");
        // The framework has already called SetUp once, so each round tears down first and then
        // builds a fresh fixture. Without this the second round would inherit the first one's
        // manager and recorded calls.
        TearDown();
        SetUp();
        AddReadyManager(c.debugMode);
        // Clears what start-up logged, so the error counts below cover just the two calls that
        // follow.
        world->ClearLog();
        FirebaseAnalyticsManager::LogEvent("Reward Ad Error Count");
        FirebaseAnalyticsManager::SetUserProperty("first_open_day", "1");
        EXPECT_EQ(fake->Count("event", "reward_ad_error_count"), c.sent ? 1u : 0u);
        EXPECT_EQ(fake->Count("user_property"), c.sent ? 1u : 0u);
        EXPECT_EQ(world->CountLog(LogSeverity::Error,
                                  "error is reserved for internal use and cannot be used as an event name!"),
                  c.sent ? 0 : 1);
        EXPECT_EQ(world->CountLog(LogSeverity::Error, "first_open is reserved"), c.sent ? 0 : 1);
        // Ordinary names pass in both.
        FirebaseAnalyticsManager::LogEvent("ias_click");
        EXPECT_EQ(fake->Count("event", "ias_click"), 1u);
    }
}

TEST_F(FirebaseAnalyticsTest, DebugModeSetsTheSdkLogLevelToVerbose) {
    AddReadyManager(true);
    EXPECT_EQ(fake->Count("log_level", "verbose"), 1u);
    EXPECT_TRUE(world->LogContains("Firebase initialised, invoking queued functions.."));
}

// A check that fails and one that never answers have the same effect on callers: nothing is sent
// and nothing is lost. They differ in the log, where only the failure leaves an error line.
TEST_F(FirebaseAnalyticsTest, AFailedDependencyCheckLeavesEveryCallQueued) {
    struct Case {
        FakeAnalyticsSdk::Readiness readiness;
        bool logsError;
    };
    for (const Case c :
         {Case{FakeAnalyticsSdk::Readiness::Failed, true}, Case{FakeAnalyticsSdk::Readiness::Never, false}}) {
        TearDown();
        SetUp();
        fake->SetReadiness(c.readiness, DependencyStatus::UnavailableUpdateRequired);
        AddManager();
        FirebaseAnalyticsManager::LogEvent("First Frame");
        // Thirty frames are far more than the three a normal start needs, so a replay that was
        // merely late would show up.
        world->Step(30);
        FirebaseAnalyticsManager::LogEvent("Later");
        FirebaseMessagingManager::Subscribe("news");
        world->Step(30);
        EXPECT_FALSE(FirebaseManager::IsInitialised());
        EXPECT_EQ(fake->Count("event"), 0u);
        EXPECT_EQ(fake->Count("user_id"), 0u);
        EXPECT_EQ(fake->Count("subscribe"), 0u);
        // "First Frame", "Later" and the topic subscription make three, which shows that messaging
        // calls wait in the same queue as analytics calls.
        EXPECT_EQ(FirebaseManager::QueuedCount(), 3u);
        EXPECT_EQ(world->CountLog(LogSeverity::Error,
                                  "Could not resolve all firebase dependencies: UnavailableUpdaterequired"),
                  c.logsError ? 1 : 0);
    }
}

// There is no deadline for the answer. Ten frames pass without one, then the check completes and
// the usual three-frame sequence delivers the waiting event after app_open.
TEST_F(FirebaseAnalyticsTest, ALateReadinessStillReplaysTheQueue) {
    fake->SetReadiness(FakeAnalyticsSdk::Readiness::Never);
    AddManager();
    FirebaseAnalyticsManager::LogEvent("Waiting");
    world->Step(10);
    fake->CompleteDependencyCheck(DependencyStatus::Available);
    world->Step(3);
    EXPECT_THAT(EventNames(*fake), ElementsAre("app_open", "waiting"));
}

// The replay has to pick up actions appended while it is running. If it worked through a snapshot
// of the queue, the inner action would miss this replay, and ran would hold only 1 after the third
// frame.
TEST_F(FirebaseAnalyticsTest, ActionsQueuedWhileReplayingRunInTheSameReplay) {
    AddManager();
    std::vector<int> ran;
    FirebaseManager::AddToInitialiseQueue([&] {
        ran.push_back(1);
        FirebaseManager::AddToInitialiseQueue([&] { ran.push_back(2); });
    });
    world->Step(3);
    EXPECT_THAT(ran, ElementsAre(1, 2));
    // After the replay a queued action runs at once instead of waiting forever.
    FirebaseManager::AddToInitialiseQueue([&] { ran.push_back(3); });
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

TEST_F(FirebaseAnalyticsTest, FirstLaunchMakesAUserIdThatTheNextLaunchReuses) {
    // The seed and the fixture's address go into the name so that parallel or repeated runs do not
    // share a store.
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("tr_services_userid_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // A leftover store would already hold an id, and the first-session check below would then
    // fail.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(Prefs::Open(folder));

    // A copy is needed, because the manager reference in the inner block does not outlive the
    // world that is destroyed before the relaunch.
    std::string firstId;
    {
        FirebaseManager& manager = AddReadyManager();
        EXPECT_TRUE(manager.isFirstSession);
        firstId = manager.persistantUserId;
        // A UUID in text form: 32 lower-case hex digits plus four hyphens at positions 8, 13, 18
        // and 23 make 36 characters.
        ASSERT_EQ(firstId.size(), 36u);
        for (std::size_t i = 0; i < firstId.size(); ++i) {
            const char ch = firstId[i];
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                EXPECT_EQ(ch, '-');
            } else {
                EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) << firstId;
            }
        }
        EXPECT_EQ(Prefs::GetString(FirebaseManager::kUserIdKey), firstId);
    }
    // Relaunch: a new engine, the store read again from disk.
    world.reset();
    // Closing and reopening forces the id to come from disk; with the store left open, a value
    // held only in memory would pass too.
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(folder));
    MakeWorld();
    FirebaseManager& again = AddReadyManager();
    EXPECT_FALSE(again.isFirstSession);
    EXPECT_EQ(again.persistantUserId, firstId);
    EXPECT_EQ(fake->CallsOf("user_id").at(0).name, firstId);

    world.reset();
    Prefs::Close();
    std::filesystem::remove_all(folder);
}

// A stored value is checked for its form before use. One that is no UUID is treated like a missing
// one: a new id is made and the session counts as the first.
TEST_F(FirebaseAnalyticsTest, ADamagedStoredUserIdIsReplaced) {
    Prefs::SetString(FirebaseManager::kUserIdKey, "not-a-uuid\"; drop");
    FirebaseManager& manager = AddManager();
    EXPECT_TRUE(manager.isFirstSession);
    EXPECT_NE(manager.persistantUserId, "not-a-uuid\"; drop");
    EXPECT_EQ(manager.persistantUserId.size(), 36u);
}

// Adding a second manager must not start the service twice. The first keeps the instance pointer,
// and after four frames there is still one dependency check and one app-open event.
TEST_F(FirebaseAnalyticsTest, TheFirstManagerStaysRegisteredAndALaterOneIdle) {
    FirebaseManager& first = AddManager();
    FirebaseManager& second = AddManager();
    EXPECT_EQ(FirebaseManager::instance.Get(), &first);
    world->Step(4);
    EXPECT_EQ(fake->Count("dependency_check"), 1u);
    EXPECT_EQ(fake->Count("event", "app_open"), 1u);
    // An empty id shows that the second manager skipped its own initialisation.
    EXPECT_TRUE(second.persistantUserId.empty());
    EXPECT_NE(first.analyticsManager, nullptr);
    EXPECT_NE(first.messagingManager, nullptr);
}

// Readiness, queue and listeners are reached through static functions, yet they must not leak from
// one engine into the next. The first run fills them on purpose, and the second checks that they
// start out empty.
TEST_F(FirebaseAnalyticsTest, ANewEngineStartsWithTheServiceNotReadyAndNoListeners) {
    AddReadyManager();
    FirebaseAnalyticsManager::LogEvent("First Run");
    FirebaseManager::OnFirebaseInitialised().Add([] {});
    FirebaseMessagingManager::OnSubscribeActionComplete().Add([] {});
    FirebaseMessagingManager::OnUnsubscribeActionFailed().Add([](const std::string&) {});
    // Stops the test if the first run was not ready, since finding the next run not ready would
    // then prove nothing.
    ASSERT_TRUE(FirebaseManager::IsInitialised());

    // The next run: a new engine with a fresh analytics fake, and nothing reset by hand.
    world.reset();
    MakeWorld();
    EXPECT_FALSE(FirebaseManager::IsInitialised());
    EXPECT_EQ(FirebaseManager::QueuedCount(), 0u);
    EXPECT_TRUE(FirebaseManager::OnFirebaseInitialised().Empty());
    EXPECT_TRUE(FirebaseMessagingManager::OnSubscribeActionComplete().Empty());
    EXPECT_TRUE(FirebaseMessagingManager::OnUnsubscribeActionFailed().Empty());

    // Calls wait for this engine's own readiness, and its replay runs once.
    fake->ClearCalls();
    FirebaseAnalyticsManager::LogEvent("Second Run");
    EXPECT_EQ(fake->Count("event"), 0u);
    AddReadyManager();
    EXPECT_THAT(EventNames(*fake), ElementsAre("app_open", "second_run"));
}

// An SDK callback can arrive after the engine that asked for it is gone. Such an answer must not
// mark the new engine ready, raise its event or replay its queue.
TEST_F(FirebaseAnalyticsTest, AReadinessAnswerThatOutlivesItsEngineLeavesTheNextOneAlone) {
    fake->SetReadiness(FakeAnalyticsSdk::Readiness::Never);
    AddManager();
    world->Step(2);  // the SDK keeps the dependency check
    world.reset();

    // Builds the world directly instead of through MakeWorld, because the existing fake still
    // holds the unanswered check and has to stay in use.
    world = std::make_unique<TestWorld>();
    int raised = 0;
    FirebaseManager::OnFirebaseInitialised().Add([&] { ++raised; });
    FirebaseAnalyticsManager::LogEvent("Waiting");
    // The old engine's check answers now, on the SDK's thread.
    fake->CompleteDependencyCheck(DependencyStatus::Available);
    world->Step(3);
    EXPECT_FALSE(FirebaseManager::IsInitialised());
    EXPECT_EQ(raised, 0);
    // The new engine has no manager and so no check of its own, which leaves its one call waiting.
    EXPECT_EQ(FirebaseManager::QueuedCount(), 1u);
    EXPECT_EQ(fake->Count("event"), 0u);
}

TEST_F(FirebaseAnalyticsTest, CallsFromAnotherThreadAreQueuedOrSentLikeMainThreadCalls) {
    const auto fromWorker = [](const char* name) {
        // Joining at once means the call has returned before the next expectation, so the counts
        // below do not depend on thread timing.
        std::thread([name] { FirebaseAnalyticsManager::LogEvent(name); }).join();
    };
    // Before the engine has used the service, the call is handed to the main thread first.
    fromWorker("Early Worker");
    // The count stays at 0 until a frame runs the handed-over call, and only then does it enter
    // the readiness queue. The later worker call needs no such detour and is counted immediately.
    EXPECT_EQ(FirebaseManager::QueuedCount(), 0u);
    world->Step(1);
    EXPECT_EQ(FirebaseManager::QueuedCount(), 1u);

    AddManager();
    fromWorker("Later Worker");
    EXPECT_EQ(FirebaseManager::QueuedCount(), 2u);
    world->Step(3);
    EXPECT_THAT(EventNames(*fake), ElementsAre("app_open", "early_worker", "later_worker"));

    // Once ready, a call from another thread goes straight to the SDK.
    fromWorker("Ready Worker");
    EXPECT_EQ(fake->Count("event", "ready_worker"), 1u);
}

}  // namespace
}  // namespace tr::test
