// The rate prompt after won missions, over the real mission manager, game manager and screens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/StoreLinks.h"
#include "menus/RateScreen.h"
#include "missions/MissionTest.h"
#include "platform/core/Prefs.h"
#include "platform/net/UrlOpener.h"
#include "platform/ui/Sprite.h"
#include "services/JarLoader.h"

namespace tr::test {
namespace {

// Checks when the rating prompt is offered, shown and answered. The fixture wires a RateScreen to
// the mission manager, a hidden page and five stars. WinAt reaches the prompt through real wins,
// while the table tests set totalMissionsCompleted and call CheckRateScreen directly; either way
// the prompt is first pending and appears once the world has stepped past kShowDelaySeconds. The
// stored "ScreenRate" value and sameSession outlive a shown prompt, so the loops that show it
// several times reset both between rows.
class RateScreenTest : public MissionTest {
protected:
    RateScreenTest() {
        // The fixture keeps a share of the installed opener, so tests can read how often and with
        // what address it was called.
        opener = std::make_shared<LoggingUrlOpener>();
        UrlOpener::SetCurrent(opener);
        SceneObject& object = world.Create("RateScreen");
        // The object stays inactive while its references are filled in and is switched on only
        // after the last one is set.
        object.SetActive(false);
        rate = &object.AddComponent<RateScreen>();
        page = &world.Create("Rate Page");
        page->SetActive(false);
        for (std::size_t i = 0; i < rate->starsSprite.size(); ++i) {
            // The name is the star's place counted from 1, so stars[0] is "1" and stars[4] is "5";
            // PressStar depends on these names.
            SceneObject& star = world.Create(std::to_string(i + 1), &page->GetTransform());
            stars[i] = &star;
            rate->starsSprite[i] = &star.AddComponent<Sprite>();
        }
        rate->_missionManager = missions;
        rate->rateScreen = page;
        rate->rateBtn = &world.Create("Rate", &page->GetTransform());
        rate->skipBtn = &world.Create("Skip", &page->GetTransform());
        object.SetActive(true);
        // A speed check at each end of the road: a point rests 75 s after a win.
        points[0] = &AddTrigger(1, {0.0f, 1.0f, -200.0f});
        points[1] = &AddTrigger(1, {0.0f, 1.0f, 200.0f});
        vehicles->speed = 100.0f;
    }

    /// Passes the speed check at `point` and closes its win panel (which pays and asks the prompt).
    void WinAt(int point) {
        RideThrough(*points[point]);
        ASSERT_EQ(missions->State(), MissionState::Won);
        missions->CloseRewardScreen();
        // Back to the middle, 200 units from either point, so the next ride starts away from both.
        MoveTo({0.0f, 1.0f, 0.0f});
    }

    /// The prompt open, shown by the real rule after two wins.
    void OpenPrompt() {
        // The two wins need different points, because the first is still resting when the second
        // win follows.
        WinAt(0);
        WinAt(1);
        world.StepSeconds(RateScreen::kShowDelaySeconds + 0.1f);
        ASSERT_TRUE(page->ActiveSelf());
    }

