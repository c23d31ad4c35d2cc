#include <gtest/gtest.h>

#include <string>

#include "RidingTestKit.h"
#include "missions/DriftScoreCounter.h"
#include "platform/vehicle/TireEffects.h"

namespace tr::test {
namespace {

/// A bike on the flat road, settled on its wheels, with its drift counter.
struct DriftRide {
    TestWorld world{RidingWorldOptions()};
    BikeControl* bike = nullptr;
    DriftScoreCounter* counter = nullptr;

    DriftRide() {
        MakeFlatRoad(world, 400.0f);
        bike = &MakeBike("Bike_StreetHornet", {0.0f, 0.6f, 0.0f});
        counter = dynamic_cast<DriftScoreCounter*>(bike->DriftCounter.Get());
        world.Step(30);
        // Throttle open, so the gearbox leaves reverse before the bike is carried forward.
        SetControls(*bike, 1.0f);
        world.Step(5);
    }

    /// `frames` frames carried along at `forward` and `sideways` m/s with the throttle and the
    /// handbrake as given.
    void Ride(float forward, float sideways, float throttle, float handbrake, int frames) {
        SetControls(*bike, throttle, 0.0f, handbrake);
        Transform& t = bike->GetTransform();
        for (int f = 0; f < frames; ++f) {
            bike->GetObject().GetComponent<Rigidbody>()->SetVelocity(t.Forward() * forward +
                                                                     t.Right() * sideways);
            world.Step(1);
        }
    }
};

// The bike hands its rear tyre's slide to its drift counter each frame: a braked sideways slide
// scores, rolling straight does not.
TEST(BikeDrift, ABrakedSlideScoresRidingStraightDoesNot) {
    struct Case {
        const char* what;
        float sideways;
        float throttle;
        float handbrake;
        bool scores;
    };
    const Case cases[] = {
        {"handbrake slide", 8.0f, 0.0f, 1.0f, true},
        {"riding straight on the throttle", 0.0f, 0.5f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriftRide ride;
        ASSERT_NE(ride.counter, nullptr) << "the bike is linked to its counter";
        ride.Ride(12.0f, c.sideways, c.throttle, c.handbrake, 20);
        EXPECT_EQ(ride.counter->driftTime > 0.0f, c.scores) << "drift " << ride.counter->driftTime;
    }
}

// A car's counter sits beside the car kit's tyre effects, which feed it.
TEST(CarDrift, TheCarsTyreEffectsFeedItsCounter) {
    TestWorld world(RidingWorldOptions());
    MakeFlatRoad(world, 400.0f);
    SceneObject& car = MakePlayerVehicle("Car_MetroCoupe", {0.0f, 0.8f, 0.0f});
    auto* counter = car.GetComponent<DriftScoreCounter>();
    ASSERT_NE(counter, nullptr);
    auto* tyres = car.GetComponent<TireEffects>();
    ASSERT_NE(tyres, nullptr);
    world.Step(30);
    TireMarkSample sample;
    sample.braking = true;
    sample.combinedSlip = 6.0f;
    tyres->OnTireMarkUpdate.Raise(sample);
    EXPECT_EQ(counter->driftTime, 1.0f);
}

}  // namespace
}  // namespace tr::test
