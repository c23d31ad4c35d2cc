#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/riding/RidingTestKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"

namespace tr::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// What a straight full-throttle run and a stop from 60 mph measured.
struct RunFigures {
    float topSpeed = 0.0f;
    float zeroToSixty = -1.0f;
    std::vector<int> gears;
    std::vector<float> shiftTimes;
    float brakingDistance = 0.0f;
};

RunFigures FullThrottleRun(std::string_view key) {
    RunFigures figures;
    TestWorld world(RidingWorldOptions());
    MakeFlatRoad(world, 6000.0f);
    BikeControl& bike = MakeBike(key, {0.0f, 0.8f, -2000.0f});
    world.StepSeconds(1.0f);
    SetControls(bike, 1.0f);
    figures.gears.push_back(bike.CurrentGear);
    float t = 0.0f;
    for (int i = 0; i < 60 * 60; ++i) {
        world.Step(1);
        t += kFrame;
        figures.topSpeed = std::max(figures.topSpeed, bike.Speed);
        if (figures.zeroToSixty < 0.0f && bike.Speed >= 60.0f) figures.zeroToSixty = t;
        if (bike.CurrentGear != figures.gears.back()) {
            figures.gears.push_back(bike.CurrentGear);
            figures.shiftTimes.push_back(t);
        }
    }
    // The stop: from a steady 60 mph, full brake, no steering.
    while (bike.Speed > 60.0f) {
        SetControls(bike, 0.0f);
        world.Step(1);
    }
    SetControls(bike, -1.0f);
    const Vector3 start = bike.GetTransform().Position();
    float travelled = 0.0f;
    Vector3 last = start;
    for (int i = 0; i < 60 * 20 && bike.Speed > 0.5f; ++i) {
        world.Step(1);
        const Vector3 now = bike.GetTransform().Position();
        // note: the wrap may carry the bike across the edge mid-stop; only the step counts.
        const float step = Vector3::Distance(now, last);
        if (step < 10.0f) travelled += step;
        last = now;
    }
    figures.brakingDistance = bike.Speed <= 0.5f ? travelled : -1.0f;
    return figures;
}

// Full throttle on a straight road: every bike climbs through its gears one at a time, at least a
// second apart, to a top speed in its own band, and a full brake from 60 mph stops it.
TEST(BikeRide, FullThrottleClimbsThroughTheGearsToTopSpeedAndTheBrakesStopIt) {
    struct Row {
        std::string_view key;
        float minTop, maxTop;
    };
    const Row rows[] = {
        {"Bike_StreetHornet", 115.0f, 140.0f},  // the all-rounder
        {"Bike_DuneRunner", 90.0f, 115.0f},     // short gearing, lowest top speed
        {"Bike_TorusGT", 140.0f, 175.0f},       // tall gearing, fastest
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const RunFigures f = FullThrottleRun(row.key);
        std::printf("[figures] %s: top %.1f mph, 0-60 mph %.2f s, braking 60-0 mph %.1f m, gears",
                    std::string(row.key).c_str(), f.topSpeed, f.zeroToSixty, f.brakingDistance);
        for (int gear : f.gears)
            std::printf(" %d", gear);
        std::printf("\n");
        EXPECT_GE(f.topSpeed, row.minTop);
        EXPECT_LE(f.topSpeed, row.maxTop);
        EXPECT_GT(f.zeroToSixty, 2.5f);
        EXPECT_LT(f.zeroToSixty, 8.0f);
        for (std::size_t i = 1; i < f.gears.size(); ++i)
            EXPECT_EQ(f.gears[i], f.gears[i - 1] + 1) << "up-shifts in order";
        EXPECT_EQ(f.gears.back(),
                  static_cast<int>(PlayerVehicleRiding::BikeTuning(row.key).Gears.size()) - 1);
        for (std::size_t i = 1; i < f.shiftTimes.size(); ++i)
            EXPECT_GE(f.shiftTimes[i] - f.shiftTimes[i - 1], 1.0f - 1e-3f) << "up-shifts a second apart";
        EXPECT_GT(f.brakingDistance, 5.0f);
        EXPECT_LT(f.brakingDistance, 80.0f);
    }
}

