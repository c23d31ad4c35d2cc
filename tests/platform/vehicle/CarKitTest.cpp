/*
 * Drives a test car in a simulated physics world and checks its speed, braking, steering, body
 * damage, tyre marks and sound. Most tests start from a car already settled on flat ground, set
 * its pedals and steering, step the world and then read the components back. Inputs stay in force
 * until they are changed, so a test has to release one pedal before it relies on another. Limits
 * are mostly ranges, because the outcome comes from the simulation and not from a closed formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Mathf.h"
#include "platform/vehicle/TestCar.h"

namespace tr::test {
namespace {

// A flat world with one car, built afresh for each run. The world is declared before the car
// because members are built in that order, and the car is created in it.
struct Track {
    Track() : world(PhysicsOptions()) {
        MakeFlatMesh(world, 4000.0f);
        car = MakeTestCar(world, {0.0f, 0.9f, -1500.0f});
        // The car is placed above the ground, so it gets a second to drop and settle before a test
        // measures anything.
        world.StepSeconds(1.0f);
    }
    /// Holds a forward speed with the throttle and brake, like a simple driver.
    void Cruise(float speed, float seconds, float steering = 0.0f) {
        // A step is taken as a hundredth of a second, so half a second is about 50 steps.
        int steps = static_cast<int>(seconds / 0.01f);
        for (int i = 0; i < steps; ++i) {
            // The pedals follow the speed error and saturate at 2 m/s: one below the target gives
            // half throttle, one above gives half brake. As one of the two is clamped to zero,
            // they are never pressed together. The last values stay set when the method returns.
            float error = speed - car.controller->ForwardSpeed();
            car.controller->SetThrottle(Mathf::Clamp(error * 0.5f, 0.0f, 1.0f));
            car.controller->SetBrake(Mathf::Clamp(-error * 0.5f, 0.0f, 1.0f));
            car.controller->SetSteering(steering);
            world.Step(1);
        }
    }
    TestWorld world;
    TestCar car;
};

TEST(CarKit, AcceleratesAndReachesATopSpeed) {
    Track track;
    CarController& controller = *track.car.controller;
    controller.topSpeed = 40.0f;
    controller.SetThrottle(1.0f);
    track.world.StepSeconds(8.0f);
    EXPECT_GT(controller.ForwardSpeed(), 20.0f);
    EXPECT_GT(controller.Gear(), 1);
    // After 38 s in total the speed should have levelled off; the next five seconds confirm that
    // it no longer changes much.
    track.world.StepSeconds(30.0f);
    float top = controller.ForwardSpeed();
    track.world.StepSeconds(5.0f);
    EXPECT_NEAR(controller.ForwardSpeed(), top, 1.0f);  // settled
    // The car may settle somewhat below the configured 40, but must not run clearly past it.
    EXPECT_GT(top, 36.0f);
    EXPECT_LT(top, 41.0f);
    EXPECT_LE(controller.EngineRpm(), controller.engine.maxRpm + 1.0f);
    EXPECT_LT(std::fabs(track.car.Position().x), 1.0f);  // straight on
}

TEST(CarKit, BrakesToAStopFromThirtyWithinABoundedDistance) {
    Track track;
    track.Cruise(30.0f, 20.0f);
    ASSERT_NEAR(track.car.controller->ForwardSpeed(), 30.0f, 1.0f);
    float start = track.car.Position().z;
    // Cruise may have left some throttle on, which would work against the brake.
    track.car.controller->SetThrottle(0.0f);
    track.car.controller->SetBrake(1.0f);
    track.world.StepSeconds(8.0f);
    float distance = track.car.Position().z - start;
    EXPECT_LT(std::fabs(track.car.controller->ForwardSpeed()), 0.1f);
    // Better than half a g of braking (under 92 m), and not an instant stop either.
    EXPECT_LT(distance, 80.0f);
    // From 30 m/s, stopping in 80 m takes about 5.6 m/s² on average and stopping in 30 m takes 15
    // m/s², so the two limits bracket the braking force.
    EXPECT_GT(distance, 30.0f);
    EXPECT_LT(std::fabs(track.car.Position().x), 1.0f);
}

TEST(CarKit, FullLockAtLowSpeedDrivesABoundedCircle) {
    Track track;
    track.Cruise(5.0f, 4.0f);
    Vector3 lo = track.car.Position();
    Vector3 hi = lo;
    float turned = 0.0f;
    float lastHeading = track.car.object->GetTransform().EulerAngles().y;
    // 15 s at 5 m/s is 75 m, about one lap of a circle with the largest allowed radius, 12 m.
    for (int i = 0; i < 30; ++i) {
        track.Cruise(5.0f, 0.5f, 1.0f);
        lo = Vector3::Min(lo, track.car.Position());
        hi = Vector3::Max(hi, track.car.Position());
        float heading = track.car.object->GetTransform().EulerAngles().y;
        // DeltaAngle takes the short way round, so passing from 359 to 1 degree adds 2 and not
        // -358. This needs less than half a turn between samples, which is why the drive is split
        // into half-second pieces.
        turned += Mathf::DeltaAngle(lastHeading, heading);
        lastHeading = heading;
    }
    EXPECT_GT(turned, 360.0f);  // a right turn all the way round
    // Half of the longer side of the box around the sampled positions serves as the radius.
    float radius = std::max(hi.x - lo.x, hi.z - lo.z) / 2.0f;
    EXPECT_LT(radius, 12.0f);
    EXPECT_GT(radius, 3.0f);
    // An up component of 0.95 is a tilt of about 18 degrees, so the car must stay nearly level.
    EXPECT_GT(track.car.object->GetTransform().Up().y, 0.95f);
}

TEST(CarKit, ReversesWithANegativeSignedSpeed) {
    Track track;
    float start = track.car.Position().z;
    // Negative throttle from a standstill selects reverse; no separate gear call is needed.
    track.car.controller->SetThrottle(-1.0f);
    track.world.StepSeconds(3.0f);
    EXPECT_TRUE(track.car.controller->IsReversing());
    EXPECT_LT(track.car.controller->ForwardSpeed(), -3.0f);
    EXPECT_LE(-track.car.controller->ForwardSpeed(), track.car.controller->topReverseSpeed + 0.5f);
    EXPECT_LT(track.car.Position().z, start - 3.0f);
    // Forward throttle near standstill goes back to first gear.
    track.car.controller->SetThrottle(0.0f);
    // The car is braked to a near stop first, since the change back to first gear is expected at
    // standstill and not while it still rolls backwards.
    track.car.controller->SetBrake(1.0f);
    track.world.StepSeconds(3.0f);
    track.car.controller->SetBrake(0.0f);
    track.car.controller->SetThrottle(1.0f);
    track.world.StepSeconds(0.3f);
    EXPECT_EQ(track.car.controller->Gear(), 1);
    EXPECT_GT(track.car.controller->ForwardSpeed(), 0.3f);
}

TEST(CarKit, CannotDriveMeansNoMovementUnderThrottle) {
    Track track;
    Vector3 start = track.car.Position();
    track.car.controller->SetCanDrive(false);
    track.car.controller->SetThrottle(1.0f);
    track.world.StepSeconds(3.0f);
    EXPECT_LT(Vector3::Distance(track.car.Position(), start), 0.05f);
    EXPECT_LT(std::fabs(track.car.controller->ForwardSpeed()), 0.05f);
    // Standing still is not enough: a car could be held by friction, so the drive torque itself
    // has to be exactly zero.
    for (const CarWheel& wheel : track.car.controller->Wheels())
        EXPECT_EQ(wheel.collider->MotorTorque(), 0.0f);
    // The throttle is not set again, so the pedal held while driving was barred has to take effect
    // once it is allowed.
    track.car.controller->SetCanDrive(true);
    track.world.StepSeconds(1.0f);
    EXPECT_GT(track.car.controller->ForwardSpeed(), 2.0f);
}

TEST(CarKit, ResetStateAfterATeleportStopsTheEngineAndWheels) {
    Track track;
    track.Cruise(20.0f, 6.0f);
    // No step follows the reset, so the state is read just as the call leaves it and exact
    // comparison is possible.
    track.car.controller->ResetState();
    EXPECT_EQ(track.car.controller->Gear(), 1);
    EXPECT_EQ(track.car.controller->Throttle(), 0.0f);
    EXPECT_EQ(track.car.controller->EngineRpm(), track.car.controller->engine.idleRpm);
    for (const CarWheel& wheel : track.car.controller->Wheels())
        EXPECT_EQ(wheel.collider->AngularSpeed(), 0.0f);
}

TEST(CarKit, EngineTorqueCurveIsLinearBetweenPointsAndZeroAtTheLimiter) {
    CarEngine engine;
    engine.maxRpm = 6000.0f;
    // The points are spread evenly from zero to maxRpm. 1500 is half-way between 100 and 300,
    // giving 200, and 4500 is half-way between 300 and 200, giving 250.
    engine.torqueCurve = {100.0f, 300.0f, 200.0f};  // at 0, 3000 and 6000 rpm
    EXPECT_FLOAT_EQ(engine.TorqueAt(0.0f), 100.0f);
    EXPECT_FLOAT_EQ(engine.TorqueAt(1500.0f), 200.0f);
    EXPECT_FLOAT_EQ(engine.TorqueAt(4500.0f), 250.0f);
    // The limiter overrides the last curve point, which would otherwise give 200.
    EXPECT_FLOAT_EQ(engine.TorqueAt(6000.0f), 0.0f);
    EXPECT_FLOAT_EQ(engine.TorqueAt(NAN), 0.0f);
}

// --- damage --------------------------------------------------------------------------------------

std::vector<Vector3> BoxCorners() {
    std::vector<Vector3> corners;
    // z varies fastest and x slowest, so odd indices are front corners and index 7 is (0.9, 0.3,
    // 2.1), the corner used for the direct impacts below.
    for (float x : {-0.9f, 0.9f})
        for (float y : {-0.3f, 0.3f})
            for (float z : {-2.1f, 2.1f})
                corners.push_back({x, y, z});
    return corners;
}

TEST(CarDamage, AWallHitDentsTheFrontAndRepairRestoresIt) {
    Track track;
    ASSERT_TRUE(track.car.damage->SetBodyVertices(BoxCorners()));
    SceneObject& wall = track.world.Create("Wall");
    // The wall is 1 m thick, so its near face stands 24.5 m ahead of the car's position, which
    // leaves room to pick up speed.
    wall.GetTransform().SetPosition({0.0f, 1.0f, track.car.Position().z + 25.0f});
    wall.AddComponent<BoxCollider>().SetSize({20.0f, 4.0f, 1.0f});
    track.Cruise(12.0f, 6.0f);
    EXPECT_TRUE(track.car.damage->IsDamaged());
    const auto& dented = track.car.damage->Vertices();
    const auto original = BoxCorners();
    int frontMoved = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        float moved = Vector3::Distance(dented[i], original[i]);
        // Holds for each corner; the small margin covers float rounding in the distance.
        EXPECT_LE(moved, track.car.damage->maxDeformation + 1e-4f);
        if (original[i].z > 0.0f && moved > 0.01f) {
            ++frontMoved;
            EXPECT_LT(dented[i].z, original[i].z);  // pushed back into the body
        }
        // Rear corners are compared exactly, since a frontal hit must leave them untouched and not
        // merely close.
        if (original[i].z < 0.0f) {
            EXPECT_EQ(dented[i], original[i]);
        }
    }
    EXPECT_GT(frontMoved, 0);
    // Saved before the repair, because restoring the shape is itself a change and must raise the
    // version.
    auto version = track.car.damage->Version();
    track.car.damage->Repair();
    EXPECT_FALSE(track.car.damage->IsDamaged());
    EXPECT_EQ(track.car.damage->Vertices(), original);
    EXPECT_GT(track.car.damage->Version(), version);
}

TEST(CarDamage, GentleTouchesLeaveNoDentAndBadMeshesAreRefused) {
    TestWorld world(PhysicsOptions());
    SceneObject& object = world.Create("Body");
    auto& damage = object.AddComponent<CarDamage>();
    ASSERT_TRUE(damage.SetBodyVertices(BoxCorners()));
    // Zero impact strength on a corner must leave the mesh as it was. The same hit at 1000 moves
    // that corner by the maximum and no further.
    damage.ApplyImpact({0.9f, 0.3f, 2.1f}, {0, 0, -1}, 0.0f);
    EXPECT_FALSE(damage.IsDamaged());
    damage.ApplyImpact({0.9f, 0.3f, 2.1f}, {0, 0, -1}, 1000.0f);
    EXPECT_TRUE(damage.IsDamaged());
    EXPECT_NEAR(Vector3::Distance(damage.Vertices()[7], BoxCorners()[7]), damage.maxDeformation, 1e-4f);
    EXPECT_FALSE(damage.SetBodyVertices({{0.0f, NAN, 0.0f}}));
    // A refused mesh leaves the earlier one in place, still with its eight corners.
    EXPECT_EQ(damage.OriginalVertices().size(), 8u);
}

// --- tyres and sound -----------------------------------------------------------------------------

TEST(TireEffects, HandbrakeTurnSkidsReportsMarksAndTheSkidTime) {
    Track track;
    std::vector<TireMarkSample> samples;
    track.car.tires->OnTireMarkUpdate.Add([&](const TireMarkSample& s) { samples.push_back(s); });
    // Each mark sample carries the tag of the ground under the wheel, so it is set before the
    // drive and compared further down.
    track.world.GetScene().Find("Ground")->SetTag("street");
    EXPECT_FALSE(track.car.tires->IsAnyTireSkiddingLongerThan(0.0f));
    track.Cruise(20.0f, 10.0f);
    // Rolling steadily: no skid (pulling away may have spun the rear wheels).
    EXPECT_FALSE(track.car.tires->IsAnyTireSkiddingLongerThan(0.0f));
    // Drops any marks from pulling away, so the next ten steps show whether steady rolling reports
    // new ones.
    samples.clear();
    track.world.Step(10);
    EXPECT_TRUE(samples.empty());
    track.car.controller->SetThrottle(0.0f);
    track.car.controller->SetHandbrake(1.0f);
    track.car.controller->SetSteering(1.0f);
    track.world.StepSeconds(0.5f);
    EXPECT_TRUE(track.car.tires->IsAnyTireSkiddingLongerThan(0.0f));
    EXPECT_TRUE(track.car.tires->IsAnyTireSkiddingLongerThan(0.3f));
    // The slide lasts only 0.5 s, so a five-second threshold must not be met.
    EXPECT_FALSE(track.car.tires->IsAnyTireSkiddingLongerThan(5.0f));
    ASSERT_FALSE(samples.empty());
    // About one update per wheel per 50 ms of skidding.
    int rear = 0;
    for (const auto& s : samples) {
        // Wheels 2 and 3 are the rear pair, which the handbrake acts on. The braking flag is
        // checked for them alone, because the front wheels may slip from steering.
        rear += s.wheelIndex >= 2 ? 1 : 0;
        EXPECT_EQ(s.groundTag, "street");
        EXPECT_GT(s.combinedSlip, 0.0f);
        if (s.wheelIndex >= 2) {
            EXPECT_TRUE(s.braking);
        }
    }
    // Half a second at one update per 50 ms is ten per wheel, or 20 for the rear pair. The range
    // allows for a late start of the skid and a few extra updates.
    EXPECT_GE(rear, 8);
    EXPECT_LE(rear, 22);
    EXPECT_GT(track.car.tires->SmokeAmount(2) + track.car.tires->SmokeAmount(3), 0.0f);
    EXPECT_GT(track.car.audio->SkidTarget().volume, 0.0f);
}

TEST(CarAudio, EnginePitchRisesWithRpmAndSlotsFollowTheTargets) {
    Track track;
    CarSoundState engine;
    CarSoundState skid;
    CarSoundState stinger;
    // The audio component writes into sound states owned by this test, which can then read pitch,
    // volume and playing without an audio device.
    track.car.audio->EngineSound = &engine;
    track.car.audio->SkidSound = &skid;
    track.car.audio->StingerSiren = &stinger;
    track.world.Step(2);
    float idlePitch = engine.pitch;
    EXPECT_TRUE(engine.playing);
    EXPECT_NEAR(idlePitch, track.car.audio->minEnginePitch, 0.05f);
    EXPECT_NEAR(engine.volume, track.car.audio->idleEngineVolume, 1e-4f);
    EXPECT_FALSE(skid.playing);
    track.car.controller->SetThrottle(1.0f);
    track.world.StepSeconds(2.0f);
    EXPECT_GT(engine.pitch, idlePitch + 0.3f);
    EXPECT_NEAR(engine.volume, track.car.audio->fullEngineVolume, 1e-4f);
    EXPECT_FALSE(stinger.playing);  // the game plays sirens, the kit never does
    // Switching the object off has to stop the sound at once; no step runs before the check.
    track.car.object->SetActive(false);
    EXPECT_FALSE(engine.playing);
}

/// The largest slip ratio of the rear (driven) wheels against the road this step.
float RearSlip(const TestCar& car) {
    // The floor of 2 m/s keeps the ratio from blowing up near standstill. A wheel surface at 12
    // m/s on a car doing 10 gives 2 / 10 = 0.2, and a locked wheel above the floor gives 1.
    const float road = std::max(std::fabs(car.controller->ForwardSpeed()), 2.0f);
    float worst = 0.0f;
    for (const CarWheel& wheel : car.controller->Wheels()) {
        // Wheels are picked by their drives flag and not by index.
        if (!wheel.drives) continue;
        const float surface = wheel.collider->AngularSpeed() * wheel.collider->Radius();
        worst = std::max(worst, std::fabs(surface - car.controller->ForwardSpeed()) / road);
    }
    return worst;
}

// A strong engine spins the driven wheels off the line and a hard stop locks them; traction
// control and anti-lock keep both near their slip limits, and the car gets going and stops
// sooner for it.
TEST(CarKit, TractionControlAndAntiLockKeepTheWheelsNearTheirSlipLimit) {
    struct Row {
        float limit;  // 0: both off
        float maxLaunchSlip, maxBrakeSlip;
    };
    // The order matters: the run without limits comes first and stores the launch speed and
    // stopping distance that the second is compared with. The brake limit of 0.75 lies below 1,
    // the slip of a fully locked wheel.
    const Row rows[] = {
        {0.0f, 100.0f, 100.0f},  // without: the reference run
        {0.3f, 1.0f, 0.75f},     // with: above walking pace the slip stays near the limit
    };
    float offLaunch = 0.0f;
    float offStop = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        Track track;
        CarController& controller = *track.car.controller;
        // Changes the curve in place through the reference, tripling the torque so that the driven
        // wheels can break loose.
        for (float& torque : controller.engine.torqueCurve)
            torque *= 3.0f;
        controller.tractionSlip = row.limit;
        controller.antiLockSlip = row.limit;
        controller.SetThrottle(1.0f);
        float launchSlip = 0.0f;
        // 300 steps are 3 s. Slip is recorded only above 5 m/s, since at lower speeds a small
        // difference already makes a large ratio.
        for (int i = 0; i < 300; ++i) {
            track.world.Step(1);
            if (controller.ForwardSpeed() > 5.0f) launchSlip = std::max(launchSlip, RearSlip(track.car));
        }
        const float launched = controller.ForwardSpeed();
        controller.SetThrottle(0.0f);
        controller.SetBrake(1.0f);
        const float start = track.car.Position().z;
        float brakeSlip = 0.0f;
        // Measures until the car is down to 3 m/s, with a cap of 8 s so that the loop ends even if
        // it does not slow down.
        for (int i = 0; i < 800 && controller.ForwardSpeed() > 3.0f; ++i) {
            track.world.Step(1);
            if (controller.ForwardSpeed() > 5.0f) brakeSlip = std::max(brakeSlip, RearSlip(track.car));
        }
        const float stop = track.car.Position().z - start;
        std::printf(
            "[figures] slip limit %.2f: launch slip %.2f, brake slip %.2f, %.1f m/s after 3 s, "
            "stop in %.1f m\n",
            row.limit, launchSlip, brakeSlip, launched, stop);
        EXPECT_LT(launchSlip, row.maxLaunchSlip);
        EXPECT_LT(brakeSlip, row.maxBrakeSlip);
        if (row.limit == 0.0f) {
            offLaunch = launched;
            offStop = stop;
        } else {
            EXPECT_GT(launched, offLaunch) << "quicker off the line";
            // The runs brake from different speeds, so the distance is divided by the speed
            // squared, with which it grows. For equal braking, 20 m from 20 m/s and 31.25 m from
            // 25 m/s both give 0.05.
            EXPECT_LT(stop / (launched * launched), offStop / (offLaunch * offLaunch)) << "harder stop";
        }
    }
}

}  // namespace
}  // namespace tr::test
