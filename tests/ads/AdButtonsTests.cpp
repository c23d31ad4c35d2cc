/*
 * Checks that the static AdButtons actions reach the advert manager and the share sheet. The
 * advert actions are queued, so each is followed by a world step before the manager's wanted flag
 * is read, while the share action is checked straight after the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdButtons.h"
#include "ads/AdsTest.h"
#include "services/ShareSheet.h"

namespace tr::test {
namespace {

// Stands in for the real share component and keeps each request as one string, so a single
// comparison covers all four arguments. A false flag leaves its field empty: ("m", "s", true,
// false) is stored as "m|s|chooser|".
class RecordingShareSheet : public Component, public ShareSheet {
public:
    // Taking the role in Awake lets the test share right after adding the component, without a
    // step in between.
    void Awake() override { Register(*this, *this); }
    void SharePrompt(const std::string& message, const std::string& subject, bool force, bool icon) override {
        shares.push_back(message + "|" + subject + "|" + (force ? "chooser" : "") + "|" +
                         (icon ? "icon" : ""));
    }
    std::vector<std::string> shares;
};

class AdButtonsTest : public AdsTest {};

TEST_F(AdButtonsTest, AdvertActionsRunAtTheNextFrame) {
    AdMob_Manager& manager = AddInitialisedManager();
    ShowPreloadedBanner(manager);
    auto banner = fake->LastBanner();

    AdButtons::DoHideBanner();
    EXPECT_TRUE(manager.bannerWantedVisible);  // queued, not yet run
    world->Step();
    EXPECT_FALSE(manager.bannerWantedVisible);

    AdButtons::DoShowSmartBanner();
    world->Step();
    EXPECT_TRUE(manager.bannerWantedVisible);

    // Destroy only hides: the same view is kept.
    AdButtons::DoDestroyBanner();
    world->Step(2);
    EXPECT_FALSE(manager.bannerWantedVisible);
    EXPECT_FALSE(fake->LastBanner()->Destroyed());

    // The flag alone is checked here and for the interstitial below, not whether an advert is on
    // screen.
    AdButtons::DoShowReward();
    world->Step();
    EXPECT_TRUE(manager.rewardWantedVisible);
    AdButtons::DoShowInterstitial();
    world->Step();
    EXPECT_TRUE(manager.intWantedVisible);
}

TEST_F(AdButtonsTest, TheShareTestUsesTheShareSheetOrSaysThereIsNone) {
    AdButtons::DoShareTest();
    // No share sheet has registered yet, so the request ends as a log line. The same call succeeds
    // once the recorder below exists.
    EXPECT_TRUE(world->LogContains("no share sheet"));
    auto& sheet = world->Create("Share").AddComponent<RecordingShareSheet>();
    AdButtons::DoShareTest();
    ASSERT_EQ(sheet.shares.size(), 1u);
    EXPECT_EQ(sheet.shares[0],
              "Title of the share message!|This is the subject of the share message!|chooser|icon");
    // Without any cross-promotion manager the refresh buttons do nothing.
    AdButtons::DoRefreshSquareIAS();
    // There is nothing to compare after these two calls; the test passes if they return normally
    // with no manager present.
    AdButtons::DoRefreshTallIAS();
}

}  // namespace
}  // namespace tr::test