class BikeEdgeTest : public ::testing::Test {
protected:
    BikeEdgeTest() : world(RidingWorldOptions()) { MakeFlatRoad(world, 6000.0f); }

    BikeControl& Settled(const Vector3& at = {0.0f, 0.8f, 0.0f}) {
        BikeControl& bike = MakeBike("Bike_StreetHornet", at);
        world.StepSeconds(1.0f);
        return bike;
    }
    /// Rides with full throttle until `mph`.
    void RideTo(BikeControl& bike, float mph) {
        SetControls(bike, 1.0f);
        for (int i = 0; i < 60 * 30 && bike.Speed < mph; ++i)
            world.Step(1);
    }
    WheelCollider& Front(BikeControl& bike) { return *bike.Wheels[0].Collider; }
    WheelCollider& Rear(BikeControl& bike) { return *bike.Wheels[1].Collider; }

    TestWorld world;
};

// At rest with no input both wheels hold 3000 of brake, the rear grip divisor climbs from 0
// towards 1 (so the rear stiffness falls towards the setting), and the idle and low layers play.
TEST_F(BikeEdgeTest, AtRestWithNoInputTheBrakesHoldAndTheIdleLayerPlays) {
    BikeControl& bike = MakeBike("Bike_StreetHornet", {0.0f, 0.8f, 0.0f});
    world.Step(1);
    const float earlySlip = bike.Slip;
    const float earlyStiffness = Rear(bike).ForwardFriction().stiffness;
    EXPECT_GT(earlySlip, 0.0f);
    EXPECT_LT(earlySlip, 0.2f);
    world.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(Front(bike).BrakeTorque(), 3000.0f);
    EXPECT_FLOAT_EQ(Rear(bike).BrakeTorque(), 3000.0f);
    EXPECT_GT(bike.Slip, earlySlip);
    EXPECT_NEAR(bike.Slip, 1.0f, 0.05f);
    EXPECT_GT(earlyStiffness, Rear(bike).ForwardFriction().stiffness);
    EXPECT_NEAR(Rear(bike).ForwardFriction().stiffness, bike.BikeSettings.Stiffness, 0.2f);
    EXPECT_NEAR(bike.BikeSounds.IdleEngine->Volume(), 1.0f, 0.02f);
    EXPECT_NEAR(bike.BikeSounds.LowEngine->Volume(), 0.5f, 0.02f);
    EXPECT_NEAR(bike.BikeSounds.HighEngine->Volume(), 0.0f, 0.02f);
    EXPECT_LT(bike.Speed, 0.5f);
}

// A brake below 0 while steering at 35 mph or more is full throttle; only the full brake (or the
// handbrake) sets Braking, which brakes the rear wheel alone and lowers its grip.
TEST_F(BikeEdgeTest, ABrakingTurnAtSpeedBecomesAPowerSlide) {
    BikeControl& bike = Settled();
    RideTo(bike, 40.0f);
    SetControls(bike, -0.5f, 1.0f);
    world.Step(1);
    EXPECT_FLOAT_EQ(bike.Acceleration, 1.0f);
    EXPECT_FALSE(bike.Braking);
    const float frontBrake = Front(bike).BrakeTorque();
    SetControls(bike, -1.0f, 1.0f);
    world.Step(3);
    EXPECT_FLOAT_EQ(bike.Acceleration, 1.0f);
    EXPECT_TRUE(bike.Braking);
    EXPECT_FLOAT_EQ(Rear(bike).BrakeTorque(), bike.BikeSettings.BrakePower);
    EXPECT_FLOAT_EQ(Front(bike).BrakeTorque(), frontBrake) << "front brakes untouched";
    EXPECT_LT(Rear(bike).ForwardFriction().stiffness, bike.BikeSettings.Stiffness * 0.9f);
    // Below 35 mph the same input is a plain brake.
    SetControls(bike, -1.0f, 0.0f);
    for (int i = 0; i < 600 && bike.Speed >= 30.0f; ++i)
        world.Step(1);
    SetControls(bike, -0.5f, 1.0f);
    world.Step(1);
    EXPECT_FLOAT_EQ(bike.Acceleration, -0.5f);
    EXPECT_FALSE(bike.Braking);
}

