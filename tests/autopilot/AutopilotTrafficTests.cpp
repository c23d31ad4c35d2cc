// The autopilot among traffic on a long straight road: a slower vehicle in its lane is overtaken
// on the left when that lane is clear ahead, not while something comes the other way there, and a
// vehicle in the next lane does not hold the rider up. On a speed check's run-in, slower traffic
// filling both lanes is let get away before the bike goes flat out, and a check the bike could not
// nearly reach is not ridden again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RidingSight.h"
#include "autopilot/Autopilot.h"

namespace tr {
namespace {

constexpr float kMap = 4000.0f;
constexpr float kDt = 1.0f / 60.0f;
/// Both the rider and the traffic it follows ride at this, metres per second (35 mph).
constexpr float kSpeed = 15.6f;

/// One lane north along x = 0, 10 m samples.
RoadRoute::LanePath NorthLane() {
    RoadRoute::LanePath lane;
    for (float z = -200.0f; z <= 800.0f; z += 10.0f)
        lane.points.push_back({0.0f, 0.0f, z});
    return lane;
}

struct Car {
    Vector3 at;
    float speed;  // along +z, metres per second
};

struct Ride {
    int overtakes = 0;
    int framesSteeringLeft = 0;
    int framesBraking = 0;
};

/// Rides north for `seconds` at kSpeed (the rider's place is scripted, the autopilot's keys are
/// only counted) with `cars` moving along z, towards a mission marker 400 m ahead.
Ride RideAmong(std::vector<Car> cars, float seconds) {
    AutopilotSettings settings;
    settings.frameDelta = kDt;
    settings.mapSize = kMap;
    Autopilot autopilot(settings);
    autopilot.Roads().SetLanes({NorthLane()}, kMap);
    Ride ride;
    Vector3 rider{0.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < static_cast<int>(seconds / kDt); ++frame) {
        AutopilotSight sight = RidingSight(rider, kSpeed * 2.23694f);
        sight.missionPoints.push_back({{0.0f, 0.0f, 400.0f}, {0.0f, 0.0f, 1.0f}, 0, 0.0f, true});
        for (const Car& car : cars)
            sight.traffic.push_back(car.at);
        autopilot.Decide(sight);
        if (autopilot.Hands().IsHeld(KeyCode::A)) ++ride.framesSteeringLeft;
        if (autopilot.Hands().IsHeld(KeyCode::S)) ++ride.framesBraking;
        rider.z += kSpeed * kDt;
        for (Car& car : cars)
            car.at.z += car.speed * kDt;
    }
    ride.overtakes = autopilot.Stats().overtakes;
    return ride;
}

TEST(AutopilotTraffic, ASlowerVehicleInTheLaneIsOvertakenOnTheLeftWhenThatLaneIsClear) {
    struct Case {
        const char* what;
        std::vector<Car> cars;
        bool overtakes;
        bool heldUp;  // brakes for the traffic at some point
    } cases[] = {
        {"a car 30 m ahead in the lane, at the rider's speed", {{{0.0f, 0.0f, 30.0f}, kSpeed}}, true, true},
        {"the same car, and one coming the other way in the left lane",
         {{{0.0f, 0.0f, 30.0f}, kSpeed}, {{-3.5f, 0.0f, 55.0f}, -kSpeed}},
         false,
         true},
        {"a car in the next lane to the left, beside the rider's way",
         {{{-2.7f, 0.0f, 20.0f}, kSpeed}},
         false,
         false},
        {"a car in the next lane to the right", {{{2.7f, 0.0f, 15.0f}, kSpeed}}, false, false},
    };
    for (const Case& c : cases) {
        // note: the oncoming car passes the rider after about 1.8 s; the check is before that.
        const Ride ride = RideAmong(c.cars, 1.7f);
        EXPECT_EQ(ride.overtakes > 0, c.overtakes) << c.what;
        EXPECT_EQ(ride.framesBraking > 0, c.heldUp) << c.what;
        if (c.overtakes) {
            EXPECT_GT(ride.framesSteeringLeft, 0) << c.what;
        }
    }
}

struct RunIn {
    float slowestMph = 1000.0f;
    float closestGap = 1000.0f;  // to a car ahead in the rider's lane, metres
    float mphAtCheck = 0.0f;
    int overtakes = 0;
};

/// Rides north from z = 0 at 45 mph towards a 75 mph speed check at z = 240, among `cars`; the
/// rider's speed follows its keys (throttle 3 m/s², brake 8 m/s²); it keeps to the lane's line.
RunIn RideIntoSpeedCheck(std::vector<Car> cars) {
    AutopilotSettings settings;
    settings.frameDelta = kDt;
    settings.mapSize = kMap;
    settings.missionKind = 1;
    Autopilot autopilot(settings);
    autopilot.Roads().SetLanes({NorthLane()}, kMap);
    RunIn run;
    Vector3 rider{0.0f, 0.0f, 0.0f};
    float speed = 20.0f;
    for (int frame = 0; frame < 60 * 60 && rider.z < 240.0f; ++frame) {
        AutopilotSight sight = RidingSight(rider, speed * 2.23694f);
        sight.missionPoints.push_back({{0.0f, 0.0f, 240.0f}, {0.0f, 0.0f, 1.0f}, 1, 75.0f, true});
        for (const Car& car : cars)
            sight.traffic.push_back(car.at);
        autopilot.Decide(sight);
        if (autopilot.Hands().IsHeld(KeyCode::W)) speed += 3.0f * kDt;
        if (autopilot.Hands().IsHeld(KeyCode::S)) speed = std::max(0.0f, speed - 8.0f * kDt);
        run.slowestMph = std::min(run.slowestMph, speed * 2.23694f);
        rider.z += speed * kDt;
        for (Car& car : cars) {
            car.at.z += car.speed * kDt;
            if (car.at.x == 0.0f && car.at.z > rider.z)
                run.closestGap = std::min(run.closestGap, car.at.z - rider.z);
        }
    }
    run.mphAtCheck = speed * 2.23694f;
    run.overtakes = autopilot.Stats().overtakes;
    return run;
}

TEST(AutopilotTraffic, OnASpeedChecksRunInTrafficThatCannotBePassedIsLetGetAwayFirst) {
    // Two cars side by side 60 m ahead, at 35 mph: the rider stops, lets them get well ahead and
    // reaches the check at its speed without coming up behind them.
    const RunIn held = RideIntoSpeedCheck({{{0.0f, 0.0f, 60.0f}, kSpeed}, {{-3.5f, 0.0f, 62.0f}, kSpeed}});
    EXPECT_LT(held.slowestMph, 2.0f);
    EXPECT_GT(held.closestGap, 50.0f);
    EXPECT_GE(held.mphAtCheck, 75.0f);
    EXPECT_EQ(held.overtakes, 0);
    // With the left lane clear the rider does not wait but overtakes; with no traffic it never
    // slows.
    const RunIn passing = RideIntoSpeedCheck({{{0.0f, 0.0f, 60.0f}, kSpeed}});
    EXPECT_GT(passing.slowestMph, 10.0f);
    EXPECT_GT(passing.overtakes, 0);
    const RunIn clear = RideIntoSpeedCheck({});
    EXPECT_GE(clear.slowestMph, 44.0f);
    EXPECT_GE(clear.mphAtCheck, 75.0f);
}

/// Free play with one 85 mph speed check at z = 240 on the lane: the bike, whose top speed is
/// `topSpeed` m/s, rides through it and on to z = 330; the frames after z = 300 with the
/// throttle held (the marker chosen again once the rider is 30 m and more past it).
int ThrottleFramesAfterASpeedCheck(float topSpeed) {
    AutopilotSettings settings;
    settings.frameDelta = kDt;
    settings.mapSize = kMap;
    Autopilot autopilot(settings);
    autopilot.Roads().SetLanes({NorthLane()}, kMap);
    Vector3 rider{0.0f, 0.0f, 0.0f};
    float speed = 20.0f;
    int throttleAfter = 0;
    for (int frame = 0; frame < 60 * 60 && rider.z < 330.0f; ++frame) {
        AutopilotSight sight = RidingSight(rider, speed * 2.23694f);
        sight.missionPoints.push_back({{0.0f, 0.0f, 240.0f}, {0.0f, 0.0f, 1.0f}, 1, 85.0f, true});
        autopilot.Decide(sight);
        if (rider.z > 300.0f && autopilot.Hands().IsHeld(KeyCode::W)) ++throttleAfter;
        // note: past the check the rider rolls on at its speed whatever the keys say.
        if (rider.z < 240.0f && autopilot.Hands().IsHeld(KeyCode::W))
            speed = std::min(topSpeed, speed + 3.0f * kDt);
        rider.z += speed * kDt;
    }
    return throttleAfter;
}

TEST(AutopilotTraffic, ASpeedCheckTheBikeCouldNotNearlyReachOnItsRunInIsNotRiddenAgain) {
    // A bike that tops out at 67 mph gives the 85 mph check up once ridden through: no goal is
    // left, and the throttle stays shut; one that reaches 89 mph takes it again.
    EXPECT_EQ(ThrottleFramesAfterASpeedCheck(30.0f), 0);
    EXPECT_GT(ThrottleFramesAfterASpeedCheck(40.0f), 0);
}

}  // namespace
}  // namespace tr
