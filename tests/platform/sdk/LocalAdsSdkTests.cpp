/*
 * Tests the simulated advert stack from the bottom up: building requests, drawing seeded answers,
 * laying out banners, then the whole SDK without a window. In the SDK tests an advert is created,
 * given handlers and loaded, and its callbacks arrive on a worker thread. WaitIdle is the meeting
 * point: a test calls it after an action that triggers callbacks and before it looks at the
 * Recorder. On-screen state is read through View, while Tick moves countdowns forward by hand, so
 * no test has to sit through an advert.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/TempFolder.h"
#include "platform/core/Screen.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/LocalAdLayout.h"
#include "platform/sdk/LocalAdNetwork.h"
#include "platform/sdk/LocalAdsRecord.h"
#include "platform/sdk/LocalAdsSdk.h"

namespace tr {
namespace {

using ::testing::ElementsAre;

// --- requests ------------------------------------------------------------------------------------

TEST(AdRequestBuilderTest, ExtrasDevicesAndLimits) {
    AdRequestBuilder builder;
    builder.AddExtra("npa", "1")
        .AddExtra("npa", "0")
        .AddTestDevice("SIMULATOR")
        .TagForChildDirectedTreatment(true);
    builder.AddExtra("long", std::string(1000, 'x'));
    // With SIMULATOR this offers 101 devices. The list stops at kMaxEntries and keeps its first
    // entry, so the surplus is refused and older entries are not pushed out.
    for (int i = 0; i < 100; ++i)
        builder.AddTestDevice("D" + std::to_string(i));
    const AdRequest request = builder.Build();
    EXPECT_EQ(request.Extra("npa"), "0") << "a repeated key replaces the value";
    // The extra npa works as a negative: "0" leaves the request personalised and "1" makes it not
    // personalised.
    EXPECT_TRUE(request.IsPersonalised());
    EXPECT_EQ(request.Extra("long")->size(), AdRequestBuilder::kMaxTextBytes);
    EXPECT_EQ(request.testDevices.size(), AdRequestBuilder::kMaxEntries);
    EXPECT_EQ(request.testDevices.front(), "SIMULATOR");
    EXPECT_EQ(request.tagForChildDirectedTreatment, true);
    EXPECT_FALSE(AdRequestBuilder().AddExtra("npa", "1").Build().IsPersonalised());
    EXPECT_EQ(ToString(AdSize::SmartBanner()), "SmartBanner");
    EXPECT_EQ(ToString(AdSize::Custom(300, 250)), "300x250");
}

// --- the simulated network -----------------------------------------------------------------------

std::vector<LocalAdNetwork::Answer> Draw(const LocalAdsOptions& options, int count) {
    // A new network for each call restarts the random sequence from the seed. The reproducibility
    // test depends on this, since one shared network would carry on where the first draw stopped.
    LocalAdNetwork network(options);
    std::vector<LocalAdNetwork::Answer> answers;
    answers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        answers.push_back(network.NextAnswer());
    return answers;
}

TEST(LocalAdNetworkTest, TheSeedMakesRunsReproducible) {
    LocalAdsOptions options;
    options.seed = 42;
    options.fillRate = 0.5;
    options.failureMessages = {"A", "B", "C"};
    const auto first = Draw(options, 200);
    const auto second = Draw(options, 200);
    int filled = 0;
    std::set<std::string> messages;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].filled, second[i].filled);
        EXPECT_DOUBLE_EQ(first[i].latencySeconds, second[i].latencySeconds);
        EXPECT_EQ(first[i].failureMessage, second[i].failureMessage);
        EXPECT_GE(first[i].latencySeconds, options.minLatency);
        EXPECT_LE(first[i].latencySeconds, options.maxLatency);
        if (first[i].filled) {
            ++filled;
            EXPECT_TRUE(first[i].failureMessage.empty());
        } else {
            messages.insert(first[i].failureMessage);
        }
    }
    // Half of 200 requests fill, give or take what a fair draw allows.
    EXPECT_GT(filled, 60);
    // With a chance of 0.5 the mean is 100 and the standard deviation is the root of 200 × 0.5 ×
    // 0.5, about 7, so both bounds lie more than five deviations out.
    EXPECT_LT(filled, 140);
    // Comparing sets proves that each configured message was picked at least once and that no
    // other text appeared.
    EXPECT_EQ(messages, (std::set<std::string>{"A", "B", "C"}));

    options.seed = 43;
    const auto other = Draw(options, 200);
    bool differs = false;
    // One differing outcome among the 200 is enough to show that the seed matters.
    for (std::size_t i = 0; i < other.size(); ++i)
        differs = differs || other[i].filled != first[i].filled;
    EXPECT_TRUE(differs);
}

TEST(LocalAdNetworkTest, FillRateExtremesAndUnsafeSettings) {
    struct Case {
        double fillRate;
        bool expectFilled;
    };
    // Rates outside 0 to 1 act like the nearest end: 7.0 fills like 1.0 and -3.0 fails like 0.0.
    for (const Case c : {Case{1.0, true}, Case{0.0, false}, Case{7.0, true}, Case{-3.0, false}}) {
        LocalAdsOptions options;
        options.seed = 7;
        options.fillRate = c.fillRate;
        for (const auto& answer : Draw(options, 50))
            EXPECT_EQ(answer.filled, c.expectFilled) << c.fillRate;
    }
    LocalAdsOptions unsafe;
    // NaN has no nearest end, so it is expected to become 0. The minimum latency of 500 is cut to
    // kMaxSeconds, and the maximum of -1 is then raised to that minimum so the range cannot be
    // inverted. Of the two messages the empty one is dropped and the long one is shortened.
    unsafe.fillRate = std::nan("");
    unsafe.minLatency = 500.0;
    unsafe.maxLatency = -1.0;
    unsafe.failureMessages = {"", std::string(1000, 'm')};
    const LocalAdsOptions safe = unsafe.Sanitised();
    EXPECT_EQ(safe.fillRate, 0.0);
    EXPECT_EQ(safe.minLatency, LocalAdsOptions::kMaxSeconds);
    EXPECT_EQ(safe.maxLatency, safe.minLatency);
    ASSERT_EQ(safe.failureMessages.size(), 1u);
    EXPECT_EQ(safe.failureMessages[0].size(), LocalAdsOptions::kMaxMessageBytes);
    unsafe.failureMessages.clear();
    // With no message configured a default takes over, so a failed request still has a text to
    // report.
    EXPECT_THAT(unsafe.Sanitised().failureMessages, ElementsAre("No fill."));
}

// --- layout --------------------------------------------------------------------------------------

TEST(LocalAdLayoutTest, BannersSitAtTheirPositionAndSize) {
    const float w = 1280.0f, h = 720.0f, dpi = 320.0f;  // 2 pixels per dp
    const AdSize banner = AdSize::Banner();             // 320 × 50 dp → 640 × 100 px
    struct Case {
        AdPosition position;
        float x, y;
    };
    // Expected corners follow from the 640 × 100 banner: centred x is (1280 - 640) / 2 = 320,
    // right is 1280 - 640 = 640, bottom is 720 - 100 = 620 and the middle y is (720 - 100) / 2 =
    // 310.
    for (const Case c :
         {Case{AdPosition::Top, 320, 0}, Case{AdPosition::Bottom, 320, 620}, Case{AdPosition::TopLeft, 0, 0},
          Case{AdPosition::TopRight, 640, 0}, Case{AdPosition::BottomLeft, 0, 620},
          Case{AdPosition::BottomRight, 640, 620}, Case{AdPosition::Center, 320, 310}}) {
        const AdPixelRect rect = LocalAdLayout::BannerAt(banner, c.position, w, h, dpi);
        EXPECT_FLOAT_EQ(rect.x, c.x) << ToString(c.position);
        EXPECT_FLOAT_EQ(rect.y, c.y) << ToString(c.position);
        EXPECT_FLOAT_EQ(rect.width, 640.0f);
        EXPECT_FLOAT_EQ(rect.height, 100.0f);
    }
    // A smart banner takes its width from the screen in pixels, while its height is still scaled
    // from dp.
    const AdPixelRect smart = LocalAdLayout::BannerAt(AdSize::SmartBanner(), AdPosition::Bottom, w, h, dpi);
    EXPECT_FLOAT_EQ(smart.width, w);
    EXPECT_FLOAT_EQ(smart.height, 100.0f) << "50 dp";
    EXPECT_FLOAT_EQ(smart.y, 620.0f);

    // This overload takes its offset in dp as well, so (10, 20) lands at pixel (20, 40) and 300 ×
    // 250 becomes 600 × 500.
    const AdPixelRect placed = LocalAdLayout::BannerAt(AdSize::Custom(300, 250), 10, 20, w, dpi);
    EXPECT_FLOAT_EQ(placed.x, 20.0f);
    EXPECT_FLOAT_EQ(placed.y, 40.0f);
    EXPECT_FLOAT_EQ(placed.width, 600.0f);
    EXPECT_FLOAT_EQ(placed.height, 500.0f);
    // The scale is dpi / 160. A density of 0 would shrink the advert to nothing, so it is treated
    // as a scale of 1.
    EXPECT_FLOAT_EQ(LocalAdLayout::DpToPixels(50.0f, 0.0f), 50.0f) << "unknown density counts as 160";
}

// --- the desktop SDK, headless -------------------------------------------------------------------

/// Collects events as they arrive from the SDK's worker thread.
struct Recorder {
    // Guards both lists, which the worker thread fills while the test thread may be reading.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

    // The returned callback keeps a plain pointer to this recorder, so it must not run once the
    // recorder is gone. The name is copied into it.
    std::function<void()> Note(const std::string& name) {
        return [this, name] {
            std::lock_guard lock(mutex);
            events.push_back(name);
            threads.push_back(std::this_thread::get_id());
        };
    }
    // Joins name and message as "name:message", so a single list shows both the order of events
    // and their texts.
    std::function<void(const std::string&)> NoteMessage(const std::string& name) {
        return [this, name](const std::string& message) {
            std::lock_guard lock(mutex);
            events.push_back(name + ":" + message);
            threads.push_back(std::this_thread::get_id());
        };
    }
    // Returns a copy made under the lock, so matchers work on a snapshot and not on a list that
    // may still grow.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// Zero delays let answers come as soon as the worker runs. At 160 dpi one dp is one pixel, so the
// tests can state sizes directly. The countdowns of 5 and 10 seconds are the figures the Tick
// calls below are chosen around.
LocalAdsOptions Instant(double fillRate = 1.0) {
    LocalAdsOptions options;
    options.seed = 1;
    options.fillRate = fillRate;
    options.minLatency = 0.0;
    options.maxLatency = 0.0;
    options.initDelay = 0.0;
    options.interstitialSeconds = 5.0f;
    options.rewardedSeconds = 10.0f;
    options.dpi = 160.0f;
    options.failureMessages = {"No fill."};
    return options;
}

AdRequest Request(bool personalised) {
    return AdRequestBuilder().AddExtra("npa", personalised ? "0" : "1").Build();
}

TEST(LocalAdsSdkTest, InitialisationListsTheStartedAdaptersFromTheWorkerThread) {
    LocalAdsSdk sdk(Instant());
    sdk.StartMediationNetwork("unit");
    sdk.StartMediationNetwork();
    // The callback writes these from the worker thread without a lock, so they may be read only
    // after WaitIdle has succeeded.
    std::shared_ptr<const InitializationStatus> status;
    std::thread::id thread;
    std::atomic<bool> done{false};
    sdk.Initialize([&](std::shared_ptr<const InitializationStatus> s) {
        status = std::move(s);
        thread = std::this_thread::get_id();
        done = true;
    });
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    ASSERT_TRUE(done);
    EXPECT_NE(thread, std::this_thread::get_id());
    const auto adapters = status->AdapterStatusMap();
    ASSERT_TRUE(adapters.has_value());
    // One entry for each of the two networks started above, plus the SDK's own adapter, which is
    // listed without being started.
    ASSERT_EQ(adapters->size(), 3u);
    for (const auto& [name, adapter] : *adapters)
        EXPECT_EQ(adapter.state, AdapterStatus::State::Ready) << name;
}

TEST(LocalAdsSdkTest, BannerLoadsShowsWhereAskedAndTellsWhetherItIsPersonalised) {
    LocalAdsSdk sdk(Instant());
    Recorder recorder;
    auto top = sdk.CreateBannerView("unit", AdSize::SmartBanner(), AdPosition::Top);
    auto placed = sdk.CreateBannerView("unit", AdSize::Custom(300, 250), 10, 20);
    BannerViewHandlers handlers;
    handlers.loaded = recorder.Note("loaded");
    handlers.opening = recorder.Note("opening");
    handlers.leavingApplication = recorder.Note("leaving");
    top->SetHandlers(handlers);
    // Empty handlers must be harmless. They also keep this banner out of the recorder, which is
    // why two loads leave a single "loaded" event below.
    placed->SetHandlers({});

    top->Load(Request(false));
    placed->Load(Request(true));
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    EXPECT_THAT(recorder.Events(), ElementsAre("loaded"));
    EXPECT_TRUE(sdk.View(800, 600).banners.empty()) << "loaded banners stay hidden until shown";

    top->Show();
    placed->Show();
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    EXPECT_THAT(recorder.Events(), ElementsAre("loaded", "opening"));
    const LocalAdsView view = sdk.View(800, 600);
    ASSERT_EQ(view.banners.size(), 2u);
    EXPECT_FLOAT_EQ(view.banners[0].rect.width, 800.0f);
    EXPECT_FLOAT_EQ(view.banners[0].rect.height, 50.0f);
    EXPECT_FALSE(view.banners[0].personalised);
    EXPECT_FLOAT_EQ(view.banners[1].rect.x, 10.0f);
    EXPECT_FLOAT_EQ(view.banners[1].rect.y, 20.0f);
    EXPECT_TRUE(view.banners[1].personalised);

    // The point (400, 10) is inside the 800 × 50 banner at the top and outside the placed one,
    // which starts at y 20 and ends at x 310.
    EXPECT_TRUE(sdk.ClickAt(400, 10, 800, 600));
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    EXPECT_THAT(recorder.Events(), ElementsAre("loaded", "opening", "leaving"));

    top->SetPosition(AdPosition::Bottom);
    // The banner moves while on screen, without a new load: 600 - 50 = 550.
    EXPECT_FLOAT_EQ(sdk.View(800, 600).banners[0].rect.y, 550.0f);
    top->Hide();
    // Hiding and destroying must both take a banner out of the view; the first banner still
    // answers its size query afterwards.
    placed->Destroy();
    placed->Destroy();  // twice is harmless
    EXPECT_TRUE(sdk.View(800, 600).banners.empty());
    // View is told its screen size, but this query has no such argument and falls back on
    // Screen::Width().
    EXPECT_FLOAT_EQ(top->GetWidthInPixels(), static_cast<float>(Screen::Width()))
        << "a smart banner spans the screen";
}

TEST(LocalAdsSdkTest, UnfilledRequestsFailWithTheConfiguredMessage) {
    LocalAdsSdk sdk(Instant(0.0));
    Recorder recorder;
    auto interstitial = sdk.CreateInterstitialAd("unit");
    InterstitialAdHandlers handlers;
    handlers.loaded = recorder.Note("loaded");
    handlers.failedToLoad = recorder.NoteMessage("failed");
    interstitial->SetHandlers(handlers);
    interstitial->Load(Request(true));
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    EXPECT_THAT(recorder.Events(), ElementsAre("failed:No fill."));
    // Showing an advert whose load failed must do nothing, so no overlay appears.
    interstitial->Show();
    EXPECT_FALSE(sdk.View(800, 600).overlay.has_value());
}

TEST(LocalAdsSdkTest, InterstitialClosesOnlyAfterItsCountdown) {
    LocalAdsSdk sdk(Instant());
    Recorder recorder;
    auto interstitial = sdk.CreateInterstitialAd("unit");
    InterstitialAdHandlers handlers;
    handlers.loaded = recorder.Note("loaded");
    handlers.opening = recorder.Note("opening");
    handlers.closed = recorder.Note("closed");
    interstitial->SetHandlers(handlers);
    interstitial->Load(Request(false));
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    interstitial->Show();
    // The overlay is checked after the worker has gone idle, so the opening callback has also been
    // delivered by then.
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    ASSERT_TRUE(sdk.CoversScreen());
    auto overlay = sdk.View(800, 600).overlay;
    ASSERT_TRUE(overlay.has_value());
    EXPECT_EQ(overlay->kind, LocalOverlayCreative::Kind::Interstitial);
    EXPECT_FALSE(overlay->canClose);
    EXPECT_FALSE(overlay->personalised);

    EXPECT_FALSE(sdk.Close()) << "the close control waits for the countdown";
    sdk.Tick(4.9f);
    EXPECT_FALSE(sdk.Close());
    // The ticks add up to 5.1 of 5 seconds. The time left must stop at 0 and not go on to -0.1.
    sdk.Tick(0.2f);
    overlay = sdk.View(800, 600).overlay;
    EXPECT_TRUE(overlay->canClose);
    EXPECT_FLOAT_EQ(overlay->secondsLeft, 0.0f);
    // A click beside the close control is swallowed; one on it closes.
    EXPECT_TRUE(sdk.ClickAt(10, 500, 800, 600));
    EXPECT_TRUE(sdk.CoversScreen());
    // The rectangle was computed for an 800 × 600 view, so the click must pass the same size. One
    // pixel in from the corner is surely inside.
    const AdPixelRect close = overlay->closeControl;
    EXPECT_TRUE(sdk.ClickAt(close.x + 1, close.y + 1, 800, 600));
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    EXPECT_FALSE(sdk.CoversScreen());
    EXPECT_THAT(recorder.Events(), ElementsAre("loaded", "opening", "closed"));
    interstitial->Show();
    EXPECT_FALSE(sdk.CoversScreen()) << "an interstitial shows once per load";
}

TEST(LocalAdsSdkTest, RewardedPaysWhenTheCountdownCompletesAndNotWhenClosedEarly) {
    for (bool watchAll : {true, false}) {
        SCOPED_TRACE(watchAll);
        LocalAdsSdk sdk(Instant());
        Recorder recorder;
        auto rewarded = sdk.CreateRewardedAd("unit");
        RewardedAdHandlers handlers;
        handlers.loaded = recorder.Note("loaded");
        handlers.opening = recorder.Note("opening");
        handlers.closed = recorder.Note("closed");
        handlers.failedToShow = recorder.NoteMessage("failedToShow");
        // The reward callback takes an AdReward, which neither helper accepts, so this builds a
        // Note callback and runs it at once on the calling thread.
        handlers.earnedReward = [&recorder](const AdReward& reward) {
            recorder.Note("reward " + reward.type)();
        };
        rewarded->SetHandlers(handlers);

        // Showing too early is answered through failedToShow with kNotReadyMessage, which is why
        // that event leads the expected list. The later load must still work.
        rewarded->Show();  // not loaded yet
        ASSERT_TRUE(sdk.WaitIdle(10.0));
        rewarded->Load(Request(true));
        ASSERT_TRUE(sdk.WaitIdle(10.0));
        rewarded->Show();
        ASSERT_TRUE(sdk.WaitIdle(10.0));
        EXPECT_TRUE(sdk.View(800, 600).overlay->canClose) << "a rewarded advert may always be closed";
        if (watchAll) {
            sdk.Tick(9.0f);
            // 9.0 + 1.5 = 10.5 passes the 10-second countdown here. The tick after it must not add
            // a second reward.
            sdk.Tick(1.5f);
            sdk.Tick(1.0f);  // pays once
            ASSERT_TRUE(sdk.WaitIdle(10.0));
            EXPECT_TRUE(sdk.View(800, 600).overlay->rewardEarned);
        } else {
            // Only 3 of the 10 seconds have passed, so closing now must leave out the reward
            // event.
            sdk.Tick(3.0f);
        }
        EXPECT_TRUE(sdk.Close());
        ASSERT_TRUE(sdk.WaitIdle(10.0));
        std::vector<std::string> expected = {std::string("failedToShow:") + LocalAdsSdk::kNotReadyMessage,
                                             "loaded", "opening"};
        if (watchAll) expected.push_back("reward coins");
        // Closing is reported in both runs, and after the reward where there is one.
        expected.push_back("closed");
        EXPECT_EQ(recorder.Events(), expected);
        // Reading the list without the lock relies on the WaitIdle above: no callback is left to
        // run.
        for (const auto& thread : recorder.threads)
            EXPECT_NE(thread, std::this_thread::get_id());
    }
}

TEST(LocalAdsSdkTest, TestSuitePageListsAdaptersAndReportsItsDismissal) {
    LocalAdsSdk sdk(Instant());
    sdk.StartMediationNetwork("unit");
    Recorder recorder;
    sdk.TestSuite().SetDismissedHandler(recorder.Note("dismissed"));
    sdk.TestSuite().SetAdRequest(Request(true));
    sdk.TestSuite().Show();
    const LocalAdsView view = sdk.View(800, 600);
    EXPECT_TRUE(view.testSuiteOpen);
    // The SDK's own adapter comes first, followed by the network started with a unit id.
    EXPECT_THAT(view.adapterLines, ElementsAre("LocalTestAds: Ready", "LocalMediationWithUnitId: Ready"));
    EXPECT_TRUE(sdk.Close());
    ASSERT_TRUE(sdk.WaitIdle(10.0));
    EXPECT_THAT(recorder.Events(), ElementsAre("dismissed"));
    // Close reports whether it closed something, and with the page gone there is nothing left.
    EXPECT_FALSE(sdk.Close());
}

TEST(LocalAdsSdkTest, AnswersStillOnTheirWayAreDroppedWithTheSdk) {
    LocalAdsOptions options = Instant();
    options.minLatency = options.maxLatency = 60.0;
    // Declared outside the SDK's scope, so it can still be read after the SDK has been destroyed.
    Recorder recorder;
    {
        LocalAdsSdk sdk(options);
        auto banner = sdk.CreateBannerView("unit", AdSize::Banner(), AdPosition::Top);
        BannerViewHandlers handlers;
        handlers.loaded = recorder.Note("loaded");
        banner->SetHandlers(handlers);
        banner->Load(Request(true));
        // A failed wait proves that the answer is still pending when the scope ends; had it
        // already arrived, the test would show nothing about dropping.
        EXPECT_FALSE(sdk.WaitIdle(0.01));
    }
    EXPECT_TRUE(recorder.Events().empty());
}

// The record lists every request with its extras and whether it was personalised, and every
// advert that went on screen, one JSON object per line.
TEST(LocalAdsSdkTest, TheRecordListsRequestsWithTheirConsentAndTheShows) {
    test::TempFolder folder("tr-ads-record");
    LocalAdsOptions options = Instant();
    options.recordFile = folder.path / LocalAdsRecord::kFileName;
    {
        LocalAdsSdk sdk(options);
        auto banner = sdk.CreateBannerView("unit", AdSize::SmartBanner(), AdPosition::Top);
        auto interstitial = sdk.CreateInterstitialAd("unit");
        auto rewarded = sdk.CreateRewardedAd("unit");
        banner->Load(Request(false));
        interstitial->Load(Request(false));
        rewarded->Load(Request(true));
        ASSERT_TRUE(sdk.WaitIdle(10.0));
        banner->Show();
        banner->Show();  // already on screen: no second show
        interstitial->Show();
        // The rewarded advert was loaded but not shown, so the record must hold three requests and
        // just two shows.
        ASSERT_TRUE(sdk.WaitIdle(10.0));
    }
    std::ifstream in(options.recordFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json value = nlohmann::json::parse(line);
        std::string summary = value["kind"].get<std::string>() + " " + value["name"].get<std::string>();
        const nlohmann::json& parameters = value["parameters"];
        // Show lines carry no npa and so stay short in the summary. A size is expected for the
        // banner request alone.
        if (parameters.contains("npa"))
            summary += " npa=" + parameters["npa"].get<std::string>() +
                       (parameters["personalised"].get<bool>() ? " personalised" : " not personalised");
        if (parameters.contains("size")) summary += " " + parameters["size"].get<std::string>();
        EXPECT_TRUE(value.contains("time")) << line;
        lines.push_back(summary);
    }
    // ElementsAre also checks the order: requests in the order of the Load calls, then the shows.
    EXPECT_THAT(lines,
                ElementsAre("request banner npa=1 not personalised SmartBanner",
                            "request interstitial npa=1 not personalised",
                            "request rewarded npa=0 personalised", "show banner", "show interstitial"));
}

}  // namespace
}  // namespace tr
