// What the autopilot taps when a page is up: an advert's close control before anything under it,
// the consent page's continue, a mission card accepted, a failed mission restarted once and then
// left, the refuel button, the reward and rate prompts closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/Autopilot.h"

namespace tr {
namespace {

AutopilotSight Showing(std::vector<std::string> pages, const std::vector<std::string>& actions) {
    AutopilotSight sight;
    sight.scene = 1;
    sight.pages = std::move(pages);
    sight.surveyed = true;
    float x = 10.0f;
    for (const std::string& action : actions) {
        sight.buttons.push_back({action, sight.pages.empty() ? "" : sight.pages.back(), {x, 20.0f}});
        x += 100.0f;
    }
    return sight;
}

TEST(AutopilotPages, TheButtonTappedOnEachPage) {
    struct Case {
        std::vector<std::string> pages;
        std::vector<std::string> buttons;
        bool restartOnFail;
        std::string tapped;  // "" for none
    } cases[] = {
        // An advert over the bike choice: close it first.
        {{"BikeSelect"}, {"SelectBike1", "SelectBike2", "CloseAdvert"}, true, "CloseAdvert"},
        // The consent page: agree and go on (the two toggles are left alone).
        {{"AdPersonalisation"},
         {"AdPersonalisationTogglePersonalisation", "AdPersonalisationTogglePreferences",
          "AdPersonalisationContinuePersonalised"},
         true,
         "AdPersonalisationContinuePersonalised"},
        // A mission card: take it.
        {{"Ingame", "MissionInfo"},
         {"MissionManager.DeclineMission", "MissionManager.AcceptMission"},
         true,
         "MissionManager.AcceptMission"},
        // A failed course: one more try, then leave.
        {{"Pause", "MissionFail"}, {"CloseReward", "RestartMission"}, true, "RestartMission"},
        {{"Pause", "MissionFail"}, {"CloseReward", "RestartMission"}, false, "CloseReward"},
        // The restart button of the HUD (a flip outside missions) is not a fail page's restart.
        {{"Ingame"}, {"RestartMission", "PauseGame"}, true, ""},
        // Out of fuel: the refuel button.
        {{"OutOfFuel"}, {"DoRefuel"}, true, "DoRefuel"},
        // The rate prompt over a won mission's panel: no to the prompt, then the reward.
        {{"MissionWin", "RateScreen"}, {"OpenRate", "CloseRate", "CloseReward"}, true, "CloseReward"},
        {{"RateScreen"}, {"OpenRate", "CloseRate"}, true, "CloseRate"},
        // Its skip waits for the game to run again: a low star, then the rate button (it closes).
        {{"Ingame", "RateScreen"},
         {"RateScreen.PressStar(1)", "RateScreen.PressStar(3)", "RateScreen.PressStar(5)"},
         true,
         "RateScreen.PressStar(3)"},
        {{"Ingame", "RateScreen"}, {"RateScreen.PressStar(3)", "OpenRate"}, true, "OpenRate"},
        // A pause it did not ask for: resume.
        {{"Pause"}, {"GoMainMenu", "UnPauseGame", "ChangeControls"}, true, "UnPauseGame"},
        // The quit question over the pause page: never quit, resume.
        {{"Pause", "Backscreen"},
         {"BackscreenQuit", "BackscreenResume", "BackscreenRate"},
         true,
         "BackscreenResume"},
        // Nothing it knows: no tap.
        {{"Loading"}, {}, true, ""},
    };
    for (const Case& c : cases) {
        const AutopilotSight sight = Showing(c.pages, c.buttons);
        const SeenButton* chosen = Autopilot::PageChoice(sight, true, c.restartOnFail);
        EXPECT_EQ(chosen ? chosen->action : "", c.tapped) << c.pages.back();
    }
}

TEST(AutopilotPages, ATapWaitsForTheButtonToBeSeenTwiceAndThenGoesToItsCentre) {
    Autopilot autopilot(AutopilotSettings{});
    AutopilotSight sight = Showing({"OutOfFuel"}, {"DoRefuel"});
    sight.buttons[0].centre = {640.0f, 300.0f};
    autopilot.Decide(sight);  // first glance: the page may still be settling
    EXPECT_EQ(autopilot.Stats().taps, 0);
    autopilot.Decide(sight);
    EXPECT_EQ(autopilot.Stats().taps, 1);
    // No second tap straight after the first.
    for (int i = 0; i < 5; ++i)
        autopilot.Decide(sight);
    EXPECT_EQ(autopilot.Stats().taps, 1);
    EXPECT_EQ(autopilot.Stats().refuels, 1);
}

TEST(AutopilotPages, TheMapChoiceOnItsOwnStartsTheRideAgain) {
    // Reached from the pause page's "choose map" (a burst's random tap): no title page under it.
    Autopilot autopilot(AutopilotSettings{.map = 0});
    AutopilotSight sight = Showing({"LevelSelect"}, {"StartGameMap1", "PauseGame"});
    sight.paused = true;
    for (int i = 0; i < 3; ++i)
        autopilot.Decide(sight);
    EXPECT_EQ(autopilot.LastTap(), "StartGameMap1");
}

}  // namespace
}  // namespace tr