// At 130 mph the nitro burns without its input, and only in gear 2 or above with nitro available.
TEST_F(BikeEdgeTest, At130MphTheNitroBurnsWithoutItsInput) {
    BikeControl& bike = Settled();
    world.StepSeconds(6.0f);  // the reserve fills past 20
    ASSERT_TRUE(bike.ShiftMotor);
    bike.CurrentGear = 4;
    SetControls(bike, 1.0f);
    bike.SelfRigidbody->SetVelocity({0.0f, 0.0f, 145.0f / 2.23694f});
    world.Step(1);
    const float before = bike.PowerShift;
    world.Step(2);
    EXPECT_GE(bike.Speed, 130.0f);
    EXPECT_TRUE(bike.UsingNitro);
    EXPECT_FLOAT_EQ(bike.CurTorque, bike.BikeSettings.ShiftPower);
    EXPECT_LT(bike.PowerShift, before);
}

// Holding the brake at a standstill: gear 1 → 0 below 1 mph, Backwards set, the brake becomes
// throttle and the bike rolls backwards; throttle in gear 0 below 5 mph shifts back to 1.
TEST_F(BikeEdgeTest, HoldingTheBrakeAtAStandstillReversesAndThrottleShiftsBack) {
    BikeControl& bike = Settled();
    SetControls(bike, 1.0f);
    world.Step(2);
    ASSERT_EQ(bike.CurrentGear, 1);
    SetControls(bike, 0.0f);
    world.StepSeconds(2.0f);
    SetControls(bike, -1.0f);
    world.StepSeconds(4.0f);
    EXPECT_EQ(bike.CurrentGear, 0);
    EXPECT_TRUE(bike.Backwards);
    EXPECT_GT(bike.Acceleration, 0.0f);
    const Vector3 v = bike.GetTransform().InverseTransformDirection(bike.SelfRigidbody->Velocity());
    EXPECT_LT(v.z, -0.5f) << "rolling backwards";
    EXPECT_LE(bike.Speed, bike.BikeSettings.LimitBackwardSpeed);
    SetControls(bike, 0.0f);
    for (int i = 0; i < 600 && bike.Speed >= 4.0f; ++i)
        world.Step(1);
    SetControls(bike, 1.0f);
    world.StepSeconds(0.3f);
    EXPECT_EQ(bike.CurrentGear, 1);
}

// Down-shifts are at least 0.1 s apart, and an engine speed pushed over 5500 drops to 5200.
TEST_F(BikeEdgeTest, DownShiftsAreSpacedAndTheRevLimiterCuts) {
    BikeControl& bike = Settled();
    bike.CurrentGear = 5;
    bike.ShiftDelay = 0.0f;
    SetControls(bike, 0.0f);
    world.Step(1);
    EXPECT_EQ(bike.CurrentGear, 4);
    world.StepWithDelta(0.05f, 1);
    EXPECT_EQ(bike.CurrentGear, 4) << "0.05 s after a down-shift";
    world.StepWithDelta(0.06f, 1);
    EXPECT_EQ(bike.CurrentGear, 3);

    bike.MotorRPM = 5800.0f;  // 5800 × 0.95 = 5510 even with a still wheel
    world.StepWithDelta(0.01f, 1);
    EXPECT_FLOAT_EQ(bike.MotorRPM, 5200.0f);
}

