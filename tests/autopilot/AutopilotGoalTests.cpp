// A scripted run's mission goal as the autopilot keeps it: the money when the mission began, the
// states it went through, the reward, the bonuses its slides paid and how it ended (won, failed,
// given up); a mission of another kind is not the goal's. In free play, missions of kinds already
// won are passed by on the way to a kind not won yet, and a kind that keeps failing is no longer
// sought out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"

namespace tr {
namespace {

/// One frame of what the HUD and the report show.
struct Frame {
    std::string state;  // "" without a mission
    std::string kind;
    long long money;
    float score = 0.0f;
    float slide = -1.0f;  // the HUD's drift label: the slide's score, or -1 while hidden
};

AutopilotSight Seen(const Frame& frame) {
    AutopilotSight sight;
    sight.scene = 1;
    sight.pages = {"Ingame"};  // no vehicle: the page step, and no buttons to tap
    sight.money = frame.money;
    sight.missionState = frame.state;
    sight.missionKind = frame.kind;
    sight.missionName = frame.kind.empty() ? "" : "Course";
    sight.missionReward = frame.kind.empty() ? 0 : 500;
    sight.driftScore = frame.score;
    sight.sliding = frame.slide >= 0.0f;
    sight.slideScore = std::max(frame.slide, 0.0f);
    return sight;
}

TEST(AutopilotGoal, TheMissionOfTheGoalKindIsKeptFromItsStartToItsEnd) {
    struct Case {
        const char* what;
        int kind;
        std::vector<Frame> frames;
        std::string result;  // "" while undecided
        long long moneyBefore;
        long long driftBonus;
        std::vector<std::string> states;
    } cases[] = {
        {"a won time trial: the money before the reward, the states in order",
         0,
         {{"", "", 100},
          {"offered", "Time Trails", 100},
          {"fading", "Time Trails", 100},
          {"countdown", "Time Trails", 100},
          {"running", "Time Trails", 100},
          {"won", "Time Trails", 600},
          {"idle", "", 600}},
         "won",
         100,
         0,
         {"offered", "fading", "countdown", "running", "won"}},
        {"a time trial whose clock ran out",
         0,
         {{"offered", "Time Trails", 50},
          {"running", "Time Trails", 50},
          {"failed", "Time Trails", 50},
          {"", "", 50}},
         "failed",
         50,
         0,
         {"offered", "running", "failed"}},
        {"a failed course tried again and won is won",
         3,
         {{"running", "Parkour", 0},
          {"failed", "Parkour", 0},
          {"fading", "Parkour", 0},
          {"won", "Parkour", 500},
          {"idle", "", 500}},
         "won",
         0,
         0,
         {"running", "failed", "fading", "won"}},
        {"a missed speed check names no mission: its panel is the failure",
         1,
         {{"", "", 70}, {"speed_check", "", 70}, {"idle", "", 70}},
         "failed",
         70,
         0,
         {"speed_check"}},
        {"a passed speed check, paid when its panel closes",
         1,
         {{"won", "Speed check", 70}, {"idle", "", 570}},
         "won",
         70,
         0,
         {"won"}},
        {"a drift course: a slide above the bonus score paid its score, a small one did not",
         2,
         {{"", "", 10, 0.0f, 70.0f},  // a slide before the mission: in the money before
          {"countdown", "Drift", 80, 0.0f},
          {"running", "Drift", 80, 0.0f, 30.0f},
          {"running", "Drift", 80, 30.0f},
          {"running", "Drift", 80, 30.0f, 80.0f},
          {"running", "Drift", 160, 110.0f},
          {"won", "Drift", 1060, 110.0f},
          {"idle", "", 1060}},
         "won",
         80,
         80,
         {"countdown", "running", "won"}},
        {"a slide on the brakes after a lost course is paid too",
         0,
         {{"running", "Time Trails", 0},
          {"failed", "Time Trails", 0},
          {"idle", "", 0, 0.0f, 60.0f},
          {"", "", 60}},
         "failed",
         0,
         60,
         {"running", "failed"}},
        {"a parkour course left through the pause page",
         3,
         {{"running", "Parkour", 5}, {"", "", 5}},
         "left",
         5,
         0,
         {"running"}},
        {"a mission of another kind is not the goal",
         0,
         {{"offered", "Drift", 5}, {"running", "Drift", 5}, {"won", "Drift", 505}, {"idle", "", 505}},
         "",
         -1,
         0,
         {}},
        {"still running when the run ends: undecided",
         2,
         {{"running", "Drift", 5, 20.0f}},
         "",
         5,
         0,
         {"running"}},
    };
    for (const Case& c : cases) {
        AutopilotSettings settings;
        settings.missionKind = c.kind;
        Autopilot autopilot(settings);
        for (const Frame& frame : c.frames)
            autopilot.Decide(Seen(frame));
        const AutopilotGoalRecord& goal = autopilot.Goal();
        EXPECT_EQ(goal.result, c.result) << c.what;
        EXPECT_EQ(goal.moneyBefore, c.moneyBefore) << c.what;
        EXPECT_EQ(goal.driftBonus, c.driftBonus) << c.what;
        EXPECT_EQ(goal.states, c.states) << c.what;
        // note: a missed speed check shows no card, so no reward is known.
        const bool noCard = c.moneyBefore < 0 || c.states == std::vector<std::string>{"speed_check"};
        EXPECT_EQ(goal.reward, noCard ? 0 : 500) << c.what;
        const nlohmann::json report = autopilot.Report()["goal"];
        EXPECT_EQ(report["result"], c.result.empty() ? nlohmann::json() : nlohmann::json(c.result)) << c.what;
    }
}

TEST(AutopilotGoal, AMissedSpeedCheckCountsAsAStartedSpeedCheck) {
    Autopilot autopilot(AutopilotSettings{});
    for (const Frame& frame : {Frame{"", "", 0}, Frame{"speed_check", "", 0}, Frame{"idle", "", 0}})
        autopilot.Decide(Seen(frame));
    EXPECT_EQ(autopilot.Stats().started[1], 1);
    EXPECT_EQ(autopilot.Stats().won[1], 0);
    EXPECT_FALSE(autopilot.Report().contains("goal")) << "no goal without a mission kind";
}

TEST(AutopilotSpeed, CornersAreBrakedForAtTheBikesBrakingNotBeforeIt) {
    // 400 m north in 20 m steps, then a right-angle turn east.
    std::vector<Vector3> route;
    for (int i = 1; i <= 20; ++i)
        route.push_back({0.0f, 0.0f, 20.0f * static_cast<float>(i)});
    for (int i = 1; i <= 10; ++i)
        route.push_back({20.0f * static_cast<float>(i), 0.0f, 400.0f});
    float sharpest = 0.0f;
    float before = 0.0f;
    for (int i = 0; i < 20; ++i) {
        // Riding north at z = 20 i, the next waypoint ahead.
        const Vector3 at{0.0f, 0.0f, 20.0f * static_cast<float>(i)};
        const float mph = Autopilot::ProfileSpeed(route, static_cast<std::size_t>(i), at, 70.0f, sharpest);
        const float metresPerSecond = mph / 2.23694f;
        if (i == 0) {
            // Far from the corner: full speed (no blanket slow-down).
            EXPECT_FLOAT_EQ(mph, 70.0f);
        } else {
            // Never slower further on than the brake can make it over the next 20 m.
            const float braking = (before * before - metresPerSecond * metresPerSecond) / (2.0f * 20.0f);
            EXPECT_LE(braking, 5.0f * 1.01f) << "at " << at.z;
        }
        before = metresPerSecond;
    }
    // 20 m before a corner of about 13 m radius (some 18 mph).
    EXPECT_LT(before * 2.23694f, 40.0f) << "before the corner";
    EXPECT_NEAR(sharpest, 90.0f, 0.5f);
    // On the straight after it, nothing ahead: full speed again.
    EXPECT_FLOAT_EQ(Autopilot::ProfileSpeed(route, 22, {40.0f, 0.0f, 400.0f}, 70.0f, sharpest), 70.0f);
}

TEST(AutopilotPolicy, OnTheWayToAKindNotWonYetMissionsOfKindsWonArePassedBy) {
    struct Case {
        const char* offered;
        const char* tapped;
    } cases[] = {
        {"Time Trails", "MissionManager.DeclineMission"},  // won already: not now
        {"Speed check", "MissionManager.AcceptMission"},   // the kind ridden to
        {"Drift", "MissionManager.AcceptMission"},         // not won yet either
    };
    for (const Case& c : cases) {
        Autopilot autopilot(AutopilotSettings{});
        // A time trial won.
        AutopilotSight mission = Seen({"running", "Time Trails", 0});
        autopilot.Decide(mission);
        mission.missionState = "won";
        mission.missionsWon = 1;
        autopilot.Decide(mission);
        ASSERT_EQ(autopilot.Stats().won[0], 1);
        // Riding, with only a speed check's marker in sight: that is the goal.
        AutopilotSight ride = Seen({"", "", 500});
        ride.missionsWon = 1;
        ride.hasVehicle = true;
        ride.missionPoints.push_back({{0.0f, 0.0f, 400.0f}, {0.0f, 0.0f, 1.0f}, 1, 60.0f, true});
        autopilot.Decide(ride);
        // A card on the way, seen twice before the tap.
        AutopilotSight card = Seen({"offered", c.offered, 500});
        card.missionsWon = 1;
        card.pages = {"Ingame", "MissionInfo"};
        card.surveyed = true;
        card.buttons = {{"MissionManager.DeclineMission", "MissionInfo", {100.0f, 100.0f}},
                        {"MissionManager.AcceptMission", "MissionInfo", {300.0f, 100.0f}}};
        for (int i = 0; i < 2; ++i)
            autopilot.Decide(card);
        EXPECT_EQ(autopilot.LastTap(), c.tapped) << c.offered;
    }
}

TEST(AutopilotPolicy, AKindNotWonThatFailedTwiceIsNoLongerPreferred) {
    // A speed check 300 m behind, a drift course 300 m ahead, neither won yet; how often the drift
    // course is chosen over 20 seeds, with the speed check missed that many times before.
    // note: the misses are at the rider's start, where no marker was ridden to first unless
    // `missedAt` is the origin (where the autopilot's last chosen marker starts out).
    auto driftChosen = [](int speedChecksMissed, float missedAt = 0.0f) {
        int chosen = 0;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            AutopilotSettings settings;
            settings.seed = seed;
            Autopilot autopilot(settings);
            for (int i = 0; i < speedChecksMissed; ++i)
                for (const char* state : {"speed_check", "idle"}) {
                    AutopilotSight miss = Seen({state, "", 0});
                    miss.position = {0.0f, 0.0f, missedAt};
                    autopilot.Decide(miss);
                }
            AutopilotSight ride = Seen({"", "", 0});
            ride.hasVehicle = true;
            ride.missionPoints = {{{0.0f, 0.0f, -300.0f}, {0.0f, 0.0f, 1.0f}, 1, 60.0f, true},
                                  {{0.0f, 0.0f, 300.0f}, {0.0f, 0.0f, 1.0f}, 2, 0.0f, true}};
            autopilot.Decide(ride);
            if (!autopilot.Route().empty() && autopilot.Route().back().z > 0.0f) ++chosen;
        }
        return chosen;
    };
    EXPECT_LE(driftChosen(1), 15) << "one miss: both kinds still sought";
    EXPECT_GE(driftChosen(2), 18) << "two misses: the speed check is no longer sought";
    EXPECT_LE(driftChosen(2, 1000.0f), 15) << "two checks crossed far from the marker ridden to do not count";
}

}  // namespace
}  // namespace tr
