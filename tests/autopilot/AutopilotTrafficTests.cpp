// The autopilot among traffic on a long straight road: a slower vehicle in its lane is overtaken
// on the left when that lane is clear ahead, not while something comes the other way there, and a
// vehicle in the next lane does not hold the rider up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        AutopilotSight sight;
        sight.scene = 1;
        sight.pages = {"Ingame"};
        sight.hasVehicle = true;
        sight.onBike = true;
        sight.position = rider;
        sight.speedMph = kSpeed * 2.23694f;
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

}  // namespace
}  // namespace tr