// Crossing an edge wraps by one map size on that axis; a corner wraps both.
TEST_F(BikeEdgeTest, CrossingAnEdgeOrACornerWrapsByOneMapSize) {
    struct Row {
        Vector3 from;
        Vector3 shift;
    };
    const float m = 4496.0f;
    const Row rows[] = {
        {{m / 2 + 0.5f, 0.8f, 0.0f}, {-m, 0.0f, 0.0f}},        // past +x
        {{0.0f, 0.8f, -m / 2 - 0.5f}, {0.0f, 0.0f, m}},        // past −z
        {{m / 2 + 0.5f, 0.8f, m / 2 + 0.5f}, {-m, 0.0f, -m}},  // a corner: both axes
    };
    for (const Row& row : rows) {
        BikeControl& bike = MakeBike("Bike_StreetHornet", row.from);
        world.Step(1);
        const Vector3 now = bike.GetTransform().Position();
        EXPECT_NEAR(now.x, row.from.x + row.shift.x, 0.5f);
        EXPECT_NEAR(now.z, row.from.z + row.shift.z, 0.5f);
        Destroy(&bike.GetObject());
        world.Step(1);
    }
}

// In a wheelie the front wheel never counts as touching: its axle hangs at full travel.
TEST_F(BikeEdgeTest, InAWheelieTheFrontWheelHangs) {
    BikeControl& bike = Settled();
    RideTo(bike, 30.0f);
    SetControls(bike, 1.0f, 0.0f, 0.0f, 1.0f);
    world.Step(30);
    ASSERT_GT(bike.Wheelie, 0.0f);
    const WheelComponent& front = bike.Wheels[0];
    EXPECT_FLOAT_EQ(front.Axle->GetTransform().LocalPosition().y,
                    front.StartPos.y - bike.BikeWheels.Setting.Distance);
    EXPECT_FALSE(static_cast<bool>(bike.ActiveParticles[0]) &&
                 bike.ActiveParticles[0]->GetComponent<ParticleEmitter>()->IsPlaying());
    EXPECT_LE(bike.Wheelie, bike.BikeSettings.MaxWheelie);
}

// With both wheels off the ground the body gets 2 × 10000 N more downward push per step and its
// centre of mass moves to (0, 0.2, 0).
TEST_F(BikeEdgeTest, AirborneTheBodyIsPushedDown) {
    BikeControl& bike = MakeBike("Bike_StreetHornet", {0.0f, 200.0f, 0.0f});
    world.Step(3);
    const float v0 = bike.SelfRigidbody->Velocity().y;
    world.StepSeconds(0.1f);
    const float dv = bike.SelfRigidbody->Velocity().y - v0;
    // Ten physics steps of gravity and the two wheels' push (the light drag aside).
    const float expected = -(9.81f + 20000.0f / bike.SelfRigidbody->Mass()) * 0.1f;
    EXPECT_NEAR(dv, expected, 0.1f * std::fabs(expected));
    EXPECT_EQ(bike.SelfRigidbody->CenterOfMass(), Vector3(0.0f, 0.2f, 0.0f));
    EXPECT_FALSE(bike.Grounded);
}

/// Records the falls the bike asks for.
class CountingRider : public Component, public RiderLink {
public:
    void DoCrash() override { ++crashes; }
    void Respawn() override {}
    int crashes = 0;
};

