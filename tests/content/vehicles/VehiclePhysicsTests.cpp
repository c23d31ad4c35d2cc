/*
 * Drops catalogue vehicles onto flat ground in a simulated world and checks that they settle,
 * drive straight or stay put. Each test builds its catalogue from a sound bank and loops over it,
 * giving every vehicle a fresh TestWorld so that no contact or speed carries over to the next.
 * Cars are driven through their CarController, bikes by torque set directly on a wheel collider.
 * Player vehicles must settle before the start pose is read, or the drop would count as part of
 * the drive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/vehicles/VehicleTestKit.h"
#include "platform/core/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarController.h"

namespace tr::test {
namespace {

TEST(PlayerVehiclePhysics, EveryCarSettlesOnItsWheelsAndDrivesStraightOnUnderThrottle) {
    auto bank = std::make_shared<SoundBank>(8000);
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        if (!entry.isCar) continue;
        // Adds the vehicle's key to failure messages, since one test body covers the whole
        // catalogue.
        SCOPED_TRACE(entry.key);
        TestWorld world(PhysicsWorldOptions());
        MakeFlatGround(world, 2000.0f);
        // The ground reaches from -1000 to 1000, so a start at z = -600 leaves 1600 m ahead. The
        // identity rotation makes z the driving direction and x the sideways drift.
        SceneObject& car = Instantiate(entry.recipe, {0.0f, 1.2f, -600.0f}, Quaternion::Identity());
        auto& controller = *car.GetComponent<CarController>();
        auto& body = *car.GetComponent<Rigidbody>();
        world.StepSeconds(1.5f);
        // At rest on all four wheels, body clear of the ground.
        for (const CarWheel& wheel : controller.Wheels())
            EXPECT_TRUE(wheel.collider->IsGrounded());
        EXPECT_LT(body.Velocity().Magnitude(), 0.2f);
        // The y part of the up vector is the cosine of the tilt: 0.999 allows about 2.6 degrees at
        // rest, and the 0.98 used under throttle about 11.5.
        EXPECT_GT(car.GetTransform().Up().y, 0.999f);

        Vector3 start = car.GetTransform().Position();
        controller.SetThrottle(1.0f);
        world.StepSeconds(6.0f);
        Vector3 end = car.GetTransform().Position();
        EXPECT_GT(controller.ForwardSpeed(), 12.0f);
        EXPECT_GT(end.z - start.z, 30.0f);
        EXPECT_LT(std::fabs(end.x - start.x), 1.0f) << "drifted sideways";
        EXPECT_GT(car.GetTransform().Up().y, 0.98f);
        for (const CarWheel& wheel : controller.Wheels())
            EXPECT_TRUE(wheel.collider->IsGrounded());
    }
}

TEST(PlayerVehiclePhysics, EveryBikeRollsStraightAndUprightOnItsRollLock) {
    auto bank = std::make_shared<SoundBank>(8000);
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        if (entry.isCar) continue;
        SCOPED_TRACE(entry.key);
        TestWorld world(PhysicsWorldOptions());
        MakeFlatGround(world, 2000.0f);
        SceneObject& bike = Instantiate(entry.recipe, {0.0f, 1.0f, -600.0f}, Quaternion::Identity());
        auto& body = *bike.GetComponent<Rigidbody>();
        std::vector<WheelCollider*> wheels = bike.GetComponentsInChildren<WheelCollider>();
        // This has to be an ASSERT because wheels[1] is indexed below. A failure ends the whole
        // test, so the bikes after this one are not run.
        ASSERT_EQ(wheels.size(), 2u);
        world.StepSeconds(1.5f);
        for (WheelCollider* wheel : wheels)
            EXPECT_TRUE(wheel->IsGrounded());
        // Standing on two wheels in a line: only the frozen roll keeps it up.
        EXPECT_GT(bike.GetTransform().Up().y, 0.999f);

        Transform& t = bike.GetTransform();
        float x0 = t.Position().x;
        float z0 = t.Position().z;
        // The wheel is picked by its place in the list, so the bike's children must yield the
        // front wheel first.
        wheels[1]->SetMotorTorque(1500.0f);  // rear wheel drives
        // The nudges come at steps 50, 150, 250, 350 and 450. Checking after every single step
        // catches a lean that would have righted itself by the end.
        for (int i = 0; i < 500; ++i) {
            // A nudge to the side now and then, as a bump would give: the lock must hold it.
            if (i % 100 == 50) body.AddRelativeTorque({0.0f, 0.0f, 0.5f}, ForceMode::VelocityChange);
            world.Step(1);
            ASSERT_GT(t.Up().y, 0.99f) << "fell over after " << i << " steps";
            ASSERT_LT(std::fabs(t.Position().x - x0), 0.3f) << "wandered after " << i << " steps";
        }
        // With the motor off the bike coasts, so the speed checked below is what rolling has left,
        // not drive.
        wheels[1]->SetMotorTorque(0.0f);
        world.StepSeconds(2.0f);
        EXPECT_GT(t.Up().y, 0.99f);
        EXPECT_GT(body.Velocity().z, 3.0f) << "still rolling";
        EXPECT_GT(t.Position().z - z0, 10.0f);
        EXPECT_LT(std::fabs(t.Position().x - x0), 0.3f);
        // DeltaAngle takes the short way round: a yaw of 359.5 counts as half a degree, not as
        // nearly a full turn.
        EXPECT_LT(std::fabs(Mathf::DeltaAngle(0.0f, t.EulerAngles().y)), 2.0f) << "turned off its line";
        for (WheelCollider* wheel : wheels)
            EXPECT_TRUE(wheel->IsGrounded());
    }
}

TEST(TrafficVehiclePhysics, KinematicTrafficStaysWhereItIsPutAndStopsAFallingBox) {
    auto bank = std::make_shared<SoundBank>(8000);
    for (const Recipe& recipe : TrafficVehicleCatalog::Build(bank)) {
        SCOPED_TRACE(recipe.name);
        TestWorld world(PhysicsWorldOptions());
        MakeFlatGround(world, 200.0f);
        SceneObject& vehicle = Instantiate(recipe, {5.0f, 0.0f, 3.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
        // A crate dropped onto the roof lands on it: the collider is there and solid.
        SceneObject& crate = world.Create("Crate");
        crate.GetTransform().SetPosition({5.0f, 6.0f, 3.0f});
        crate.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        crate.AddComponent<Rigidbody>().SetMass(20.0f);
        world.StepSeconds(3.0f);
        Vector3 p = vehicle.GetTransform().Position();
        // The tight tolerance shows that neither gravity nor the landing crate moved the vehicle.
        EXPECT_NEAR(p.x, 5.0f, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, 3.0f, 1e-4f);
        // On bare ground the half-metre crate would rest with its centre at 0.25, so a height
        // above 1 means something held it up.
        EXPECT_GT(crate.GetTransform().Position().y, 1.0f) << "fell through the vehicle";
    }
}

}  // namespace
}  // namespace tr::test
