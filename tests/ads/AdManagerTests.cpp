/*
 * Drives the advert manager frame by frame against fake ad SDKs and checks its flags, the adverts
 * it makes, the calls it sends out and what it logs. A typical test adds a manager, steps the
 * world until the SDK counts as initialised, raises an event on the newest fake advert and steps
 * again. The order matters, because SDK events and many of the manager's own loads, shows and
 * releases pass through a main-thread queue that a later frame drains. Callouts, listeners and the
 * manager instance are static, so they are shared by managers within one world and have to be
 * cleared by a new one. The closing test reads advert ids from the settings and needs no manager.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "ads/AdsTest.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefs.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/sdk/NetworkReachability.h"

namespace tr::test {
namespace {

using ::testing::ElementsAre;

// Adds nothing to AdsTest; it gives this suite its own name while SetUp still builds a new world
// and new fakes for each test.
class AdManagerTest : public AdsTest {};

// --- start-up ------------------------------------------------------------------------------------

TEST_F(AdManagerTest, InitialisationWaitsThenLoadsRewardBannerAndInterstitial) {
    AdMob_Manager& manager = AddManager();
    EXPECT_EQ(fake->Count("sdk", "initialize"), 1u);
    EXPECT_EQ(fake->Count("sdk", "start_network"), 2u);
    EXPECT_TRUE(fake->FakeSuite().HasDismissedHandler());
    // The answer needs one frame to reach the main thread and 15 more must pass after that, 16 in
    // all, so 15 steps stop just short.
    world->Step(15);
    EXPECT_FALSE(manager.isAdMobInitialized) << "15 frames pass after the SDK's answer";
    StepUntilInitialised(manager);

    ASSERT_EQ(fake->RewardedAds().size(), 1u);
    ASSERT_EQ(fake->Banners().size(), 1u);
    ASSERT_EQ(fake->Interstitials().size(), 1u);
    EXPECT_EQ(fake->LastBanner()->Position(), AdPosition::Bottom);
    EXPECT_FALSE(manager.bannerWantedVisible);
    EXPECT_EQ(fake->LastRewarded()->Loads(), 1);
    EXPECT_EQ(fake->LastBanner()->Loads(), 1);
    EXPECT_EQ(fake->LastInterstitial()->Loads(), 1);
    // The fake does not finish a load by itself. The three flags stay true until a test raises a
    // loaded or failed event.
    EXPECT_TRUE(manager.rewardIsLoading && manager.bannerIsLoading && manager.intIsLoading);
}

// Uses one adapter that becomes ready late and one that never does. Initialisation must finish in
// both cases, since an adapter that stays unready costs its ten frames and an error line but does
// not block the manager.
TEST_F(AdManagerTest, AdaptersGetTenFramesToBecomeReady) {
    fake->InitStatus()->SetAdapter("Slow", AdapterStatus::State::NotReady, "slow adapter");
    fake->InitStatus()->SetAdapter("Never", AdapterStatus::State::NotReady, "broken adapter");
    // Holding back the answer lets the test decide which frame the counting starts from, which the
    // exact "4 frames" message below depends on.
    fake->SetInitializeAtOnce(false);
    AdMob_Manager& manager = AddManager([](AdMob_Manager& m) { m.debugLogging = true; });
    fake->CompleteInitialization();
    world->Step(1 + 15);  // the answer reaches the main thread, then 15 frames
    world->Step(3);       // looked at after 0, 1, 2 and 3 frames: not ready
    // The looks after 0, 1, 2 and 3 frames have failed by now, so the look after 4 frames is the
    // first to succeed and gives the "Waited 4 frames" line.
    fake->InitStatus()->SetAdapter("Slow", AdapterStatus::State::Ready);
    StepUntilInitialised(manager);

    EXPECT_TRUE(world->LogContains("AdMob Adapter: Slow"));
    EXPECT_TRUE(world->LogContains("slow adapter"));
    EXPECT_TRUE(world->LogContains("Waited 4 frames until Slow was ready!"));
    EXPECT_EQ(world->CountLog(LogSeverity::Error, "Waited 10 frames but Never never became ready.."), 1);
    EXPECT_EQ(world->CountLog(LogSeverity::Log, std::string(39, '=')), 4);
}

// Calls the load and show requests of the three formats, the preload and the test suite on a
// disabled manager. The SDK's call list and the manager's flags are checked separately, because a
// request could leave a wanted or loading flag set without ever reaching the SDK.
TEST_F(AdManagerTest, DisabledManagerDoesNothingAtAll) {
    AdMob_Manager& manager = AddManager([](AdMob_Manager& m) { m.enableAdMob = false; });
    EXPECT_TRUE(world->LogContains("AdMob is not enabled, not adverts will be triggered!"));
    world->Step(40);
    manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    manager.LoadBannerAd(320, 50, 0, 0, true);
    manager.ShowBannerAd(true);
    manager.LoadInterstitialAd(true, true);
    manager.ShowInterstitialAd(true);
    manager.LoadRewardAd(true);
    manager.ShowRewardAd();
    manager.PreloadBannerAd();
    manager.ShowMediationTestSuite();
    world->Step(20);
    EXPECT_TRUE(fake->Calls().empty());
    EXPECT_FALSE(manager.isAdMobInitialized);
    EXPECT_FALSE(manager.bannerIsLoading || manager.intIsLoading || manager.rewardIsLoading);
    EXPECT_FALSE(manager.bannerWantedVisible || manager.intWantedVisible || manager.rewardWantedVisible);
}

// The first manager to wake takes the static instance. The second must neither initialise the SDK
// again nor load adverts, which the single initialise call and the single banner show.
TEST_F(AdManagerTest, ASecondManagerStaysIdle) {
    AdMob_Manager& first = AddManager();
    AdMob_Manager& second = AddManager();
    EXPECT_EQ(AdMob_Manager::instance.Get(), &first);
    EXPECT_EQ(fake->Count("sdk", "initialize"), 1u);
    StepUntilInitialised(first);
    EXPECT_FALSE(second.isAdMobInitialized);
    EXPECT_EQ(fake->Banners().size(), 1u);
}

// Fills the static callouts and listener lists in one world and expects the next world to start
// with them empty. If they survived, lambdas that capture this test's local objects would be
// called by a later run.
TEST_F(AdManagerTest, ANewEngineStartsWithNoListenersAndNoLookups) {
    RecordingMenu menu;
    RecordingGame game;
    AdMob_Manager::Callouts().menuController = [&menu] { return &menu; };
    AdMob_Manager::Callouts().gameManager = [&game] { return &game; };
    AdMob_Manager::OnBannerAdReady().Add([] {});
    AdMob_Manager::OnRewardAdRewarded().Add([](const AdReward&) {});
    AddInitialisedManager();

    // The next run: a new engine, with nothing reset by hand.
    Restart();
    EXPECT_EQ(AdMob_Manager::Callouts().MenuController(), nullptr);
    EXPECT_EQ(AdMob_Manager::Callouts().GameManager(), nullptr);
    EXPECT_TRUE(AdMob_Manager::OnBannerAdReady().Empty());
    EXPECT_TRUE(AdMob_Manager::OnRewardAdRewarded().Empty());
    EXPECT_TRUE(AdMob_Manager::OnInitializationComplete().Empty());
    AdMob_Manager& again = AddInitialisedManager();
    EXPECT_EQ(AdMob_Manager::instance.Get(), &again);
    // The count is 1 rather than 2 because Restart also replaced the fake, so calls made by the
    // first run are not in its record.
    EXPECT_EQ(fake->Count("sdk", "initialize"), 1u);
}

// The fake raises events on a thread of its own. The handlers must run on the thread that steps
// the world, where the manager's flags can change without a lock.
TEST_F(AdManagerTest, EventsRaisedOnTheSdkThreadAreHandledOnTheMainThread) {
    AdMob_Manager& manager = AddInitialisedManager();
    // Written by the handlers alone. They run inside Step on this thread, so plain variables
    // captured by reference are enough.
    std::vector<std::thread::id> handlerThreads;
    bool onMain = true;
    AdMob_Manager::OnBannerAdReady().Add([&] {
        handlerThreads.push_back(std::this_thread::get_id());
        onMain = onMain && MainThreadQueue::IsMainThread();
    });
    AdMob_Manager::OnRewardAdReady().Add([&] {
        handlerThreads.push_back(std::this_thread::get_id());
        onMain = onMain && MainThreadQueue::IsMainThread();
    });
    // Start-up may already have recorded callback threads, so the checks below look only at the
    // two entries added after this point.
    const std::size_t threadsBefore = fake->CallbackThreads().size();
    fake->LastBanner()->RaiseLoaded();
    fake->LastRewarded()->RaiseLoaded();

    // Raised, but the flags are untouched until the frame drains the queue.
    EXPECT_FALSE(manager.bannerIsReady);
    EXPECT_FALSE(manager.rewardIsReady);
    EXPECT_TRUE(handlerThreads.empty());
    world->Step(1);
    EXPECT_TRUE(manager.bannerIsReady);
    EXPECT_TRUE(manager.rewardIsReady);

    ASSERT_EQ(handlerThreads.size(), 2u);
    EXPECT_TRUE(onMain);
    const auto sdkThreads = fake->CallbackThreads();
    ASSERT_EQ(sdkThreads.size(), threadsBefore + 2);
    for (std::size_t i = threadsBefore; i < sdkThreads.size(); ++i) {
        EXPECT_NE(sdkThreads[i], std::this_thread::get_id());
    }
    EXPECT_EQ(handlerThreads[0], std::this_thread::get_id());
}

// The old advert's event is queued before the replacement but handled after it. The handler
// therefore has to tell which advert an event belongs to; otherwise the new advert would be marked
// ready while it is still loading.
TEST_F(AdManagerTest, EventsOfAReplacedAdvertAreIgnored) {
    AdMob_Manager& manager = AddInitialisedManager();
    auto old = fake->LastRewarded();
    old->RaiseLoaded();           // on its way to the main thread...
    manager.LoadRewardAd(false);  // ...when the advert is replaced
    world->Step(1);
    EXPECT_FALSE(manager.rewardIsReady);
    EXPECT_TRUE(manager.rewardIsLoading);
}

// With no id set for the platform, the manager still finishes initialising but makes no adverts.
// Later requests are dropped without setting the loading flag, which would otherwise stay true
// because no SDK event could clear it.
TEST_F(AdManagerTest, UnknownPlatformFindsNoIds) {
    AdMob_Manager& manager =
        AddInitialisedManager([](AdMob_Manager& m) { m.runtimePlatform = AdRuntimePlatform::Other; });
    EXPECT_EQ(world->CountLog(LogSeverity::Error,
                              "Unknown runtime platform! We don't know which admob ids to use!"),
              1);
    manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    manager.ShowInterstitialAd(false);
    world->Step(20);
    EXPECT_TRUE(fake->Banners().empty());
    EXPECT_TRUE(fake->Interstitials().empty());
    EXPECT_TRUE(fake->RewardedAds().empty());
    EXPECT_FALSE(manager.bannerIsLoading);
}

// --- requests ------------------------------------------------------------------------------------

TEST_F(AdManagerTest, RequestsCarryConsentTestDevicesAndTheChildFlag) {
    struct Case {
        bool granted;
        bool testMode;
        bool childDirected;
    };
    // One case has everything off and the other everything on, so a value that is hard-wired or
    // inverted fails in at least one of them.
    for (const Case c : {Case{false, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(c.granted);
        Restart();
        AdMob_Manager& manager = AddManager([&](AdMob_Manager& m) {
            m.enableTestMode = c.testMode;
            m.platformAdData.AndroidAdData.tagForChildDirectedTreatment = c.childDirected;
            m.platformAdData.AndroidAdData.testDeviceIds = {"DEVICE-A", "DEVICE-B"};
        });
        manager.SetPersonalisationGranted(c.granted);
        const AdRequest request = manager.GenerateAdRequest();
        // The npa extra asks for non-personalised adverts, so it is the inverse of the grant:
        // granted gives "0" and refused gives "1". The consent string below runs the other way.
        EXPECT_EQ(request.Extra("npa"), c.granted ? "0" : "1");
        EXPECT_EQ(request.tagForChildDirectedTreatment, c.childDirected);
        if (c.testMode) {
            // The simulator entry comes first and the configured devices follow in their own
            // order. Outside test mode the configured ids are left out altogether.
            EXPECT_THAT(request.testDevices, ElementsAre("SIMULATOR", "DEVICE-A", "DEVICE-B"));
        } else {
            EXPECT_TRUE(request.testDevices.empty());
        }
        const MediationConsent consent = fake->Consent();
        EXPECT_EQ(consent.ageRestrictedUser, c.childDirected);
        EXPECT_EQ(consent.hasUserConsent, c.granted);
        EXPECT_TRUE(consent.consentRegulationRequired);
        EXPECT_EQ(consent.consentString, c.granted ? "1" : "0");
        EXPECT_EQ(consent.testMode, c.testMode);
        EXPECT_EQ(consent.consentMetadata, c.granted);
        EXPECT_EQ(consent.consentFlag, c.granted);
        // The fallback of -1 makes a preference that was never written differ from a stored
        // refusal, which is 0.
        EXPECT_EQ(Prefs::GetInt(AdMob_Manager::PREF_PERSONALISATION, -1), c.granted ? 1 : 0);
    }
}

TEST_F(AdManagerTest, ConsentIsReadFromThePreferenceAndAppliesToTheNextLoad) {
    // Set before the manager is added, so that the first banner request already carries the
    // choice. The key is spelled out instead of using the constant, so renaming the constant's
    // value would fail here rather than lose stored choices.
    Prefs::SetInt("personalisation_granted", 1);
    AdMob_Manager& manager = AddInitialisedManager();
    EXPECT_TRUE(manager.IsPersonalisationGranted());
    EXPECT_EQ(fake->LastBanner()->LastRequest()->Extra("npa"), "0");

    manager.SetPersonalisationGranted(false);
    // Withdrawing consent does not alter requests already sent, so a new load is needed to see it.
    // The step after it is needed because the request reaches the SDK from the queue.
    manager.LoadRewardAd(false);
    world->Step(1);
    EXPECT_EQ(fake->LastRewarded()->LastRequest()->Extra("npa"), "1");
}

// --- interstitial --------------------------------------------------------------------------------

TEST_F(AdManagerTest, InterstitialRequestedBeforeItLoadedIsShownWhenItLoads) {
    AdMob_Manager& manager = AddInitialisedManager();
    auto interstitial = fake->LastInterstitial();
    // The advert is still loading, so the call records the wish to show it and makes no second
    // advert. The argument asks for a wait screen, but no callout supplies one, so the manager
    // logs an error and shows the advert without the delay.
    manager.ShowInterstitialAd(true);
    EXPECT_TRUE(manager.intWantedVisible);
    EXPECT_EQ(fake->Interstitials().size(), 1u) << "the loading advert is kept";

    interstitial->RaiseLoaded();
    world->Step(1);
    EXPECT_TRUE(manager.intIsReady);
    EXPECT_EQ(
        world->CountLog(LogSeverity::Error,
                        "Wait screen enabled but no gameobject was set! Interstitial will not be delayed.."),
        1);
    // Showing takes a second frame: the first runs the loaded handler, which queues the show, and
    // this one carries it out.
    world->Step(1);
    EXPECT_EQ(interstitial->Shows(), 1);
}

// Follows one interstitial from request to close with a wait screen and a visible banner. The
// overlay depth rises with the request and must be back at 0 after the close, so that the banner,
// which is still wanted, can return.
TEST_F(AdManagerTest, WaitScreenComesFirstAndGoesWhenTheInterstitialCloses) {
    SceneObject& screen = world->Create("adLoading");
    // Starts hidden, so that finding it active later proves the manager switched it on.
    screen.SetActive(false);
    AdMob_Manager::Callouts().waitScreen = [&screen] { return &screen; };
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    auto interstitial = fake->LastInterstitial();
    interstitial->RaiseLoaded();
    world->Step(1);

    manager.ShowInterstitialAd(true);
    EXPECT_EQ(manager.bannerOverlayDepth, 1);
    world->Step(1);
    EXPECT_TRUE(screen.ActiveSelf());
    EXPECT_TRUE(manager.isIntLoadingScreenActive);
    Time::SetTimeScale(0.0f);  // the wait is real time
    // The wait lasts one second: after 0.9 s nothing is shown, and 0.9 + 0.2 = 1.1 s plus a frame
    // is past it. With the time scale at 0, a wait on scaled time would never end.
    world->StepSeconds(0.9f);
    EXPECT_EQ(interstitial->Shows(), 0);
    world->StepSeconds(0.2f);
    world->Step(1);
    EXPECT_EQ(interstitial->Shows(), 1);

    interstitial->RaiseOpening();
    world->Step(1);
    EXPECT_TRUE(manager.intIsVisible);
    interstitial->RaiseClosed();
    world->Step(1);
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_FALSE(manager.isIntLoadingScreenActive);
    EXPECT_EQ(manager.bannerOverlayDepth, 0);
    EXPECT_TRUE(manager.bannerWantedVisible);
    // The next interstitial starts loading at once.
    ASSERT_EQ(fake->Interstitials().size(), 2u);
    EXPECT_TRUE(interstitial->Destroyed());
    // The replacement advert exists at once, but its load is queued and reaches the SDK in this
    // frame.
    world->Step(1);
    EXPECT_EQ(fake->LastInterstitial()->Loads(), 1);
    EXPECT_TRUE(manager.intIsLoading);
}

// The second request arrives while the first one's wait is still running. It must not start
// another wait, and the overlay depth must stay at 1; at 2, a single close would leave the banner
// covered.
TEST_F(AdManagerTest, ASecondShowWhileTheWaitScreenRunsShowsTheAdvertOnce) {
    SceneObject& screen = world->Create("adLoading");
    AdMob_Manager::Callouts().waitScreen = [&screen] { return &screen; };
    AdMob_Manager& manager = AddInitialisedManager();
    auto interstitial = fake->LastInterstitial();
    interstitial->RaiseLoaded();
    world->Step(1);
    manager.ShowInterstitialAd(true);
    world->Step(2);
    manager.ShowInterstitialAd(true);
    world->StepSeconds(1.5f);
    EXPECT_EQ(interstitial->Shows(), 1);
    EXPECT_EQ(manager.bannerOverlayDepth, 1);
}

// The opening event is never raised, as if the SDK had failed to present the advert. The manager
// must then take its screen away by itself, or the player would be stuck behind it.
TEST_F(AdManagerTest, WaitScreenGivesUpAfterThreeSeconds) {
    SceneObject& screen = world->Create("adLoading");
    AdMob_Manager::Callouts().waitScreen = [&screen] { return &screen; };
    AdMob_Manager& manager = AddInitialisedManager();
    fake->LastInterstitial()->RaiseLoaded();
    world->Step(1);
    manager.ShowInterstitialAd(true);
    // One second of waiting plus the three-second limit ends at about 4 s. At 3.5 s the screen
    // must still be up, and at 4.5 s it must be gone.
    world->StepSeconds(1.0f + 2.5f);
    EXPECT_TRUE(manager.isIntLoadingScreenActive);
    world->StepSeconds(1.0f);
    EXPECT_FALSE(manager.isIntLoadingScreenActive);
    EXPECT_FALSE(manager.intWantedVisible);
    EXPECT_FALSE(screen.ActiveSelf());
    EXPECT_EQ(manager.bannerOverlayDepth, 0);
}

TEST_F(AdManagerTest, CancelAndDestroyInterstitial) {
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.debugLogging = true; });
    manager.LoadInterstitialAd(true, false);
    manager.CancelInterstitialAd();
    EXPECT_FALSE(manager.intWantedVisible);
    EXPECT_TRUE(world->LogContains("Got request to cancel interstitial.."));
    auto interstitial = fake->LastInterstitial();
    // The loading flag drops at once, while the advert itself is released through the queue. That
    // gap is what the load below makes use of.
    manager.DestroyInterstitialAd();
    EXPECT_FALSE(manager.intIsLoading);
    EXPECT_TRUE(world->LogContains("AdMob Debug - DestroyInterstitialAd()"));
    // A new interstitial made before the queue runs is not the one released.
    manager.LoadInterstitialAd(false, false);
    world->Step(1);
    EXPECT_TRUE(interstitial->Destroyed());
    EXPECT_FALSE(fake->LastInterstitial()->Destroyed());
}

// --- rewarded ------------------------------------------------------------------------------------

TEST_F(AdManagerTest, LoadRewardAdDropsAReadyAdvert) {
    AdMob_Manager& manager = AddInitialisedManager();
    fake->LastRewarded()->RaiseLoaded();
    world->Step(1);
    ASSERT_TRUE(manager.rewardIsReady);
    // Holding this pointer keeps the dropped advert alive, so the new one cannot be given the same
    // address and make the comparison below meaningless.
    auto ready = fake->LastRewarded();

    // A rewarded load always starts afresh here, even with an advert ready, whereas asking to show
    // a loading interstitial keeps the one it has.
    manager.LoadRewardAd(false);
    EXPECT_FALSE(manager.rewardIsReady);
    EXPECT_TRUE(manager.rewardIsLoading);
    EXPECT_EQ(fake->RewardedAds().size(), 2u);
    EXPECT_NE(manager.adMobRewardedAd.get(), ready.get());
}

// Covers a whole rewarded advert: request, load, show, payment and close. The menu's list of calls
// is compared in full at several points, so an extra, missing or reordered call fails the test.
TEST_F(AdManagerTest, RewardShownBeforeReadyLoadsThenShowsAndPays) {
    RecordingMenu menu;
    RecordingGame game;
    AdMob_Manager::Callouts().menuController = [&menu] { return &menu; };
    AdMob_Manager::Callouts().gameManager = [&game] { return &game; };
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);

    // The advert preloaded at start-up is still loading, and the request replaces it, which makes
    // two. The loading screen is put up straight away, before any frame runs.
    manager.ShowRewardAd();
    EXPECT_THAT(menu.calls, ElementsAre("ShowLoadingAds(true)"));
    EXPECT_EQ(fake->RewardedAds().size(), 2u);
    EXPECT_TRUE(manager.rewardWantedVisible);
    auto rewarded = fake->LastRewarded();
    world->Step(1);
    rewarded->RaiseLoaded();
    // The first frame handles the loaded event and queues the show; the second performs it.
    world->Step(2);
    EXPECT_EQ(rewarded->Shows(), 1);
    EXPECT_THAT(menu.calls, ElementsAre("ShowLoadingAds(true)", "ShowRewardBtn"));

    rewarded->RaiseOpening();
    world->Step(1);
    EXPECT_TRUE(manager.rewardIsVisible);
    EXPECT_EQ(manager.bannerOverlayDepth, 1);

    AdReward paid;
    AdMob_Manager::OnRewardAdRewarded().Add([&](const AdReward& reward) { paid = reward; });
    rewarded->RaiseEarnedReward({"coins", 5});
    world->Step(1);
    EXPECT_EQ(paid.type, "coins");
    EXPECT_THAT(menu.calls, ElementsAre("ShowLoadingAds(true)", "ShowRewardBtn", "GetReward"));
    // The menu hears of the reward in the frame that handles the event, the game one frame later.
    // Code that reads the game's total from the menu's callback would still see the old value.
    EXPECT_EQ(game.rewards, 0) << "the game manager's grant is queued";
    world->Step(1);
    EXPECT_EQ(game.rewards, 1);

    rewarded->RaiseClosed();
    world->Step(1);
    EXPECT_TRUE(world->LogContains("REWARD CLOSED"));
    EXPECT_EQ(manager.adMobRewardedAd, nullptr);
    EXPECT_FALSE(manager.rewardIsReady || manager.rewardIsVisible || manager.rewardWantedVisible);
    EXPECT_EQ(manager.bannerOverlayDepth, 0);
    EXPECT_TRUE(manager.bannerWantedVisible);
    // RewardFailed(true) arrives even though the reward was paid, so true tells the menu that the
    // advert was closed, not that nothing was earned.
    EXPECT_THAT(menu.calls, ElementsAre("ShowLoadingAds(true)", "ShowRewardBtn", "GetReward",
                                        "ShowLoadingAds(false)", "RewardFailed(true)"));
}

// Checks load and show failures one after the other. They have different log lines and different
// analytics events, and a failed load must also take the loading screen away.
TEST_F(AdManagerTest, RewardFailuresAreReportedAndTheLoadingScreenRemoved) {
    RecordingMenu menu;
    AdMob_Manager::Callouts().menuController = [&menu] { return &menu; };
    // Added before the manager and stepped until ready; otherwise the failure events would not
    // reach the fake's record.
    AddReadyAnalytics();
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.debugLogging = true; });
    fake->LastRewarded()->RaiseFailedToLoad("No fill.");
    world->Step(1);
    EXPECT_THAT(menu.calls, ElementsAre("ShowLoadingAds(false)"));
    EXPECT_EQ(world->CountLog(LogSeverity::Error, "Failed to load reward ad: No fill."), 1);
    EXPECT_FALSE(manager.rewardIsLoading);

    manager.LoadRewardAd(false);
    world->Step(1);
    fake->LastRewarded()->RaiseFailedToShow("Expired.");
    world->Step(1);
    EXPECT_EQ(world->CountLog(LogSeverity::Error, "Failed to show reward ad: Expired."), 1);
    EXPECT_EQ(analytics->Count("event", "reward_ad_load_failed"), 1u);
    EXPECT_EQ(analytics->Count("event", "reward_ad_show_failed"), 1u);
}

// --- retries -------------------------------------------------------------------------------------

TEST_F(AdManagerTest, SixFailedLoadsGiveFiveRetriesTenRealSecondsApart) {
    AddReadyAnalytics();
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.debugLogging = true; });
    Time::SetTimeScale(0.0f);  // the retry delay is real time

    for (int failure = 1; failure <= 6; ++failure) {
        SCOPED_TRACE(failure);
        // Failure number n finds n adverts: the first from start-up and one more for each retry so
        // far.
        ASSERT_EQ(fake->Interstitials().size(), static_cast<std::size_t>(failure));
        fake->LastInterstitial()->RaiseFailedToLoad("Network error.");
        world->Step(2);
        EXPECT_FALSE(manager.intIsLoading);
        // 9.8 s and the two frames stay short of the ten-second delay, and a further 0.4 s takes
        // the total past it to 10.2 s. A larger frame time would eat into this margin.
        world->StepSeconds(9.8f);
        EXPECT_EQ(fake->Interstitials().size(), static_cast<std::size_t>(failure)) << "not before 10 s";
        world->StepSeconds(0.4f);
        world->Step(2);
        if (failure < 6) {
            EXPECT_EQ(fake->Interstitials().size(), static_cast<std::size_t>(failure + 1));
            EXPECT_EQ(manager.intAttemptedRetries, failure);
        }
    }
    world->StepSeconds(30.0f);
    EXPECT_EQ(fake->Interstitials().size(), 6u) << "no sixth retry";
    EXPECT_EQ(world->CountLog(LogSeverity::Log, "Waiting 10 seconds to retry interstitial ad loading.."), 5);
    EXPECT_EQ(analytics->Count("event", "interstitial_ad_load_failed"), 6u);

    // A request from the game still loads, and success resets the counter.
    manager.LoadInterstitialAd(false, true);
    EXPECT_EQ(fake->Interstitials().size(), 7u);
    world->Step(1);
    fake->LastInterstitial()->RaiseLoaded();
    world->Step(1);
    EXPECT_EQ(manager.intAttemptedRetries, 0);
}

// Runs the same failure and retry steps for each format from a table. Rewarded load and show
// failures share one counter and one log line but report different analytics events.
TEST_F(AdManagerTest, EachFormatRetriesItsOwnAdvertAndCountsItsOwnRetries) {
    using Retries = int AdMob_Manager::*;
    // The functions take the SDK as a parameter and look up the newest advert when called, because
    // Restart replaces the fake between cases and a stored advert would belong to the old one.
    struct Case {
        const char* what;
        std::function<void(FakeAdsSdk&)> fail;
        /// Advert objects of the format made so far.
        std::function<std::size_t(FakeAdsSdk&)> made;
        std::function<void(FakeAdsSdk&)> load;
        // Points to the counter that must rise for this case; the other counters are expected to
        // stay at 0.
        Retries retries;
        const char* traceLine;
        const char* analyticsEvent;
    };
    const std::vector<Case> cases = {
        {"banner", [](FakeAdsSdk& sdk) { sdk.LastBanner()->RaiseFailedToLoad("No fill"); },
         [](FakeAdsSdk& sdk) { return sdk.Banners().size(); },
         [](FakeAdsSdk& sdk) { sdk.LastBanner()->RaiseLoaded(); }, &AdMob_Manager::bannerAttemptedRetries,
         "Waiting 10 seconds to retry banner ad loading..", "banner_ad_load_failed"},
        {"interstitial", [](FakeAdsSdk& sdk) { sdk.LastInterstitial()->RaiseFailedToLoad("No fill"); },
         [](FakeAdsSdk& sdk) { return sdk.Interstitials().size(); },
         [](FakeAdsSdk& sdk) { sdk.LastInterstitial()->RaiseLoaded(); }, &AdMob_Manager::intAttemptedRetries,
         "Waiting 10 seconds to retry interstitial ad loading..", "interstitial_ad_load_failed"},
        {"rewarded load", [](FakeAdsSdk& sdk) { sdk.LastRewarded()->RaiseFailedToLoad("No fill"); },
         [](FakeAdsSdk& sdk) { return sdk.RewardedAds().size(); },
         [](FakeAdsSdk& sdk) { sdk.LastRewarded()->RaiseLoaded(); }, &AdMob_Manager::rewardAttemptedRetries,
         "Waiting 10 seconds to retry reward ad loading..", "reward_ad_load_failed"},
        {"rewarded show", [](FakeAdsSdk& sdk) { sdk.LastRewarded()->RaiseFailedToShow("Expired"); },
         [](FakeAdsSdk& sdk) { return sdk.RewardedAds().size(); },
         [](FakeAdsSdk& sdk) { sdk.LastRewarded()->RaiseLoaded(); }, &AdMob_Manager::rewardAttemptedRetries,
         "Waiting 10 seconds to retry reward ad loading..", "reward_ad_show_failed"},
    };
    const std::vector<Retries> allRetries = {&AdMob_Manager::bannerAttemptedRetries,
                                             &AdMob_Manager::intAttemptedRetries,
                                             &AdMob_Manager::rewardAttemptedRetries};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();  // fresh fakes and an empty analytics record for each format
        AddReadyAnalytics();
        AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.debugLogging = true; });
        // Measured rather than assumed, so the check below means exactly one more advert than
        // start-up made, for example 1 before and 2 after.
        const std::size_t before = c.made(*fake);

        c.fail(*fake);
        world->Step(2);
        world->StepSeconds(10.2f);
        world->Step(2);
        EXPECT_EQ(c.made(*fake), before + 1) << "one new advert for the retry";
        for (Retries other : allRetries)
            EXPECT_EQ(manager.*other, other == c.retries ? 1 : 0);
        EXPECT_EQ(world->CountLog(LogSeverity::Log, c.traceLine), 1);
        EXPECT_EQ(analytics->Count("event", c.analyticsEvent), 1u);

        // Loading the retried advert must clear the counter that the failure raised.
        c.load(*fake);
        world->Step(1);
        EXPECT_EQ(manager.*c.retries, 0);
    }
}

TEST_F(AdManagerTest, NoAutomaticRetryWithoutNetwork) {
    AddInitialisedManager();
    // Switched off only after initialisation, so the first adverts exist and can fail.
    NetworkReachability::Set(Reachability::NotReachable);
    fake->LastBanner()->RaiseFailedToLoad("Network error.");
    fake->LastRewarded()->RaiseFailedToLoad("Network error.");
    world->Step(2);
    // Well past the ten-second delay, so a retry that was merely postponed would have shown up by
    // now.
    world->StepSeconds(12.0f);
    EXPECT_EQ(fake->Banners().size(), 1u);
    EXPECT_EQ(fake->RewardedAds().size(), 1u);
}

// --- other ---------------------------------------------------------------------------------------

TEST_F(AdManagerTest, LowMemoryReleasesEveryAdvert) {
    AdMob_Manager& manager = AddInitialisedManager();
    auto banner = fake->LastBanner();
    auto interstitial = fake->LastInterstitial();
    world->GetEngine().NotifyLowMemory();
    EXPECT_EQ(world->CountLog(LogSeverity::Error,
                              "Low memory! AdMob ads have been unloaded to prevent an app crash!"),
              1);
    world->Step(1);
    EXPECT_TRUE(banner->Destroyed());
    EXPECT_TRUE(interstitial->Destroyed());
    EXPECT_EQ(manager.adMobRewardedAd, nullptr);
    EXPECT_FALSE(manager.bannerInMemorySizeSet);
    EXPECT_FALSE(manager.intIsLoading || manager.rewardIsLoading || manager.bannerIsLoading);
}

TEST_F(AdManagerTest, MediationTestSuiteGetsATestRequest) {
    AdMob_Manager& manager = AddInitialisedManager();
    // Opening the suite turns on test mode and debug logging by itself. Test mode has to be on
    // before the request is built, since that is what puts the simulator in its device list.
    manager.ShowMediationTestSuite();
    EXPECT_TRUE(manager.enableTestMode);
    EXPECT_TRUE(manager.debugLogging);
    world->Step(1);
    EXPECT_EQ(fake->FakeSuite().Shows(), 1);
    ASSERT_TRUE(fake->FakeSuite().Request().has_value());
    EXPECT_EQ(fake->FakeSuite().Request()->testDevices.front(), "SIMULATOR");
    // The dismissed handler was registered at start-up, and its event goes through the queue as
    // well, hence the extra frame before the log is checked.
    fake->FakeSuite().RaiseDismissed();
    world->Step(1);
    EXPECT_TRUE(world->LogContains("Mediation test suite closed."));
}

TEST_F(AdManagerTest, PixelToPointFactorMeasuresOnceAndReleasesTheProbe) {
    // Without the preload, the measuring banner is the only one made, so the count of one below
    // also proves that the second call reused the first result.
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.preloadSmartBanner = false; });
    // The probe is 320 points wide and 640 pixels wide, and 320 / 640 gives 0.5 points per pixel.
    EXPECT_FLOAT_EQ(manager.GetPixelToPointFactor(), 320.0f / 640.0f);
    EXPECT_FLOAT_EQ(manager.GetPixelToPointFactor(), 0.5f);
    ASSERT_EQ(fake->Banners().size(), 1u);
    EXPECT_EQ(fake->LastBanner()->Position(), AdPosition::TopLeft);
    // No frame runs between measuring and this check, so the probe is released directly and not
    // through the queue. It is never loaded, so measuring costs no ad request.
    EXPECT_TRUE(fake->LastBanner()->Destroyed());
    EXPECT_EQ(fake->LastBanner()->Loads(), 0);
}

}  // namespace
}  // namespace tr::test

namespace tr::test {
namespace {

TEST(PlatformDataTest, IdsComeFromTheSettingsAndBadValuesAreRefused) {
    TestWorld world;  // no settings before the test, none after it
    Settings::SetString("ads.android.banner_id", "ca-app-pub-1234/5678");
    // Holds a control character, which makes the id invalid. The escape ends after 01 because the
    // next letter, i, is not a hexadecimal digit.
    Settings::SetString("ads.android.reward_id", std::string("bad\x01id"));
    // One byte over the limit, the shortest id that must be refused for its length.
    Settings::SetString("ads.android.interstitial_id", std::string(PlatformData::kMaxIdBytes + 1, 'x'));
    // Blanks around an entry are trimmed and the empty entry between the two commas is dropped, so
    // three ids remain.
    Settings::SetString("ads.android.test_device_ids", " A1 , B2,,C3 ");
    Settings::SetBool("ads.android.child_directed", true);
    Settings::SetString("ads.ios.app_id", "ca-app-pub-ios~1");
    const PlatformData data = PlatformData::FromSettings();
    // A refused value leaves the built-in default in place instead of an empty or shortened id, so
    // the results are compared with a default-constructed record.
    const PlatformAdData defaults;
    EXPECT_EQ(data.AndroidAdData.bannerId, "ca-app-pub-1234/5678");
    EXPECT_EQ(data.AndroidAdData.rewardId, defaults.rewardId);
    EXPECT_EQ(data.AndroidAdData.interstitialId, defaults.interstitialId);
    EXPECT_THAT(data.AndroidAdData.testDeviceIds, ElementsAre("A1", "B2", "C3"));
    EXPECT_TRUE(data.AndroidAdData.tagForChildDirectedTreatment);
    // Only the iOS app id was set, so this shows that one platform's settings do not leak into the
    // other's.
    EXPECT_EQ(data.AndroidAdData.appId, defaults.appId);
    EXPECT_EQ(data.IosAdData.appId, "ca-app-pub-ios~1");
    // Desktop uses the Android ids. An unknown platform gets a null pointer, which callers have to
    // check before reading an id.
    EXPECT_EQ(data.Active(AdRuntimePlatform::Desktop), &data.AndroidAdData);
    EXPECT_EQ(data.Active(AdRuntimePlatform::IPhone), &data.IosAdData);
    EXPECT_EQ(data.Active(AdRuntimePlatform::Other), nullptr);
}

}  // namespace
}  // namespace tr::test
