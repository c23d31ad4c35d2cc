// The autopilot on a course and on its way: a course whose next gate comes no closer for a minute
// is given up (and its marker passed by afterwards), one whose gate still comes closer, a long way
// round included, is ridden on; routes are planned the way the rider moves, not the way a slide
// has turned the bike, and a route that leads far round is swapped for a shorter one; a bike whose
// speedometer runs beyond any vehicle's speed is put back on the road with the flip button, and one
// that shakes on the spot backs off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RidingSight.h"
#include "autopilot/Autopilot.h"

namespace tr {
namespace {

constexpr float kDt = 1.0f / 60.0f;

/// The riding HUD on a drift course with its pause button in sight.
AutopilotSight OnCourse(const Vector3& rider, const Vector3& gate) {
    AutopilotSight sight = RidingSight(rider, 30.0f);
    sight.missionState = "running";
    sight.missionKind = "Drift";
    sight.missionName = "Course";
    sight.inMission = true;
    sight.nextCheckpoint = gate;
    sight.nextCheckpointHeading = {0.0f, 0.0f, 1.0f};
    sight.surveyed = true;
    sight.buttons = {{"PauseGame", "Ingame", {50.0f, 50.0f}}};
    return sight;
}

TEST(AutopilotCourse, ACourseWhoseNextGateComesNoCloserForAMinuteIsGivenUpAndNotChosenAgain) {
    struct Case {
        const char* what;
        float closingMetresPerSecond;  // how fast the circle round the gate narrows
        bool givenUp;
    } cases[] = {
        {"round and round the gate at 200 m", 0.0f, true},
        {"round the gate, coming 25 m closer every 50 s", 0.5f, false},
    };
    const Vector3 gate{0.0f, 0.0f, 200.0f};
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            AutopilotSettings settings;
            settings.seed = seed;
            settings.frameDelta = kDt;
            settings.mapSize = 0.0f;
            Autopilot autopilot(settings);
            // The course starts at its marker, 200 m south of its next gate; the rider then circles
            // the gate at about 30 mph.
            bool tappedBefore = false;
            const int frames = static_cast<int>(70.0f / kDt);
            for (int frame = 0; frame <= frames; ++frame) {
                const float t = static_cast<float>(frame) * kDt;
                const float radius = 200.0f - c.closingMetresPerSecond * t;
                const float angle = 13.0f * t / radius;
                const Vector3 rider{-radius * std::sin(angle), 0.0f, gate.z - radius * std::cos(angle)};
                autopilot.Decide(OnCourse(rider, gate));
                if (t < 59.0f && autopilot.LastTap() == "PauseGame") tappedBefore = true;
            }
            EXPECT_FALSE(tappedBefore) << c.what << ": given up before a minute";
            EXPECT_EQ(autopilot.LastTap() == "PauseGame", c.givenUp) << c.what;
            if (!c.givenUp) break;
            // Left through the pause page; riding again 100 m south of the course's marker, with
            // a marker of the same kind further on: that is the one ridden to.
            AutopilotSight ride;
            ride.scene = 1;
            ride.pages = {"Ingame"};
            ride.hasVehicle = true;
            ride.onBike = true;
            ride.position = {0.0f, 0.0f, -100.0f};
            ride.missionState = "idle";
            ride.missionPoints = {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 2, 0.0f, true},
                                  {{0.0f, 0.0f, 900.0f}, {0.0f, 0.0f, 1.0f}, 2, 0.0f, true}};
            autopilot.Decide(ride);
            ASSERT_FALSE(autopilot.Route().empty()) << "seed " << seed;
            EXPECT_NEAR(autopilot.Route().back().z, 900.0f, 1.0f)
                << "seed " << seed << ": the course given up";
        }
    }
}

/// Settings of a run stepped at kDt on a map `mapSize` metres across.
AutopilotSettings Stepped(float mapSize) {
    AutopilotSettings settings;
    settings.frameDelta = kDt;
    settings.mapSize = mapSize;
    return settings;
}

/// A two-lane road from z = `south` to z = `north`: north along x = 0, south along x = 3.5,
/// joined at both ends.
std::vector<RoadRoute::LanePath> TwoLaneRoad(float south, float north) {
    auto lane = [](float x, float fromZ, float toZ, int next) {
        RoadRoute::LanePath path;
        for (int i = 0; i <= 100; ++i)
            path.points.push_back({x, 0.0f, fromZ + (toZ - fromZ) * static_cast<float>(i) / 100.0f});
        path.next = {next};
        return path;
    };
    return {lane(0.0f, south, north, 1), lane(3.5f, north, south, 0)};
}

float Length(const std::vector<Vector3>& route) {
    float length = 0.0f;
    for (std::size_t i = 1; i < route.size(); ++i)
        length += std::hypot(route[i].x - route[i - 1].x, route[i].z - route[i - 1].z);
    return length;
}

