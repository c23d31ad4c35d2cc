/*
 * Presses the buttons of the ads demo panel and reads the outcome from the ad manager's wanted
 * flags and the fake SDK's counters. A press only queues a request, so each check of a result
 * comes after at least one world step. One test raises the click events directly; the other sends
 * a mouse click through the input feed and the UI.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsTest.h"
#include "content/demo/AdsDemoPanel.h"
#include "platform/input/InputFeed.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace tr::test {
namespace {

class AdsDemoTest : public AdsTest {
protected:
    // Builds the scene and steps until the ad manager is initialised, so that tests start with a
    // ready SDK. The checks are EXPECT because gtest's ASSERT macros need a function that returns
    // void.
    AdsDemoPanel& Build() {
        BuildAdsDemoScene(world->GetScene());
        AdMob_Manager* manager = AdMob_Manager::instance.Get();
        EXPECT_NE(manager, nullptr);
        StepUntilInitialised(*manager);
        AdsDemoPanel* panel = world->GetScene().FindObjectOfType<AdsDemoPanel>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
};

TEST_F(AdsDemoTest, EachButtonQueuesItsRequestForTheNextFrame) {
    AdsDemoPanel& panel = Build();
    AdMob_Manager& manager = *AdMob_Manager::instance;
    world->Step(1);
    EXPECT_THAT(panel.StatusText(), ::testing::HasSubstr("SDK initialised: yes"));

    // The page asks for the smart banner at the top once the SDK is ready.
    EXPECT_TRUE(manager.bannerWantedVisible);
    // The position is checked before any button is pressed, so it comes from the page's own
    // request.
    EXPECT_EQ(manager.bannerInMemoryPosition, AdPosition::Top);

    panel.ButtonFor(AdsDemoPanel::kHideBanner)->onClick.Raise();
    EXPECT_TRUE(manager.bannerWantedVisible) << "queued, not yet run";
    world->Step(1);
    EXPECT_FALSE(manager.bannerWantedVisible);

    panel.ButtonFor(AdsDemoPanel::kShowSmartBanner)->onClick.Raise();
    world->Step(1);
    EXPECT_TRUE(manager.bannerWantedVisible);

    panel.ButtonFor(AdsDemoPanel::kDestroyBanner)->onClick.Raise();
    world->Step(2);
    EXPECT_FALSE(fake->LastBanner()->Destroyed()) << "the test action only hides";

    panel.ButtonFor(AdsDemoPanel::kShowInterstitial)->onClick.Raise();
    world->Step(1);
    EXPECT_TRUE(manager.intWantedVisible);

    // Counted beforehand because rewarded ads may already exist; the press must add exactly one.
    const std::size_t rewardedBefore = fake->RewardedAds().size();
    panel.ButtonFor(AdsDemoPanel::kShowReward)->onClick.Raise();
    world->Step(1);
    EXPECT_EQ(fake->RewardedAds().size(), rewardedBefore + 1);
    EXPECT_TRUE(manager.rewardWantedVisible);

    panel.ButtonFor(AdsDemoPanel::kTogglePersonalisation)->onClick.Raise();
    world->Step(1);
    EXPECT_TRUE(manager.IsPersonalisationGranted());

    panel.ButtonFor(AdsDemoPanel::kShowMediationTestSuite)->onClick.Raise();
    world->Step(2);
    EXPECT_EQ(fake->FakeSuite().Shows(), 1);
}

TEST_F(AdsDemoTest, AMouseClickOnAButtonReachesIt) {
    AdsDemoPanel& panel = Build();
    world->Step(2);
    Button* button = panel.ButtonFor(AdsDemoPanel::kShowSmartBanner);
    int clicks = 0;
    // Counts beside the panel's own handler, so the test can tell one click from a repeated one.
    button->onClick.Add([&clicks] { ++clicks; });
    // The page has already asked for a banner. Clearing that lets the last check pass only if the
    // click asked again.
    AdMob_Manager::instance->HideBannerAd(false);
    const Widget* widget = button->GetObject().GetComponent<Widget>();
    // The widget's centre is in UI units while the mouse feed takes screen pixels, hence the
    // conversion.
    const Vector2 pixel = widget->Root()->UiToScreen(widget->UiRectNow().Center());
    InputFeed::MouseMoved(pixel);
    InputFeed::MouseButtonDown(0, pixel);
    // Press and release fall in separate frames, so the UI sees the button held before it is let
    // go.
    world->Step(1);
    InputFeed::MouseButtonUp(0, pixel);
    world->Step(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(AdMob_Manager::instance->bannerWantedVisible);
}

}  // namespace
}  // namespace tr::test
