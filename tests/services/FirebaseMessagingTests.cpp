/*
 * Checks topic subscriptions, push tokens and incoming messages against the fake SDK. The fake
 * answers on other threads, and the service carries each answer to the main thread, so a test
 * makes its call, steps one frame and only then looks at listeners or stored values. Topic state
 * is kept in Prefs under one key per topic, with 1 for subscribed and 0 for not. Most tests make
 * the manager ready first, because earlier calls would wait in the queue.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefs.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseMessagingManager.h"
#include "services/ServiceTest.h"

namespace tr::test {
namespace {

using ::testing::ElementsAre;

class FirebaseMessagingTest : public ServiceTest {};

TEST_F(FirebaseMessagingTest, ReadinessSubscribesToRemoteConfigAndMarksTheMainState) {
    EXPECT_FALSE(Prefs::HasKey(FirebaseMessagingManager::kMainStateKey));
    AddReadyManager();
    EXPECT_EQ(Prefs::GetInt(FirebaseMessagingManager::kMainStateKey), 1);
    EXPECT_EQ(fake->Count("subscribe", "REMOTE_CONFIG"), 1u);
    // The default of -1 tells a missing key apart from a stored 0 or 1.
    EXPECT_EQ(Prefs::GetInt("firebase_messaging_state_REMOTE_CONFIG", -1), 1);
}

// A missing key reads as subscribed, so only a stored 0 gives false. Code that needs to know
// whether a topic was ever handled has to look at the key itself.
TEST_F(FirebaseMessagingTest, AnUntouchedTopicCountsAsSubscribed) {
    EXPECT_TRUE(FirebaseMessagingManager::IsSubscribed("never_touched"));
    Prefs::SetInt("firebase_messaging_state_left", 0);
    EXPECT_FALSE(FirebaseMessagingManager::IsSubscribed("left"));
}

// The rows run in order on one topic and build on each other through Prefs. The first success
// stores 1, the failed and the cancelled unsubscribe leave it at 1, the successful one writes 0,
// and the last two rows leave that 0 alone. Reordering them changes the expected storedAfter
// values.
TEST_F(FirebaseMessagingTest, TopicResultsRaiseTheirEventsAndStoreOnlySuccess) {
    AddReadyManager();
    std::vector<std::string> heard;
    FirebaseMessagingManager::OnSubscribeActionComplete().Add([&] { heard.push_back("subscribed"); });
    FirebaseMessagingManager::OnSubscribeActionFailed().Add(
        [&](const std::string& why) { heard.push_back("sub: " + why); });
    FirebaseMessagingManager::OnUnsubscribeActionComplete().Add([&] { heard.push_back("unsubscribed"); });
    FirebaseMessagingManager::OnUnsubscribeActionFailed().Add(
        [&](const std::string& why) { heard.push_back("unsub: " + why); });

    // An empty logLine skips the log check, while an empty report demands that nothing was sent to
    // the crash log.
    struct Case {
        bool subscribe;
        SdkTaskResult result;
        std::string error;
        std::string heard;
        int storedAfter;  // -1: untouched
        std::string logLine;
        std::string report;
    };
    const std::vector<Case> cases = {
        {true, SdkTaskResult::Succeeded, "", "subscribed", 1, "", ""},
        {false, SdkTaskResult::Failed, "timeout", "unsub: Failed with error: timeout", 1,
         "Unsubscribe notifications failed! Error: timeout", "Unsubscribe - timeout"},
        {false, SdkTaskResult::Cancelled, "", "unsub: Cancelled", 1, "Unsubscribe notifications cancelled!",
         ""},
        {false, SdkTaskResult::Succeeded, "", "unsubscribed", 0, "", ""},
        {true, SdkTaskResult::Failed, "no network", "sub: Failed with error: no network", 0,
         "Subscribe notifications failed! Error: no network", "Subscribe - no network"},
        {true, SdkTaskResult::Cancelled, "", "sub: Cancelled", 0, "Subscribe notifications cancelled!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heard);
        heard.clear();
        // Clears the recorded calls and log lines but not the stored topic state, which has to
        // carry over to the next row.
        fake->ClearCalls();
        world->ClearLog();
        fake->SetTopicResult(c.result, c.error);
        if (c.subscribe) {
            FirebaseMessagingManager::Subscribe("news");
        } else {
            FirebaseMessagingManager::Unsubscribe("news");
        }
        EXPECT_TRUE(heard.empty()) << "listeners hear it on the main thread, in the next frame";
        world->Step(1);
        // An exact match, so it also proves that none of the other three listeners fired for this
        // result.
        EXPECT_THAT(heard, ElementsAre(c.heard));
        EXPECT_EQ(Prefs::GetInt("firebase_messaging_state_news", -1), c.storedAfter);
        EXPECT_EQ(FirebaseMessagingManager::IsSubscribed("news"), c.storedAfter == 1);
        if (!c.logLine.empty()) {
            EXPECT_EQ(world->CountLog(LogSeverity::Error, c.logLine), 1);
        }
        // Failures are reported to the crash log as action and error, such as "Unsubscribe -
        // timeout". Cancellations write an error line to the log but send no report.
        EXPECT_EQ(fake->Count("crash_log"), c.report.empty() ? 0u : 1u);
        if (!c.report.empty()) {
            EXPECT_EQ(fake->CallsOf("crash_log").at(0).name, c.report);
        }
    }
}

TEST_F(FirebaseMessagingTest, BadTopicNamesAreRefusedWithoutReachingTheSdk) {
    AddReadyManager();
    fake->ClearCalls();
    std::vector<std::string> reasons;
    FirebaseMessagingManager::OnSubscribeActionFailed().Add(
        [&](const std::string& why) { reasons.push_back(why); });
    // The explicit length of 5 keeps the zero byte and the x inside the last string. Built from
    // the literal alone it would end at "nul", which has no forbidden character.
    for (const std::string& topic : {std::string(), std::string("with space"), std::string(901, 'a'),
                                     std::string("semi;colon"), std::string("nul\0x", 5)}) {
        FirebaseMessagingManager::Subscribe(topic);
    }
    // 900 characters is the longest name accepted, against the 901 refused above. This is the one
    // call that reaches the SDK, and it adds nothing to the five reasons.
    FirebaseMessagingManager::Subscribe(std::string(900, 'a'));
    world->Step(1);
    EXPECT_EQ(reasons.size(), 5u);
    EXPECT_EQ(fake->Count("subscribe"), 1u);
}

TEST_F(FirebaseMessagingTest, TokensAndMessagesAreReportedAndTheTokenKept) {
    FirebaseManager& manager = AddReadyManager();
    fake->ClearCalls();
    fake->DeliverToken("Token With Caps");
    fake->DeliverMessage("Sender 7");
    // Delivery happens off the main thread, so the manager's field must stay unchanged until the
    // next frame.
    EXPECT_TRUE(manager.messagingManager->registrationToken.empty());
    world->Step(1);
    EXPECT_EQ(manager.messagingManager->registrationToken, "Token With Caps");
    auto token = fake->CallsOf("event", "messaging_token");
    ASSERT_EQ(token.size(), 1u);
    // The event carries a formatted copy of the token, whereas registrationToken keeps its
    // capitals and spaces.
    EXPECT_EQ(token[0].detail, "token_with_caps");
    auto message = fake->CallsOf("event", "messaging_message");
    ASSERT_EQ(message.size(), 1u);
    EXPECT_EQ(message[0].detail, "sender_7");
    EXPECT_TRUE(world->LogContains("Received messaging token!"));
    EXPECT_TRUE(world->LogContains("Received message from Sender 7"));
}

TEST_F(FirebaseMessagingTest, EveryListenerRunsOnTheMainThread) {
    std::vector<std::pair<std::string, bool>> onMain;
    // The thread is tested inside the listener, at the moment it runs; testing it later in the
    // test body would always report the main thread.
    auto note = [&](std::string what) {
        onMain.emplace_back(std::move(what), MainThreadQueue::IsMainThread());
    };
    // Listeners are added before the manager exists, so that the readiness event and the completed
    // REMOTE_CONFIG subscription are heard as well.
    FirebaseManager::OnFirebaseInitialised().Add([&] { note("initialised"); });
    FirebaseMessagingManager::OnSubscribeActionComplete().Add([&] { note("subscribe complete"); });
    FirebaseMessagingManager::OnSubscribeActionFailed().Add(
        [&](const std::string&) { note("subscribe failed"); });
    FirebaseMessagingManager::OnUnsubscribeActionComplete().Add([&] { note("unsubscribe complete"); });
    FirebaseMessagingManager::OnUnsubscribeActionFailed().Add(
        [&](const std::string&) { note("unsubscribe failed"); });

    FirebaseManager& manager = AddReadyManager();
    // The two failures and the success that follow cover the remaining three listeners.
    fake->SetTopicResult(SdkTaskResult::Failed, "x");
    FirebaseMessagingManager::Subscribe("a");
    FirebaseMessagingManager::Unsubscribe("a");
    fake->SetTopicResult(SdkTaskResult::Succeeded);
    FirebaseMessagingManager::Unsubscribe("a");
    bool tokenOnMain = false;
    fake->DeliverToken("t");
    world->Step(1);
    tokenOnMain = manager.messagingManager->registrationToken == "t";

    // One call for each of the five listeners. Without this check, a listener that stayed silent
    // would go unnoticed by the loop.
    ASSERT_EQ(onMain.size(), 5u);
    for (const auto& [what, main] : onMain)
        EXPECT_TRUE(main) << what;
    EXPECT_TRUE(tokenOnMain);
    // The fake really answered from other threads.
    const auto threads = fake->CallbackThreads();
    // If the fake answered on the calling thread, the main-thread checks above would pass without
    // any hand-over, so this confirms that they tested something.
    ASSERT_FALSE(threads.empty());
    for (const auto& id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace tr::test