TEST(AutopilotCourse, ARouteIsPlannedTheWayTheRiderMovesNotTheWayASlideTurnedTheBike) {
    Autopilot autopilot(Stepped(4000.0f));
    autopilot.Roads().SetLanes(TwoLaneRoad(-200.0f, 800.0f), 4000.0f);
    // Sliding north at 40 mph with the bike turned round to face south, then a marker 300 m on.
    for (int frame = 0; frame < 30; ++frame) {
        AutopilotSight sight = RidingSight({}, 0.0f);
        sight.position = {0.0f, 0.0f, 0.3f * static_cast<float>(frame)};
        sight.forward = {0.0f, 0.0f, -1.0f};
        sight.speedMph = 40.0f;
        if (frame >= 20) sight.missionPoints = {{{0.0f, 0.0f, 300.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.0f, true}};
        autopilot.Decide(sight);
    }
    const std::vector<Vector3>& route = autopilot.Route();
    ASSERT_FALSE(route.empty());
    EXPECT_LT(Length(route), 320.0f) << "the route goes round by the far end of the road";
    for (const Vector3& waypoint : route)
        EXPECT_LT(std::fabs(waypoint.x), 1.0f) << "a waypoint in the southbound lane";
}

TEST(AutopilotCourse, ARouteThatLeadsFarRoundIsSwappedForAShorterOneWithinSeconds) {
    Autopilot autopilot(Stepped(8000.0f));
    autopilot.Roads().SetLanes(TwoLaneRoad(-1000.0f, 1000.0f), 8000.0f);
    // Standing turned round (facing south) when a marker 300 m north comes in sight: the way it
    // faces leads round by the road's south end, some 2.3 km. Then the bike faces north and
    // creeps on at walking pace, still beside that route.
    std::vector<float> lengths;
    for (int frame = 0; frame <= 340; ++frame) {
        AutopilotSight sight = RidingSight({}, 0.0f);
        const bool turned = frame > 20;
        sight.position = {0.0f, 0.0f, turned ? 0.02f * static_cast<float>(frame - 20) : 0.0f};
        sight.forward = {0.0f, 0.0f, turned ? 1.0f : -1.0f};
        sight.speedMph = turned ? 3.0f : 0.0f;
        if (frame >= 20) sight.missionPoints = {{{0.0f, 0.0f, 300.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.0f, true}};
        autopilot.Decide(sight);
        if (frame == 21 || frame == 340) lengths.push_back(Length(autopilot.Route()));
    }
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_GT(lengths[0], 2000.0f) << "the first plan, from the way the bike faced";
    EXPECT_LT(lengths[1], 320.0f) << "five seconds on";
}

TEST(AutopilotCourse, ASpeedometerBeyondAnyVehiclesSpeedForTwoSecondsIsAnsweredWithTheFlipButton) {
    struct Case {
        const char* what;
        float mph;
        float seconds;
        bool flips;
    } cases[] = {
        {"a body the physics throws about at 1,400 mph", 1400.0f, 2.5f, true},
        {"the same for a second and a half", 1400.0f, 1.5f, false},
        {"flat out at 120 mph", 120.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        Autopilot autopilot(Stepped(4000.0f));
        autopilot.Roads().SetLanes(TwoLaneRoad(-1000.0f, 1000.0f), 4000.0f);
        for (int frame = 0; frame < static_cast<int>(c.seconds / kDt); ++frame) {
            AutopilotSight sight = RidingSight({}, 0.0f);
            // note: the bike moves on at 20 m/s whatever the speedometer says (not stuck).
            sight.position = {0.0f, 0.0f, -900.0f + 20.0f * kDt * static_cast<float>(frame)};
            sight.speedMph = c.mph;
            sight.surveyed = true;
            sight.buttons = {{"FlipVehicle", "Ingame", {50.0f, 50.0f}}};
            sight.missionPoints = {{{0.0f, 0.0f, 900.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.0f, true}};
            autopilot.Decide(sight);
        }
        EXPECT_EQ(autopilot.LastTap() == "FlipVehicle", c.flips) << c.what;
    }
}

TEST(AutopilotCourse, ABikeThatShakesOnTheSpotBacksOff) {
    struct Case {
        const char* what;
        float shake;  // metres back and forth from one frame to the next
        float metresPerSecond;
        bool backsOff;
    } cases[] = {
        {"pressed against a wall: half a metre back and forth, no way on", 0.5f, 0.0f, true},
        {"climbing slowly, 2 m/s", 0.0f, 2.0f, false},
    };
    for (const Case& c : cases) {
        Autopilot autopilot(Stepped(4000.0f));
        autopilot.Roads().SetLanes(TwoLaneRoad(-1000.0f, 1000.0f), 4000.0f);
        bool reversed = false;
        for (int frame = 0; frame < static_cast<int>(7.0f / kDt); ++frame) {
            AutopilotSight sight = RidingSight({}, 0.0f);
            const float z =
                c.metresPerSecond * kDt * static_cast<float>(frame) + (frame % 2 == 0 ? 0.0f : c.shake);
            sight.position = {0.0f, 0.0f, z};
            sight.speedMph = 10.0f;
            sight.missionPoints = {{{0.0f, 0.0f, 900.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.0f, true}};
            autopilot.Decide(sight);
            if (autopilot.Hands().IsHeld(KeyCode::S)) reversed = true;
        }
        EXPECT_EQ(reversed, c.backsOff) << c.what;
    }
}

}  // namespace
}  // namespace tr
