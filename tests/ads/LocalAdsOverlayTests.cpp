/*
 * Runs the advert manager against the desktop SDK and its overlay, frame by frame. The fixture
 * installs an SDK that fills requests without delay before a test adds the manager, and Frame lets
 * pending answers arrive before it steps the world. The tests compare the manager's flags with the
 * texts the overlay draws, and in places with the SDK's own layout or the application's pause
 * state. Full-screen adverts are closed through simulated keys or controller buttons once their
 * countdown has run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsTest.h"
#include "platform/core/Prefs.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputFeed.h"
#include "platform/sdk/AdsServices.h"
#include "platform/sdk/LocalAdsOverlay.h"
#include "platform/sdk/LocalAdsSdk.h"
#include "platform/ui/UiRoot.h"

namespace tr::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

/// Adds up the game time the frames cover and writes down the application notices it hears.
class AppClock : public Component {
public:
    // The sum stands still while an advert holds the application paused, which the last test uses
    // as its measure.
    void Update() override { gameSeconds += Time::DeltaTime(); }
    void OnApplicationFocus(bool hasFocus) override { notices.push_back(hasFocus ? "focus" : "focus lost"); }
    void OnApplicationPause(bool paused) override { notices.push_back(paused ? "paused" : "resumed"); }
    float gameSeconds = 0.0f;
    // Kept in order of arrival, because the tests check the sequence as well as the content.
    std::vector<std::string> notices;
};

/// The advert manager on the desktop SDK, with the overlay drawing it.
class LocalAdsOverlayTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        LocalAdsOptions options;
        options.seed = 3;
        // A fill rate of 1 and zero delays take chance and waiting out of the results.
        options.fillRate = 1.0;
        options.minLatency = options.maxLatency = 0.0;
        options.initDelay = 0.0;
        // One dp is one pixel at 160 dpi, so the 50 dp banner measures 50 pixels.
        options.dpi = 160.0f;
        local = std::make_shared<LocalAdsSdk>(options);
        // Installed before a test adds its manager, so that the manager's start-up requests go to
        // this SDK.
        AdsServices::SetAds(local);
        overlay = &world->Create("Local Ads").AddComponent<LocalAdsOverlay>();
    }

    /// One frame, after every answer the SDK has scheduled has arrived.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // A failed wait returns from Frame alone; the calling test carries on to its own
            // checks.
            ASSERT_TRUE(local->WaitIdle(10.0));
            world->Step(1);
        }
    }

    std::shared_ptr<LocalAdsSdk> local;
    LocalAdsOverlay* overlay = nullptr;
};

TEST_F(LocalAdsOverlayTest, BannerAndRewardedAdvertThroughTheManager) {
    RecordingGame game;
    // The callout refers to the local `game`, which counts the rewards, so it is valid only as
    // long as this test's scope.
    AdMob_Manager::Callouts().gameManager = [&game] { return &game; };
    AdMob_Manager& manager = AddManager();
    // Initialisation finishes some frames after the manager is added. The bound of 100 turns a
    // hang into a failed assertion below.
    for (int i = 0; i < 100 && !manager.isAdMobInitialized; ++i)
        Frame();
    ASSERT_TRUE(manager.isAdMobInitialized);
    Frame(3);
    EXPECT_TRUE(manager.bannerIsReady);
    EXPECT_TRUE(manager.rewardIsReady);
    EXPECT_TRUE(overlay->ShownTexts().empty()) << "the preloaded banner is not wanted yet";

    manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    Frame(3);
    EXPECT_TRUE(manager.bannerIsVisible);
    // No consent is stored in this test, hence npa=1.
    EXPECT_THAT(overlay->ShownTexts(),
                ElementsAre("Local test ad · SmartBanner · non-personalised request (npa=1)"));
    const LocalAdsView view =
        local->View(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    ASSERT_EQ(view.banners.size(), 1u);
    EXPECT_FLOAT_EQ(view.banners[0].rect.width, static_cast<float>(Screen::Width()));
    EXPECT_FLOAT_EQ(view.banners[0].rect.height, 50.0f);
    EXPECT_FLOAT_EQ(view.banners[0].rect.y, 0.0f);

    Time::SetTimeScale(0.0f);  // the countdown runs in real time
    manager.ShowRewardAd();
    Frame(3);
    EXPECT_TRUE(manager.rewardIsVisible);
    // The advert holds one overlay level for as long as it shows, which keeps the banner hidden.
    EXPECT_EQ(manager.bannerOverlayDepth, 1);
    EXPECT_THAT(overlay->ShownTexts(), Contains("Local test ad: rewarded"));
    EXPECT_THAT(overlay->ShownTexts(), Contains("Reward in 10 s"));
    EXPECT_EQ(local->View(1280, 720).banners.size(), 0u) << "the banner hides under the advert";

    // At about 60 frames a second, 700 frames cover some 11.7 seconds, enough for the 10 second
    // countdown. The loop stops at the first reward.
    for (int i = 0; i < 700 && game.rewards == 0; ++i)
        Frame();
    EXPECT_EQ(game.rewards, 1);
    EXPECT_THAT(overlay->ShownTexts(), Contains("Reward earned!"));
    EXPECT_FALSE(UiRoot::FrameDrawList().vertices.empty());

    // The key stays down for one frame, so that the press is seen before the release.
    InputFeed::KeyDown(KeyCode::Escape);
    Frame();
    InputFeed::KeyUp(KeyCode::Escape);
    Frame(3);
    EXPECT_FALSE(manager.rewardIsVisible);
    // Closing gives the overlay level back, and the banner returns without another load call from
    // the test.
    EXPECT_EQ(manager.bannerOverlayDepth, 0);
    EXPECT_TRUE(manager.bannerWantedVisible);
    EXPECT_THAT(overlay->ShownTexts(),
                ElementsAre("Local test ad · SmartBanner · non-personalised request (npa=1)"));
}

TEST_F(LocalAdsOverlayTest, InterstitialCountsDownBeforeItsCloseControlWorks) {
    // Stored before the manager is added, because the manager reads the preference when it starts.
    Prefs::SetInt(AdMob_Manager::PREF_PERSONALISATION, 1);
    AdMob_Manager& manager = AddManager();
    for (int i = 0; i < 100 && !manager.isAdMobInitialized; ++i)
        Frame();
    Frame(3);
    ASSERT_TRUE(manager.intIsReady);
    manager.ShowInterstitialAd(false);
    Frame(3);
    EXPECT_TRUE(manager.intIsVisible);
    EXPECT_THAT(overlay->ShownTexts(), Contains("personalised request (npa=0)"));
    EXPECT_THAT(overlay->ShownTexts(), Contains("Close in 5"));

    // A close attempt during the countdown has to be ignored.
    InputFeed::KeyDown(KeyCode::Escape);
    Frame();
    InputFeed::KeyUp(KeyCode::Escape);
    Frame(2);
    EXPECT_TRUE(manager.intIsVisible) << "no close before the countdown ends";

    // Just past the 5 second countdown. The early Escape was not remembered: the advert is still
    // open and now offers to close.
    world->StepSeconds(5.1f);
    Frame();
    EXPECT_THAT(overlay->ShownTexts(), Contains("Esc / B or the cross: close"));
    InputFeed::JoystickAdded(7, "Xbox Wireless Controller");
    Frame();
    // East is the B button on an Xbox controller, the one the prompt names.
    InputFeed::GamepadButton(7, GamepadButton::East, true);
    Frame();
    InputFeed::GamepadButton(7, GamepadButton::East, false);
    Frame(3);
    InputFeed::JoystickRemoved(7);
    Frame();
    EXPECT_FALSE(manager.intIsVisible);
    EXPECT_TRUE(overlay->ShownTexts().empty());
}

// The desktop advert covers the window as the advert's activity covers the game on a phone: the
// application is held paused (game time stands still, the components hear the focus loss and the
// pause) until the advert closes, and the game's own time scale is left as it was.
TEST_F(LocalAdsOverlayTest, AFullScreenAdvertHoldsTheGameStillUntilItCloses) {
    AdMob_Manager& manager = AddManager();
    for (int i = 0; i < 100 && !manager.isAdMobInitialized; ++i)
        Frame();
    Frame(3);
    ASSERT_TRUE(manager.intIsReady);
    auto& clock = world->Create("Clock").AddComponent<AppClock>();
    // 30 frames at 60 a second make 0.5 seconds of game time.
    Frame(30);
    EXPECT_NEAR(clock.gameSeconds, 0.5f, 0.02f) << "the ride runs before the advert";

    manager.ShowInterstitialAd(false);
    Frame(3);
    ASSERT_TRUE(manager.intIsVisible);
    EXPECT_TRUE(Time::ApplicationPaused());
    EXPECT_THAT(clock.notices, ElementsAre("focus lost", "paused"));
    // Taken once the pause is in force, so the later comparison can demand the same value rather
    // than a near one.
    const float covered = clock.gameSeconds;
    world->StepSeconds(5.1f);
    Frame();
    EXPECT_FLOAT_EQ(clock.gameSeconds, covered) << "no game time passes beneath the advert";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);

    InputFeed::KeyDown(KeyCode::Escape);
    Frame();
    InputFeed::KeyUp(KeyCode::Escape);
    Frame(3);
    ASSERT_FALSE(manager.intIsVisible);
    EXPECT_FALSE(Time::ApplicationPaused());
    // The return mirrors the departure: resumed comes before focus, as focus lost came before
    // paused.
    EXPECT_THAT(clock.notices, ElementsAre("focus lost", "paused", "resumed", "focus"));
    Frame(30);
    EXPECT_GT(clock.gameSeconds, covered + 0.4f) << "the ride goes on once the advert closed";

    // An overlay that goes away while its advert shows lets the game go.
    manager.LoadInterstitialAd(true, false);
    // No show call follows the load, so the advert opens by itself once it arrives, and the pause
    // is the sign of it.
    for (int i = 0; i < 10 && !Time::ApplicationPaused(); ++i)
        Frame();
    ASSERT_TRUE(Time::ApplicationPaused());
    overlay->GetObject().SetActive(false);
    // Checked without another frame: switching the overlay off has to release the pause
    // immediately.
    EXPECT_FALSE(Time::ApplicationPaused());
}

}  // namespace
}  // namespace tr::test