    std::shared_ptr<LoggingUrlOpener> opener;
    RateScreen* rate = nullptr;
    SceneObject* page = nullptr;
    SceneObject* stars[5] = {};
    MissionTrigger* points[2] = {};
};

// Follows one prompt from the first win to its closing, with the pause it causes in between.
TEST_F(RateScreenTest, TheSecondWonMissionShowsThePromptTwentyFiveGameSecondsLater) {
    WinAt(0);
    EXPECT_EQ(missions->totalMissionsCompleted, 1);
    EXPECT_FALSE(rate->IsPending()) << "one won mission schedules nothing";
    world.StepSeconds(30.0f);
    EXPECT_FALSE(page->ActiveSelf());

    WinAt(1);
    EXPECT_TRUE(rate->IsPending());
    // Steps 24 s and then 1.1 s more, 25.1 s in all, so the two page checks lie on either side of
    // the 25 s mark.
    world.StepSeconds(RateScreen::kShowDelaySeconds - 1.0f);
    EXPECT_FALSE(page->ActiveSelf());
    world.StepSeconds(1.1f);
    EXPECT_TRUE(page->ActiveSelf());
    EXPECT_TRUE(game->IsPaused);
    // Showing the prompt is enough to store 0, before any button is pressed; the default of -1
    // tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt("ScreenRate", -1), 0);
    EXPECT_TRUE(rate->sameSession);
    EXPECT_FALSE(rate->rateBtn->ActiveSelf()) << "the rate button waits for a star";

    // The skip button's 3 s run in game time, so they wait while the prompt pauses the game.
    world.StepSeconds(5.0f);
    EXPECT_FALSE(rate->skipBtn->ActiveSelf());
    // Lifts the pause by hand with the page still open, which lets the skip button's delay run.
    game->SetPausedState(false);
    world.StepSeconds(RateScreen::kSkipDelaySeconds + 0.1f);
    EXPECT_TRUE(rate->skipBtn->ActiveSelf());

    // Once a run: a third win offers nothing more.
    rate->PressCloseRate();
    // Puts the count well past two, so too few wins cannot be the reason that nothing is pending.
    missions->totalMissionsCompleted = 5;
    rate->CheckRateScreen();
    EXPECT_FALSE(rate->IsPending());
}

// The condition is looked at when the 25 s are up, not when the mission is won.
TEST_F(RateScreenTest, ThePromptIsSkippedOffTheInGameScreenOrDuringAMission) {
    struct Row {
        const char* why;
        std::function<void()> meanwhile;
    };
    const Row rows[] = {
        {"the pause screen is open", [this] { screens->SetScreen(ScreenType::Pause, true); }},
        {"a mission is running", [this] { missions->inMission = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        missions->totalMissionsCompleted = 2;
        rate->CheckRateScreen();
        ASSERT_TRUE(rate->IsPending());
        // The change comes after the prompt is already pending, so only the check at the end of
        // the delay can refuse it.
        row.meanwhile();
        world.StepSeconds(RateScreen::kShowDelaySeconds + 0.1f);
        EXPECT_FALSE(page->ActiveSelf());
        // A skipped prompt leaves no trace in either mark, which is why the next row can schedule
        // again without resetting them.
        EXPECT_FALSE(Prefs::HasKey("ScreenRate"));
        EXPECT_FALSE(rate->sameSession);
        missions->inMission = false;
        screens->SetScreen(ScreenType::Ingame, true);
        game->SetPausedState(false);
    }
}

TEST_F(RateScreenTest, OnlyAPlayerWhoRatedWellIsAskedAgainInALaterRun) {
    missions->totalMissionsCompleted = 2;
    struct Row {
        int stored;  // "ScreenRate" from an earlier run; -1 absent
        bool asked;
    };
    const Row rows[] = {
        {-1, true},  // never shown
        {0, false},  // shown and dismissed
        {1, true},   // rated with four or five stars
    };
    for (const Row& row : rows) {
        Prefs::DeleteKey("ScreenRate");
        // For -1 the key stays deleted, which stands for a player who has never seen the prompt.
        if (row.stored >= 0) Prefs::SetInt("ScreenRate", row.stored);
        rate->CheckRateScreen();
        EXPECT_EQ(rate->IsPending(), row.asked) << row.stored;
        world.StepSeconds(RateScreen::kShowDelaySeconds + 0.1f);
        EXPECT_EQ(page->ActiveSelf(), row.asked) << row.stored;
        rate->PressCloseRate();
        // Clearing the mark makes the next row count as a new run; otherwise the prompt just shown
        // would block it.
        rate->sameSession = false;
    }
}

TEST_F(RateScreenTest, FourOrFiveStarsOpenTheStorePageFewerOnlyClose) {
    struct Row {
        int stars;
        bool opensStore;
    };
    const Row rows[] = {{1, false}, {3, false}, {4, true}, {5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stars);
        // The one-star row leaves 0 stored, which would keep the three-star row from being asked.
        Prefs::DeleteKey("ScreenRate");
        rate->sameSession = false;
        missions->totalMissionsCompleted = 2;
        rate->CheckRateScreen();
        world.StepSeconds(RateScreen::kShowDelaySeconds + 0.1f);
        ASSERT_TRUE(page->ActiveSelf());
        // The opener counts across all rows, so each row compares with its own starting count: the
        // five-star row starts at 1 and ends at 2.
        const int opened = opener->OpenCount();

        rate->PressStar(*stars[row.stars - 1]);
        EXPECT_EQ(rate->stars, row.stars);
        EXPECT_TRUE(rate->rateBtn->ActiveSelf());
        for (std::size_t i = 0; i < 5; ++i) {
            // With three stars, indexes 0 to 2 are white and 3 and 4 are grey.
            const Color expected =
                static_cast<int>(i) < row.stars
                    ? Color::White()
                    : Color(RateScreen::kGreyStar, RateScreen::kGreyStar, RateScreen::kGreyStar, 1.0f);
            EXPECT_EQ(rate->starsSprite[i]->GetColor(), expected) << "star " << i + 1;
        }
        rate->PressOpenRate();
        EXPECT_FALSE(page->ActiveSelf());
        EXPECT_FALSE(game->IsPaused);
        EXPECT_EQ(opener->OpenCount(), opened + (row.opensStore ? 1 : 0));
        // One or three stars leave the 0 stored when the prompt appeared; four or five replace it
        // with 1, which allows asking again in a later run.
        EXPECT_EQ(Prefs::GetInt("ScreenRate", -1), row.opensStore ? 1 : 0);
        if (row.opensStore) {
            EXPECT_EQ(opener->LastUrl(),
                      StoreLinks::StoreHost() + "/store/apps/details?id=" + JarLoader::GetSelfPackageName());
        }
    }
}

TEST_F(RateScreenTest, AStarNotNamedByItsPlaceChangesNothing) {
    OpenPrompt();
    // Starts from a rating of 2, so a refused press that cleared the rating to 0 would be noticed.
    rate->PressStar(*stars[1]);
    // A word, the numbers just outside 1 to 5, a digit with a letter after it, and an empty name.
    for (const char* name : {"Star", "0", "6", "2x", ""}) {
        SceneObject& odd = world.Create(name);
        rate->PressStar(odd);
        EXPECT_EQ(rate->stars, 2) << "'" << name << "'";
    }
    EXPECT_TRUE(world.LogContains("is not named by its place"));
}

}  // namespace
}  // namespace tr::test
