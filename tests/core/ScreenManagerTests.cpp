/*
 * Tests how the screen manager keeps its stack of active screens and what entering a screen sets
 * off: the reported screen name, the banner state and the page visibility. The fixture builds one
 * scene with analytics, an ad manager and a screen manager, and the tests drive it through
 * SetScreen and HideScreen. The stack and the visible pages are checked separately because they
 * can differ. Reports are read after stepping the world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ShellTest.h"

namespace tr::test {
namespace {

using ::testing::ElementsAre;

class ScreenManagerTest : public ShellTest {
protected:
    // Analytics and the ad manager are added first, so both exist before the tests enter a screen.
    ScreenManagerTest() {
        AddReadyAnalytics();
        ads = &AddAds();
        screens = &AddScreens();
    }
    bool Shows(ScreenType screen) const { return screens->IsScreenActive(screen); }

    // These point at components added through the fixture's helpers; the fixture does not delete
    // them itself.
    AdMob_Manager* ads = nullptr;
    ScreenManager* screens = nullptr;
};

TEST_F(ScreenManagerTest, TheFirstManagerKeepsTheRegistrationAndLendsItsWaitScreen) {
    EXPECT_EQ(ScreenManager::Instance.Get(), screens);
    EXPECT_EQ(AdMob_Manager::Callouts().WaitScreen(), screens->adLoading.Get());
    // A second manager in the same world must not take over Instance, or callers would reach a
    // different screen stack.
    SceneObject& second = world.Create("Second");
    second.AddComponent<ScreenManager>();
    EXPECT_EQ(ScreenManager::Instance.Get(), screens);
}

TEST_F(ScreenManagerTest, EnteringEachScreenReportsItsNameAndAppliesItsBannerRule) {
    struct Row {
        ScreenType screen;
        const char* reported;
        // The banner afterwards: wanted visible, and overlay levels pushed by this entry.
        bool bannerWanted;
        int overlayPushed;
        // When set, the banner must stay as it was before the entry, and bannerWanted is not read.
        // OutOfFuel has bannerWanted false, yet the check expects true because the banner was
        // shown beforehand.
        bool unchanged;
    };
    // Hiding the banner and pushing an overlay are separate effects: BikeSelect hides it with no
    // overlay, while Backscreen hides it and pushes one level.
    const Row rows[] = {
        {ScreenType::Loading, "loading", true, 0, false},
        {ScreenType::Menu, "main_menu", true, 0, false},
        {ScreenType::Ingame, "ingame", true, 0, false},
        {ScreenType::Pause, "pause", true, 0, false},
        {ScreenType::Backscreen, "backscreen", false, 1, false},
        {ScreenType::ControlSelect, "control_select", false, 1, false},
        {ScreenType::OutOfFuel, "out_of_fuel", false, 0, true},  // leaves the banner alone
        {ScreenType::LevelSelect, "level_selection", true, 0, false},
        {ScreenType::BikeSelect, "bike_selection", false, 0, false},
        {ScreenType::ControlSelectAdvanced, "control_select_advanced", false, 1, false},
        {ScreenType::AdPersonalisation, "ad_personalisation", false, 0, true},
        {ScreenType::MissionInfo, "unknown_screen", false, 0, false},
        {ScreenType::MissionFail, "unknown_screen", false, 0, false},
        {ScreenType::MissionWin, "unknown_screen", false, 0, false},
        {static_cast<ScreenType>(40), "unknown_screen", false, 0, false},  // outside the table: hidden
    };
    // The rows share one manager, so the stack carries over from row to row, but overlay levels
    // must not add up: ControlSelect comes right after Backscreen and still expects a depth of 1,
    // not 2.
    for (const Row& row : rows) {
        // Start each row from a shown banner with no overlay.
        ads->ShowBannerAd(true);
        world.Step(2);
        // Cleared after the steps, so that earlier reports do not count and ElementsAre sees
        // exactly the one report of this entry.
        analytics->ClearCalls();
        screens->SetScreen(row.screen, true);
        world.Step(2);
        EXPECT_THAT(ReportedScreens(), ElementsAre(row.reported)) << static_cast<int>(row.screen);
        EXPECT_EQ(ads->bannerWantedVisible, row.unchanged ? true : row.bannerWanted)
            << static_cast<int>(row.screen);
        EXPECT_EQ(ads->bannerOverlayDepth, row.overlayPushed) << static_cast<int>(row.screen);
        EXPECT_EQ(screens->ActiveScreens.back(), row.screen);
    }
}

TEST_F(ScreenManagerTest, HidingTheTopScreenEntersTheOneBelowAgain) {
    screens->SetScreen(ScreenType::Ingame, true);
    screens->SetScreen(ScreenType::Pause, true);
    analytics->ClearCalls();
    // Hiding the top screen removes its entry and runs the entry steps of the screen now on top,
    // which is why "ingame" is reported a second time.
    screens->HideScreen(ScreenType::Pause);
    world.Step(2);
    EXPECT_THAT(ReportedScreens(), ElementsAre("ingame"));
    EXPECT_THAT(Stack(), ElementsAre("Ingame"));
    EXPECT_FALSE(Shows(ScreenType::Pause));
    // Pause closed the in-game page; hiding the pause screen does not reopen it.
    EXPECT_FALSE(Shows(ScreenType::Ingame));

    // The banner rule of the screen below is applied again: a hidden banner comes back.
    screens->SetScreen(ScreenType::BikeSelect, false);
    world.Step(2);
    EXPECT_FALSE(ads->bannerWantedVisible);
    screens->HideScreen(ScreenType::BikeSelect);
    // No world step comes before this check: the wanted state has to change within HideScreen
    // itself. Ingame is on top again, and its rule shows the banner.
    EXPECT_TRUE(ads->bannerWantedVisible);
}

TEST_F(ScreenManagerTest, StackEdgeCases) {
    // The same screen twice: one entry, at the top.
    screens->SetScreen(ScreenType::Menu, true);
    screens->SetScreen(ScreenType::LevelSelect, false);
    screens->SetScreen(ScreenType::Menu, false);
    // Entering Menu again moves its entry instead of adding one: Menu, then Menu and LevelSelect,
    // then LevelSelect and Menu.
    EXPECT_THAT(Stack(), ElementsAre("LevelSelect", "Menu"));

    // Without CloseOthers the other pages stay visible; with it they go but keep their entries.
    EXPECT_TRUE(Shows(ScreenType::LevelSelect));
    EXPECT_TRUE(screens->IsScreenTopmost(ScreenType::Menu));
    screens->SetScreen(ScreenType::Loading, true);
    EXPECT_FALSE(Shows(ScreenType::Menu));
    EXPECT_FALSE(Shows(ScreenType::LevelSelect));
    EXPECT_THAT(Stack(), ElementsAre("LevelSelect", "Menu", "Loading"));

    // Hiding a screen that is not on top still pops the top entry.
    screens->SetScreen(ScreenType::Backscreen, false);
    screens->HideScreen(ScreenType::Loading);
    EXPECT_THAT(Stack(), ElementsAre("LevelSelect", "Menu", "Loading"));
    EXPECT_TRUE(Shows(ScreenType::Backscreen));
}

TEST_F(ScreenManagerTest, HidingAScreenThatDoesNotShowChangesNothing) {
    screens->SetScreen(ScreenType::Ingame, true);
    world.Step(2);
    analytics->ClearCalls();
    // A copy of the stack, so the comparison below also notices a change in order, not just in
    // size.
    const std::vector<ScreenType> before = screens->ActiveScreens;
    screens->HideScreen(ScreenType::Pause);
    // A value with no page counts as not showing, so this call must neither pop Ingame nor enter
    // it again.
    screens->HideScreen(static_cast<ScreenType>(99));
    world.Step(2);
    EXPECT_EQ(screens->ActiveScreens, before);
    EXPECT_TRUE(Shows(ScreenType::Ingame));
    EXPECT_TRUE(ReportedScreens().empty());
}

TEST_F(ScreenManagerTest, AValueWithoutAPageIsNeverActive) {
    // One value lies past the pages and the other is negative, so the lookup has to check both
    // ends of its range.
    EXPECT_FALSE(screens->IsScreenActive(static_cast<ScreenType>(14)));
    EXPECT_FALSE(screens->IsScreenActive(static_cast<ScreenType>(-1)));
    screens->ScreenObj.resize(3);  // a scene that authored the first three pages only
    screens->SetScreen(ScreenType::BikeSelect, false);
    EXPECT_FALSE(screens->IsScreenActive(ScreenType::BikeSelect));
    // The stack does not depend on the page list: a screen without a page still gets its entry and
    // becomes topmost, though it never counts as active.
    EXPECT_TRUE(screens->IsScreenTopmost(ScreenType::BikeSelect));
}

TEST_F(ScreenManagerTest, ThePauseMenuButtonSaysWhatItDoes) {
    screens->SetScreen(ScreenType::Pause, true);
    EXPECT_EQ(screens->menuButtonLabel->Text(), "Enter The Garage");
    auto& missions = AddDouble<FakeMissions>("Missions");
    // The flag must be set before the next SetScreen, because the label is chosen on entry. Pause
    // is already on top here, so this also shows that entering the same screen again refreshes the
    // text.
    missions.inMission = true;
    screens->SetScreen(ScreenType::Pause, true);
    EXPECT_EQ(screens->menuButtonLabel->Text(), "Leave Mission");
}

}  // namespace
}  // namespace tr::test
