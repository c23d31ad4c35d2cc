/*
 * Checks the wheel model from the friction curve alone up to whole vehicles driven for many steps.
 * The rig tests build a fresh world, place a body on wheels, let it settle where ground contact
 * matters, and only then change torque, brake or velocity. Expected values are worked out by hand
 * from masses, lever arms, spring travel and wheel inertia, so a failure points at the formula
 * concerned. The later tests set limits on drift, bounce and lean instead of exact values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsTestUtil.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace tr::test {
namespace {

TEST(WheelModel, FrictionCurveValuesAndOddSymmetry) {
    const WheelFrictionCurve curve = WheelFrictionCurve::DefaultForward();  // 0.4 / 1, 0.8 / 0.5
    struct Case {
        float slip;
        float value;
    };
    // With a = slip / 0.4, the rising part is -a³ + a² + a: 0 at no slip and 1, with zero slope,
    // at the extremum. The falling part blends with 3t² - 2t³, where t runs from 0 at slip 0.4 to
    // 1 at slip 0.8, so t = 0.5 gives the 3/4 - 1/4 below.
    const Case cases[] = {
        {0.0f, 0.0f},    // no slip, no force
        {0.2f, 0.625f},  // eS/2: a = 0.5 → −0.125 + 0.25 + 0.5
        {0.4f, 1.0f},    // the extremum
        {0.6f, 0.75f},   // midway: eV + (aV − eV)·(3/4 − 1/4)
        {0.8f, 0.5f},    // the asymptote
        {2.4f, 0.5f},    // 3·aS: flat
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.slip), c.value, 1e-5f) << c.slip;
        // Reversed slip must give the same force the other way, or a wheel would grip differently
        // forwards and backwards.
        EXPECT_NEAR(curve.Evaluate(-c.slip), -c.value, 1e-5f) << c.slip;
    }
    WheelFrictionCurve stiff = curve;
    // Stiffness scales the whole curve, the peak included: 0.75 becomes 1.875 at slip 0.6, and the
    // peak goes from 1 to 2.5.
    stiff.stiffness = 2.5f;
    EXPECT_NEAR(stiff.Evaluate(0.6f), 2.5f * 0.75f, 1e-5f);
    EXPECT_NEAR(stiff.Peak(), 2.5f, 1e-6f);
    // The straight model climbs in proportion to the extremum, 0.2 / 0.4 = 0.5, and then stays at
    // the peak instead of dropping to the asymptote.
    EXPECT_NEAR(curve.Evaluate(0.2f, true), 0.5f, 1e-6f);  // the straight comparison model
    EXPECT_NEAR(curve.Evaluate(2.0f, true), 1.0f, 1e-6f);
    // A NaN slip has to end here as zero, since a NaN force would spread into the body's velocity
    // and position.
    EXPECT_EQ(curve.Evaluate(NAN), 0.0f);
    // The curve rises monotonically up to the extremum.
    float last = 0.0f;
    for (float s = 0.01f; s <= 0.4f; s += 0.01f) {
        EXPECT_GE(curve.Evaluate(s), last);
        last = curve.Evaluate(s);
    }
}

TEST(WheelModel, SprungMassesSumToTheBodyMassAndBalanceOnTheCentreOfMass) {
    struct Case {
        const char* name;
        std::vector<Vector3> mounts;
        Vector3 centerOfMass;
        std::vector<float> expected;  // kg, per wheel; empty: only the sum is checked
    };
    const float m = 1200.0f;
    // Four wheels could share the load in many ways that still balance, so those rows list each
    // wheel. In the nose heavy row the front axle is 0.65 m and the rear 1.95 m from the centre of
    // mass, so the front takes 1.95 / 2.6 of 1200 kg, 450 kg a wheel. Three wheels allow just one
    // split, here 480 kg in front and 360 kg at each rear wheel, so sum and balance are enough.
    const Case cases[] = {
        {"square", FourMounts(), {}, {300, 300, 300, 300}},
        // Centre of mass 0.65 m ahead of the middle of a 2.6 m base: front carries 3/4.
        {"nose heavy", FourMounts(), {0.0f, 0.0f, 0.65f}, {450, 450, 150, 150}},
        // Two in line: m_front = M·d_rear / (d_front + d_rear).
        {"bike", {{0.0f, -0.3f, 0.9f}, {0.0f, -0.3f, -0.6f}}, {}, {m * 0.6f / 1.5f, m * 0.9f / 1.5f}},
        {"three",
         {{0.0f, -0.3f, 1.0f}, {-0.7f, -0.3f, -1.0f}, {0.7f, -0.3f, -1.0f}},
         {0.0f, 0.0f, -0.2f},
         {}},
    };
    for (const Case& c : cases) {
        TestWorld world(PhysicsOptions());
        // At 50 m up with no ground, the shares can only come from the layout of the mounts, not
        // from contact.
        WheelRig rig = MakeWheelRig(world, {0, 50, 0}, m, {1.6f, 0.5f, 3.0f}, c.mounts);
        rig.body->SetCenterOfMass(c.centerOfMass);
        world.Step(1);
        float sum = 0.0f;
        Vector3 moment;
        for (std::size_t i = 0; i < rig.wheels.size(); ++i) {
            float sprung = rig.wheels[i]->SprungMass();
            sum += sprung;
            // Lever arm times load, summed over the wheels, must vanish at the centre of mass.
            // Only x and z are checked below, because the weight acts along y and mount height
            // does not matter.
            moment += (c.mounts[i] - c.centerOfMass) * sprung;
            if (!c.expected.empty()) {
                EXPECT_NEAR(sprung, c.expected[i], 0.5f) << c.name << " wheel " << i;
            }
        }
        EXPECT_NEAR(sum, m, 0.01f) << c.name;
        EXPECT_NEAR(moment.x, 0.0f, 0.5f) << c.name;
        EXPECT_NEAR(moment.z, 0.0f, 0.5f) << c.name;
    }
}

TEST(WheelModel, BodyRestsAtTheTargetPositionForSpringKAndTwoK) {
    // At both physics steps the game uses.
    for (float fixed : {0.01f, 0.0175f})
        for (float k : {20000.0f, 40000.0f}) {
            TestWorld world(PhysicsOptions(fixed));
            MakeGround(world);
            // With the suspension fully extended the wheel bottoms start at 1.0 - 0.3 - 0.3 - 0.35
            // = 0.05 m, so the body really drops and has to settle.
            WheelRig rig = MakeWheelRig(world, {0.0f, 1.0f, 0.0f}, 1000.0f, {1.6f, 0.4f, 3.0f}, FourMounts());
            for (WheelCollider* wheel : rig.wheels) {
                SuspensionSpring spring;
                spring.spring = k;
                spring.damper = 3000.0f;
                // Half of the 0.3 m travel, hence the 0.15 m expected for both stiffnesses. A bare
                // spring would sink by weight over stiffness, half as far at 2k; here the weight
                // must be carried at the target itself.
                spring.targetPosition = 0.5f;
                wheel->SetSuspensionSpring(spring);
            }
            world.StepSeconds(5.0f);
            for (WheelCollider* wheel : rig.wheels) {
                EXPECT_TRUE(wheel->IsGrounded());
                EXPECT_NEAR(wheel->Compression(), 0.15f, 0.002f) << k;
            }
            // Rules out a body that merely passes through the right height while still bouncing.
            EXPECT_LT(rig.body->Velocity().Magnitude(), 0.01f) << k;
            // Mount 0.3 m below the centre, wheel centre 0.15 m below the mount, radius 0.35.
            EXPECT_NEAR(rig.object->GetTransform().Position().y, 0.3f + 0.15f + 0.35f, 0.005f) << k;
        }
}

TEST(WheelModel, FreeSpinFollowsTorqueOverInertiaAndTheBrakeNeverReverses) {
    TestWorld world(PhysicsOptions());
    WheelRig rig =
        MakeWheelRig(world, {0.0f, 100.0f, 0.0f}, 100.0f, Vector3::One(), {{0.0f, -1.0f, 0.0f}}, 0.4f);
    rig.body->SetKinematic(true);  // hangs in the air
    WheelCollider& wheel = *rig.wheels[0];
    wheel.SetMass(25.0f);
    // Without damping the spin is simply torque times time over inertia.
    wheel.SetWheelDampingRate(0.0f);
    // A solid disc: 0.5 · 25 · 0.16 = 2, so 40 N·m for one second gives 20 rad/s, about 191 rpm.
    const float inertia = 0.5f * 25.0f * 0.4f * 0.4f;
    wheel.SetMotorTorque(40.0f);
    world.StepSeconds(1.0f);
    EXPECT_FALSE(wheel.IsGrounded());
    EXPECT_NEAR(wheel.AngularSpeed(), 40.0f * 1.0f / inertia, 0.05f);
    EXPECT_NEAR(wheel.Rpm(), wheel.AngularSpeed() * 60.0f / (2.0f * Mathf::kPi), 1e-3f);
    wheel.SetMotorTorque(0.0f);
    // The brake takes 30 / 2 · 0.01 = 0.15 rad/s off per step, so 20 rad/s is gone after 134
    // steps. The last step has less than 0.15 left and must stop at zero rather than overshoot,
    // which is why the final check is exact.
    wheel.SetBrakeTorque(30.0f);
    float last = wheel.AngularSpeed();
    for (int i = 0; i < 200; ++i) {
        world.Step(1);
        EXPECT_GE(wheel.AngularSpeed(), 0.0f);
        EXPECT_LE(wheel.AngularSpeed(), last);
        last = wheel.AngularSpeed();
    }
    EXPECT_EQ(wheel.AngularSpeed(), 0.0f);
    // Backwards spin is braked to zero from the other side, never through it.
    wheel.SetBrakeTorque(0.0f);
    wheel.SetMotorTorque(-40.0f);
    world.Step(50);
    wheel.SetMotorTorque(0.0f);
    wheel.SetBrakeTorque(30.0f);
    for (int i = 0; i < 200; ++i) {
        world.Step(1);
        EXPECT_LE(wheel.AngularSpeed(), 0.0f);
    }
    EXPECT_EQ(wheel.AngularSpeed(), 0.0f);
}

TEST(WheelModel, SlipSignsAndNoNanAtStandstill) {
    struct Case {
        const char* name;
        Vector3 velocity;
        float motor;
        float brake;
        int forwardSign;  // -1, 0 or +1
        int sideSign;
    };
    // The sign rules the rows fix: forward slip is negative when the wheel outruns the road and
    // positive when it lags behind, and sideways slip follows the direction the body slides.
    const Case cases[] = {
        {"standstill", {0, 0, 0}, 0.0f, 0.0f, 0, 0},
        {"driving off", {0, 0, 0}, 2000.0f, 0.0f, -1, 0},
        {"braking", {0, 0, 10.0f}, 0.0f, 5000.0f, +1, 0},
        {"sliding right", {5.0f, 0, 0}, 0.0f, 0.0f, 0, +1},
        {"sliding left", {-5.0f, 0, 0}, 0.0f, 0.0f, 0, -1},
    };
    for (const Case& c : cases) {
        TestWorld world(PhysicsOptions());
        MakeGround(world);
        WheelRig rig = MakeWheelRig(world, {0.0f, 0.8f, 0.0f}, 1000.0f, {1.6f, 0.4f, 3.0f}, FourMounts());
        world.StepSeconds(1.0f);
        for (WheelCollider* wheel : rig.wheels) {
            wheel->SetMotorTorque(0.0f);
        }
        rig.body->SetVelocity(c.velocity);
        // The speed is held for 30 steps so the wheels spin up to match it. Braking a wheel that
        // had not yet caught up would show lagging slip even if the brake did nothing.
        if (c.velocity.z != 0.0f) {
            for (int i = 0; i < 30; ++i) {
                rig.body->SetVelocity(c.velocity);
                world.Step(1);
            }
        }
        for (WheelCollider* wheel : rig.wheels) {
            wheel->SetMotorTorque(c.motor);
            wheel->SetBrakeTorque(c.brake);
        }
        world.Step(2);
        for (WheelCollider* wheel : rig.wheels) {
            WheelHit hit;
            ASSERT_TRUE(wheel->GetGroundHit(hit)) << c.name;
            ASSERT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip)) << c.name;
            // Slip within 0.02 of zero counts as none, so small leftovers of settling do not
            // decide the sign.
            auto sign = [](float v) { return v > 0.02f ? 1 : (v < -0.02f ? -1 : 0); };
            EXPECT_EQ(sign(hit.forwardSlip), c.forwardSign) << c.name << " " << hit.forwardSlip;
            EXPECT_EQ(sign(hit.sidewaysSlip), c.sideSign) << c.name << " " << hit.sidewaysSlip;
            EXPECT_GT(hit.force, 0.0f);
            EXPECT_EQ(hit.collider->GetObject().Name(), "Ground");
        }
    }
}

TEST(WheelModel, DisabledWheelAppliesNothingAndReportsNoGround) {
    TestWorld world(PhysicsOptions());
    MakeGround(world);
    WheelRig rig = MakeWheelRig(world, {0.0f, 0.8f, 0.0f}, 1000.0f, {1.6f, 0.4f, 3.0f}, FourMounts());
    // The wheels carry the body first, so the test covers switching off wheels that are in use.
    world.StepSeconds(1.0f);
    for (WheelCollider* wheel : rig.wheels)
        wheel->SetEnabled(false);
    // Time for the body to sink until its 0.4 m high box touches, with the centre at 0.2.
    world.StepSeconds(1.0f);
    WheelHit hit;
    for (WheelCollider* wheel : rig.wheels) {
        EXPECT_FALSE(wheel->IsGrounded());
        EXPECT_FALSE(wheel->GetGroundHit(hit));
    }
    // The chassis box fell onto the ground.
    EXPECT_NEAR(rig.object->GetTransform().Position().y, 0.2f, 0.03f);
}

TEST(WheelModel, StableFromStandstillToOneHundredMetresPerSecond) {
    TestWorld world(PhysicsOptions());
    MakeFlatMesh(world, 6000.0f);
    // Starting at z = -2500 leaves 5500 m before the mesh ends at +3000.
    WheelRig rig = MakeWheelRig(world, {0.0f, 0.8f, -2500.0f}, 1000.0f, {1.6f, 0.4f, 3.0f}, FourMounts());
    rig.body->SetCenterOfMass({0.0f, -0.2f, 0.0f});
    world.StepSeconds(1.0f);
    float top = 0.0f;
    // Ends as soon as 100 m/s is reached; 6000 steps allow 60 seconds for it, and running out
    // fails the last check.
    for (int i = 0; i < 6000 && top < 100.0f; ++i) {
        for (WheelCollider* wheel : rig.wheels)
            wheel->SetMotorTorque(1500.0f);
        world.Step(1);
        Vector3 v = rig.body->Velocity();
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        top = std::max(top, v.z);
        for (WheelCollider* wheel : rig.wheels)
            ASSERT_TRUE(wheel->IsGrounded()) << "left the ground at " << v.z << " m/s";
        ASSERT_LT(std::fabs(v.x), 0.5f);
        ASSERT_LT(std::fabs(v.y), 0.5f);
    }
    EXPECT_GE(top, 100.0f);
}

TEST(TwoWheelRig, RollLockedRigRollsStraightAndLeansWhenTheLeanIsWritten) {
    TestWorld world(PhysicsOptions());
    MakeFlatMesh(world, 1000.0f);
    WheelRig rig = MakeWheelRig(world, {0.0f, 0.8f, -300.0f}, 250.0f, {0.3f, 0.4f, 1.6f},
                                {{0.0f, -0.3f, 0.7f}, {0.0f, -0.3f, -0.7f}}, 0.3f, 0.2f);
    // Two wheels in line cannot hold the body upright, so roll is locked.
    rig.body->SetConstraints(kFreezeRotationZ);
    rig.body->SetCenterOfMass({0.0f, -0.2f, 0.0f});
    for (WheelCollider* wheel : rig.wheels) {
        SuspensionSpring spring;
        spring.spring = 20000.0f;
        spring.damper = 2000.0f;
        wheel->SetSuspensionSpring(spring);
    }
    world.StepSeconds(1.0f);
    rig.body->SetVelocity({0.0f, 0.0f, 20.0f});
    for (WheelCollider* wheel : rig.wheels)
        wheel->SetMotorTorque(0.0f);
    float x0 = rig.object->GetTransform().Position().x;
    // Ten seconds at no more than about 20 m/s cover some 200 m from z = -300, well inside the 500
    // m half size of the mesh.
    for (int i = 0; i < 1000; ++i) {
        world.Step(1);
        Vector3 p = rig.object->GetTransform().Position();
        ASSERT_LT(std::fabs(p.x - x0), 0.5f) << "wandered after " << i << " steps";
        // Up.y above 0.99 allows a tilt of roughly 8 degrees.
        ASSERT_GT(rig.object->GetTransform().Up().y, 0.99f) << "fell after " << i << " steps";
    }
    EXPECT_GT(rig.body->Velocity().z, 15.0f);
    EXPECT_TRUE(rig.wheels[0]->IsGrounded());
    EXPECT_TRUE(rig.wheels[1]->IsGrounded());

    // The rider's lean, written to the transform, stays: roll is frozen, not sprung back.
    Transform& t = rig.object->GetTransform();
    Vector3 heading = t.EulerAngles();
    t.SetRotation(Quaternion::Euler(0.0f, heading.y, 20.0f));
    world.Step(100);
    // Euler angles may come back in the range 0 to 360; DeltaAngle folds them to a signed lean, so
    // 340 would read as -20.
    float roll = Mathf::DeltaAngle(0.0f, t.EulerAngles().z);
    EXPECT_NEAR(roll, 20.0f, 0.5f);
    EXPECT_GT(rig.body->Velocity().z, 10.0f);
}

}  // namespace
}  // namespace tr::test
