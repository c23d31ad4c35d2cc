#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/riding/RidingTestKit.h"
#include "platform/vehicle/CarController.h"
#include "riding/CarDrivingInput.h"

namespace tr::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMphPerMetrePerSecond = 2.23694f;

/// What a straight full-throttle run and a stop from 60 mph measured.
struct CarFigures {
    float topSpeed = 0.0f;
    float zeroToSixty = -1.0f;
    float brakingDistance = -1.0f;
    int topGear = 0;
};

CarFigures FullThrottleCarRun(std::string_view key) {
    CarFigures figures;
    TestWorld world(RidingWorldOptions());
    // note: no game manager, so the car does not wrap: the road reaches past the whole run.
    MakeFlatRoad(world, 12000.0f);
    SceneObject& root = MakePlayerVehicle(key, {0.0f, 1.0f, -5500.0f});
    auto& input = *root.GetComponent<CarDrivingInput>();
    const CarController& car = *root.GetComponent<CarController>();
    input.InputOverride = RidingInputs{};
    world.StepSeconds(1.0f);
    input.InputOverride = RidingInputs{1.0f};
    float t = 0.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        world.Step(1);
        t += kFrame;
        const float mph = car.ForwardSpeed() * kMphPerMetrePerSecond;
        figures.topSpeed = std::max(figures.topSpeed, mph);
        figures.topGear = std::max(figures.topGear, car.Gear());
        if (figures.zeroToSixty < 0.0f && mph >= 60.0f) figures.zeroToSixty = t;
    }
    // The stop: coast down to 60 mph, then full brake with no steering.
    input.InputOverride = RidingInputs{};
    for (int i = 0; i < 60 * 120 && car.ForwardSpeed() * kMphPerMetrePerSecond > 60.0f; ++i)
        world.Step(1);
    input.InputOverride = RidingInputs{-1.0f};
    Vector3 last = root.GetTransform().Position();
    float travelled = 0.0f;
    for (int i = 0; i < 60 * 20 && car.ForwardSpeed() > 0.2f; ++i) {
        // Near standstill the brake would select reverse; letting go holds the brakes instead.
        if (car.ForwardSpeed() < 1.0f) input.InputOverride = RidingInputs{};
        world.Step(1);
        const Vector3 now = root.GetTransform().Position();
        travelled += Vector3::Distance(now, last);
        last = now;
    }
    if (car.ForwardSpeed() <= 0.2f) figures.brakingDistance = travelled;
    return figures;
}

// Full throttle on a straight road: each car reaches a top speed and a 0–60 mph time in its own
// band, shifting up on the way, and a full brake from 60 mph stops it in a road car's distance.
TEST(CarRide, FullThrottleReachesEachCarsTopSpeedAndTheBrakesStopIt) {
    struct Row {
        std::string_view key;
        float minTop, maxTop;
        float minZeroToSixty, maxZeroToSixty;
    };
    const Row rows[] = {
        {"Car_MetroCoupe", 105.0f, 125.0f, 7.0f, 10.0f},  // the everyday sedan
        {"Car_VortexHyper", 130.0f, 160.0f, 4.0f, 6.0f},  // the sports car
    };
    for (const Row& row : rows) {
        const CarFigures f = FullThrottleCarRun(row.key);
        std::printf("[figures] %s: top %.1f mph, 0-60 mph %.2f s, braking 60-0 mph %.1f m, top gear %d\n",
                    std::string(row.key).c_str(), f.topSpeed, f.zeroToSixty, f.brakingDistance, f.topGear);
        EXPECT_GE(f.topSpeed, row.minTop);
        EXPECT_LE(f.topSpeed, row.maxTop);
        EXPECT_GE(f.zeroToSixty, row.minZeroToSixty);
        EXPECT_LE(f.zeroToSixty, row.maxZeroToSixty);
        EXPECT_GE(f.topGear, 4) << "the box shifts up on the way";
        EXPECT_GE(f.brakingDistance, 35.0f);
        EXPECT_LE(f.brakingDistance, 45.0f);
    }
}

}  // namespace
}  // namespace tr::test
