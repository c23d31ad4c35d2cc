/*
 * Drives the manager's banner logic against a fake advert SDK, one frame at a time. The usual path
 * is to bring up an initialised manager, show the preloaded banner, make a request, step the
 * world, then compare the manager's flags with the views and calls the fake recorded. Requests
 * update the flags at once, whereas showing, hiding and destroying a view are checked after a
 * step. The remembered size decides much of the rest: it tells whether a request reuses the view,
 * replaces it or has nothing to load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsTest.h"

namespace tr::test {
namespace {

class AdManagerBannerTest : public AdsTest {};

TEST_F(AdManagerBannerTest, RequestBeforeInitialisationIsPickedUpByThePreloadThenMovesToTop) {
    // Holds back the end of initialisation so that a banner can be requested before the SDK is
    // ready.
    fake->SetInitializeAtOnce(false);
    AdMob_Manager& manager = AddManager();
    world->Step(3);

    manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    EXPECT_TRUE(manager.bannerIsLoading);
    EXPECT_TRUE(manager.bannerWantedVisible);
    // The early request raises the loading and wanted flags but stores no size. That combination
    // is what the preload later meets, and it leads to the reload.
    EXPECT_FALSE(manager.bannerInMemorySizeSet);
    world->Step(2);
    EXPECT_TRUE(fake->Banners().empty());

    fake->CompleteInitialization();
    // The loop waits for the manager to notice the completion without fixing how many frames that
    // takes; 200 is a ceiling that turns a hang into a failed assertion.
    for (int i = 0; i < 200 && !manager.isAdMobInitialized; ++i)
        world->Step(1);
    ASSERT_TRUE(manager.isAdMobInitialized);
    // The preload found the banner loading with no remembered size: the reload routine released
    // everything and waits 10 frames.
    EXPECT_FALSE(manager.bannerIsLoading);
    EXPECT_TRUE(fake->Banners().empty());
    // Nine frames without a view and one more with it pin the wait to exactly ten frames.
    world->Step(9);
    EXPECT_TRUE(fake->Banners().empty());
    world->Step(1);
    ASSERT_EQ(fake->Banners().size(), 1u);
    auto banner = fake->LastBanner();
    EXPECT_EQ(banner->Size(), AdSize::SmartBanner());
    // The early request asked for Top, yet the view appears at Bottom: its position was not kept,
    // while its wish to be visible was.
    EXPECT_EQ(banner->Position(), AdPosition::Bottom);
    EXPECT_TRUE(manager.bannerWantedVisible);
    world->Step(1);
    EXPECT_EQ(banner->Loads(), 1);

    banner->RaiseLoaded();
    world->Step(2);
    EXPECT_TRUE(manager.bannerIsReady);
    EXPECT_TRUE(banner->Shown());

    // With the size now remembered, the same request moves the existing view immediately, so no
    // step is needed before the checks.
    manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    EXPECT_EQ(fake->Banners().size(), 1u) << "the same size reuses the view";
    EXPECT_EQ(banner->Position(), AdPosition::Top);
    EXPECT_EQ(manager.bannerInMemoryPosition, AdPosition::Top);
}

// One case of the nested overlay test. The flag both sets up the banner's state before the first
// overlay and gives the state expected after the last one closes.
struct OverlayCase {
    const char* name;
    bool wantedBeforeFirstHide;
};

TEST_F(AdManagerBannerTest, NestedOverlaysRestoreTheWantedStateFromBeforeTheFirst) {
    for (const OverlayCase& c : {OverlayCase{"shown before", true}, OverlayCase{"hidden before", false}}) {
        SCOPED_TRACE(c.name);
        // Starts each case afresh, so the depth, the flags and the recorded calls of the first
        // case do not leak into the second.
        Restart();
        AdMob_Manager& manager = AddInitialisedManager();
        ShowPreloadedBanner(manager);
        auto banner = fake->LastBanner();
        if (!c.wantedBeforeFirstHide) {
            // Hiding with false clears the wanted state without counting as an overlay, which is
            // why the depth below is 2 and not 3 in this case.
            manager.HideBannerAd(false);
            world->Step(1);
        }

        manager.HideBannerAd(true);
        manager.HideBannerAd(true);
        EXPECT_EQ(manager.bannerOverlayDepth, 2);
        world->Step(1);
        EXPECT_FALSE(banner->Shown());

        // Counted after the hides, so the comparison below sees just the effect of closing the
        // first overlay.
        const std::size_t showsBefore = fake->Count("banner", "show");
        manager.ShowBannerAd(false);
        world->Step(1);
        EXPECT_EQ(manager.bannerOverlayDepth, 1);
        EXPECT_FALSE(manager.bannerWantedVisible);
        EXPECT_EQ(fake->Count("banner", "show"), showsBefore) << "one overlay is still up";

        // The depth has gone 2, 1, 0. Reaching 0 brings back the state saved at the first hide, so
        // a banner that was hidden before the overlays stays hidden.
        manager.ShowBannerAd(false);
        world->Step(1);
        EXPECT_EQ(manager.bannerOverlayDepth, 0);
        EXPECT_EQ(manager.bannerWantedVisible, c.wantedBeforeFirstHide);
        EXPECT_EQ(banner->Shown(), c.wantedBeforeFirstHide);
    }
}

TEST_F(AdManagerBannerTest, ForcedShowEmptiesTheOverlayStack) {
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    manager.HideBannerAd(true);
    manager.HideBannerAd(true);
    manager.HideBannerAd(true);
    world->Step(1);
    ASSERT_FALSE(fake->LastBanner()->Shown());

    // Three overlays are open. An ordinary show would bring the depth from 3 to 2 and leave the
    // banner hidden; the forced one drops it straight to 0.
    manager.ShowBannerAd(true);
    EXPECT_EQ(manager.bannerOverlayDepth, 0);
    EXPECT_TRUE(manager.bannerWantedVisible);
    world->Step(1);
    EXPECT_TRUE(fake->LastBanner()->Shown());
}

TEST_F(AdManagerBannerTest, ShowWithNothingRememberedOnlySetsTheWantedFlag) {
    // With the preload off, no banner size has been remembered by the time of the show.
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.preloadSmartBanner = false; });
    manager.ShowBannerAd(false);
    // Twelve frames outlast the ten-frame reload wait, so a reload started by mistake would have
    // made its view by now.
    world->Step(12);
    EXPECT_TRUE(manager.bannerWantedVisible);
    EXPECT_FALSE(manager.bannerIsLoading);
    EXPECT_TRUE(fake->Banners().empty());
    EXPECT_EQ(fake->Count("banner"), 0u);
}

TEST_F(AdManagerBannerTest, DestroyWithoutForceOnlyHides) {
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    auto banner = fake->LastBanner();

    manager.DestroyBannerAd(false);
    world->Step(1);
    EXPECT_FALSE(banner->Destroyed());
    EXPECT_FALSE(banner->Shown());
    // The size and the ready flag survive an unforced destroy, which is what lets the show below
    // bring back the same view without a new load.
    EXPECT_TRUE(manager.bannerInMemorySizeSet);
    EXPECT_TRUE(manager.bannerIsReady);

    manager.ShowBannerAd(false);
    world->Step(1);
    EXPECT_TRUE(banner->Shown()) << "the kept view shows again";
}

TEST_F(AdManagerBannerTest, ForcedDestroyForgetsTheBannerUntilASizeIsRequested) {
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    auto banner = fake->LastBanner();

    manager.DestroyBannerAd(true);
    // The manager's state is cleared inside the call, before any step; the view itself is
    // destroyed in the next frame.
    EXPECT_FALSE(manager.bannerInMemorySizeSet);
    EXPECT_FALSE(manager.bannerInMemoryPositionSet);
    // The position falls back to Top as a plain default. The flag checked above tells that no
    // position is remembered.
    EXPECT_EQ(manager.bannerInMemoryPosition, AdPosition::Top);
    EXPECT_FALSE(manager.bannerIsReady || manager.bannerIsLoading || manager.bannerIsVisible ||
                 manager.bannerWantedVisible);
    // The handlers are detached before the view is destroyed, so an event it raises in between
    // does not reach the manager.
    EXPECT_FALSE(banner->HasHandlers());
    world->Step(1);
    EXPECT_TRUE(banner->Destroyed());

    manager.ShowBannerAd(false);
    world->Step(12);
    // The fake's list keeps destroyed views, so a size of 1 means the old view is still the only
    // one ever made.
    EXPECT_EQ(fake->Banners().size(), 1u) << "no size remembered, nothing to load";

    manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
    EXPECT_EQ(fake->Banners().size(), 2u);
}

TEST_F(AdManagerBannerTest, AQueuedReleaseLeavesAViewMadeBeforeItRuns) {
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    auto old = fake->LastBanner();
    manager.DestroyBannerAd(true);
    // The release of the old view is still queued here, while the new view is made at once because
    // the forced destroy forgot the old size. The release has to act on the view it was queued
    // for, not on whichever is current when it runs.
    manager.LoadBannerAd(AdSize::Banner(), AdPosition::Bottom, true);  // same frame
    auto replacement = fake->LastBanner();
    ASSERT_NE(old, replacement);
    world->Step(1);
    EXPECT_TRUE(old->Destroyed());
    EXPECT_FALSE(replacement->Destroyed());
    EXPECT_EQ(replacement->Loads(), 1);
}

TEST_F(AdManagerBannerTest, ANewSizeReleasesTheViewAndLoadsTenFramesLater) {
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    auto old = fake->LastBanner();

    // Unlike a load after a forced destroy, a size change on a remembered banner goes through the
    // reload wait. The steps below add up as 1 + 8 = 9 frames with no new view, then a tenth that
    // brings it.
    manager.LoadBannerAd(300, 250, AdPosition::Top, true);
    world->Step(1);
    EXPECT_TRUE(old->Destroyed());
    EXPECT_EQ(fake->Banners().size(), 1u);
    world->Step(8);
    EXPECT_EQ(fake->Banners().size(), 1u);
    world->Step(1);
    ASSERT_EQ(fake->Banners().size(), 2u);
    EXPECT_EQ(fake->LastBanner()->Size(), AdSize::Custom(300, 250));
    EXPECT_EQ(fake->LastBanner()->Position(), AdPosition::Top);
    EXPECT_TRUE(manager.bannerWantedVisible);
}

TEST_F(AdManagerBannerTest, AHideStopsAPendingReload) {
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    manager.LoadBannerAd(300, 250, AdPosition::Top, true);
    // Two frames into the ten-frame wait, the reload is pending and the old view has been
    // released. The 20 frames after the hide run well past the point where the new view would have
    // appeared.
    world->Step(2);
    manager.HideBannerAd(false);
    world->Step(20);
    EXPECT_EQ(fake->Banners().size(), 1u);
}

TEST_F(AdManagerBannerTest, AbsolutePositionBannerRetriesAtTopLeft) {
    AdMob_Manager& manager = AddInitialisedManager([](AdMob_Manager& m) { m.preloadSmartBanner = false; });
    manager.LoadBannerAd(300, 250, 12, 34, true);
    ASSERT_EQ(fake->Banners().size(), 1u);
    auto first = fake->LastBanner();
    EXPECT_EQ(first->Point(), (std::pair{12, 34}));
    // A banner placed by coordinates is remembered as TopLeft, not by its point. The retry further
    // down therefore appears at TopLeft and not at (40, 50).
    EXPECT_EQ(manager.bannerInMemoryPosition, AdPosition::TopLeft);

    // The same size again only moves the view.
    manager.LoadBannerAd(300, 250, 40, 50, true);
    world->Step(1);
    EXPECT_EQ(fake->Banners().size(), 1u);
    EXPECT_EQ(first->Point(), (std::pair{40, 50}));
    EXPECT_EQ(manager.bannerInMemoryPosition, AdPosition::TopLeft);

    first->RaiseFailedToLoad("No fill.");
    world->Step(2);
    // Failed loads are retried after a delay in seconds, not frames; slightly over ten seconds is
    // enough for the first retry.
    world->StepSeconds(10.1f);
    ASSERT_EQ(fake->Banners().size(), 2u);
    auto retry = fake->LastBanner();
    EXPECT_EQ(retry->Position(), AdPosition::TopLeft);
    EXPECT_EQ(retry->Size(), AdSize::Custom(300, 250));
    EXPECT_EQ(manager.bannerAttemptedRetries, 1);
}

TEST_F(AdManagerBannerTest, OpeningWhileUnwantedHidesAndClosedWhileWantedShows) {
    AdMob_Manager& manager = AddInitialisedManager();
    // Asks for the banner while leaving it unwanted, so that the loaded and opening events arrive
    // for a view that should stay hidden.
    manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Bottom, false);
    auto banner = fake->LastBanner();
    banner->RaiseLoaded();
    world->Step(2);
    EXPECT_FALSE(banner->Shown());

    banner->RaiseOpening();
    world->Step(1);
    EXPECT_FALSE(manager.bannerIsVisible) << "an unwanted banner is hidden again";
    world->Step(1);
    EXPECT_EQ(fake->Count("banner", "hide"), 3u);  // on creation, after loading, after opening

    manager.ShowBannerAd(false);
    world->Step(1);
    banner->RaiseOpening();
    world->Step(1);
    EXPECT_TRUE(manager.bannerIsVisible);
    banner->RaiseClosed();
    world->Step(2);
    // The flag follows the opening and closed events, whereas Shown() follows the calls made on
    // the view. After a close the two differ: the flag is false, yet the view is shown because the
    // banner is still wanted.
    EXPECT_FALSE(manager.bannerIsVisible);
    EXPECT_TRUE(banner->Shown());
}

TEST_F(AdManagerBannerTest, TraceLinesOnlyWithDebugLogging) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        Restart();
        // Debug logging is set in the setup callback because the completion line checked at the
        // end is logged during initialisation, before this helper returns.
        AdMob_Manager& manager = AddInitialisedManager([debug](AdMob_Manager& m) { m.debugLogging = debug; });
        // Requesting the banner as visible matters for the last trace: the hide raises the depth
        // to 1, the show lowers it to 0, and the restored state is then printed as True.
        manager.LoadBannerAd(AdSize::SmartBanner(), AdPosition::Top, true);
        manager.HideBannerAd(true);
        manager.ShowBannerAd(false);
        EXPECT_EQ(world->LogContains("AdMob Debug - LoadBannerAd(SmartBanner, Top, True)"), debug);
        EXPECT_EQ(world->LogContains("AdMob Debug - HideBannerAd(True)"), debug);
        EXPECT_EQ(world->LogContains(
                      "AdMob Debug - bannerOverlayDepth is now 0 setting wanted visible state to True"),
                  debug);
        EXPECT_EQ(world->LogContains("AdMob Initialization Complete!"), debug);
    }
}

}  // namespace
}  // namespace tr::test