// Grounded, a pitch of 80–90° or a roll of 90–275° makes the rider fall; 275–360 does not.
TEST_F(BikeEdgeTest, TippingPastTheCrashAnglesMakesTheRiderFall) {
    struct Row {
        float pitch, roll;
        bool crash;
    };
    const Row rows[] = {
        {0.0f, 0.0f, false},    // upright
        {85.0f, 0.0f, true},    // nose down
        {70.0f, 0.0f, false},   // steep but not over
        {0.0f, 95.0f, true},    // on its left side
        {0.0f, 270.0f, true},   // on its right side
        {0.0f, 300.0f, false},  // leaning 60° right
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "pitch " << row.pitch << " roll " << row.roll);
        BikeControl& bike = Settled();
        auto& rider = bike.GetObject().AddComponent<CountingRider>();
        bike.SelfBikeAnimation = &rider;
        ASSERT_TRUE(bike.Grounded);
        bike.GetTransform().SetRotation(Quaternion::Euler(row.pitch, 0.0f, row.roll));
        bike.Grounded = true;
        // A frame too short for a physics step: the tip test sees the pose as set.
        world.StepWithDelta(0.001f, 1);
        EXPECT_EQ(rider.crashes > 0, row.crash);
        Destroy(&bike.GetObject());
        world.Step(1);
    }
}

// Steering at speed leans the bike into the turn and turns it.
TEST_F(BikeEdgeTest, SteeringAtSpeedLeansAndTurns) {
    BikeControl& bike = Settled();
    RideTo(bike, 50.0f);
    const float heading = Mathf::Heading(bike.GetTransform().Forward());
    SetControls(bike, 0.3f, 1.0f);
    world.StepSeconds(0.75f);
    const Transform& t = bike.GetTransform();
    // Cross(Up, Forward) is the bike's level right: the top of a bike leaning right points along it.
    EXPECT_GT(Vector3::Dot(t.Up(), Vector3::Cross(Vector3::Up(), t.Forward())), 0.05f) << "leans right";
    const float turned = Mathf::DeltaAngle(heading, Mathf::Heading(t.Forward()));
    std::printf("[figures] steering at 50 mph: turned %.1f° in 0.75 s, lean %.1f°, %.1f mph\n", turned,
                -Mathf::DeltaAngle(0.0f, t.LocalEulerAngles().z), bike.Speed);
    EXPECT_GT(turned, 15.0f) << "turns right";
    EXPECT_GT(bike.Speed, 25.0f) << "rides through the turn";
    EXPECT_GT(bike.GetTransform().Up().y, 0.5f);
}

// A tumble turns the bike every way; once stood up again, its physics wheels point where the bike
// does, so it rides straight ahead instead of crabbing along at an angle.
TEST_F(BikeEdgeTest, AfterATumbleTheWheelsStillPointWhereTheBikeDoes) {
    BikeControl& bike = Settled();
    RideTo(bike, 20.0f);
    bike.Crashed = true;
    SetControls(bike, 0.0f);
    for (const Vector3& pose : {Vector3{30.0f, 20.0f, 100.0f}, Vector3{-40.0f, 70.0f, 200.0f},
                                Vector3{70.0f, 45.0f, 160.0f}, Vector3{10.0f, -30.0f, 250.0f}}) {
        bike.GetTransform().SetRotation(Quaternion::Euler(pose));
        world.StepSeconds(0.2f);
    }
    // Stood up where it lies, as a respawn without a rider does.
    Transform& t = bike.GetTransform();
    t.SetRotation(Quaternion::Euler(0.0f, t.EulerAngles().y, 0.0f));
    bike.Crashed = false;
    world.StepSeconds(1.0f);
    SetControls(bike, 1.0f);
    world.StepSeconds(5.0f);
    const float heading = Mathf::Heading(t.Forward());
    for (WheelComponent& wheel : bike.Wheels)
        EXPECT_NEAR(Mathf::DeltaAngle(heading, Mathf::Heading(wheel.Collider->GetTransform().Forward())),
                    0.0f, 1.0f);
    const Vector3 velocity = bike.SelfRigidbody->Velocity();
    ASSERT_GT(bike.Speed, 30.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(heading, Mathf::Heading(velocity)), 0.0f, 3.0f) << "rides where it points";
}

}  // namespace
}  // namespace tr::test
