#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fixtures/TestWorld.h"
#include "platform/render/Primitives.h"
#include "platform/vehicle/VehicleLook.h"

namespace tr::test {
namespace {

constexpr float kDegrees = 57.29578f;

/// A vehicle root with one steering wheel built turned by `restYaw` degrees, one rolling wheel and
/// a steering pivot, and a renderer whose slots 0 and 1 are a head and a tail lamp.
struct LookedVehicle {
    explicit LookedVehicle(TestWorld& world, float restYaw = 0.0f) {
        SceneObject& root = world.Create("Vehicle");
        look = &root.AddComponent<VehicleLook>();
        front = &world.Create("Front");
        back = &world.Create("Back");
        pivot = &world.Create("Pivot");
        for (SceneObject* part : {front, back, pivot})
            part->GetTransform().SetParent(&root.GetTransform());
        front->GetTransform().SetLocalEulerAngles({0.0f, restYaw, 0.0f});
        renderer = &root.AddComponent<MeshRenderer>(Primitives::Box(Vector3::One()), nullptr);
        renderer->SetMaterial(0, Material::Create("Lamp", {1.0f, 0.96f, 0.8f, 1.0f}, false));
        renderer->SetMaterial(1, Material::Create("TailLamp", {0.85f, 0.08f, 0.06f, 1.0f}, false));
        EXPECT_EQ(look->AddWheel(*front, true), 0);
        EXPECT_EQ(look->AddWheel(*back, false), 1);
        look->AddSteerPivot(*pivot);
        look->AddLamp(*renderer, 0, VehicleLook::LampKind::Head);
        look->AddLamp(*renderer, 1, VehicleLook::LampKind::Tail);
    }
    VehicleLook* look;
    SceneObject *front, *back, *pivot;
    MeshRenderer* renderer;
};

/// Heading of a part's forward axis in its parent's space, degrees (positive: to the right).
float Heading(const SceneObject& part) {
    const Vector3 forward = part.GetTransform().LocalRotation() * Vector3::Forward();
    return std::atan2(forward.x, forward.z) * kDegrees;
}

/// How far a part's forward axis leans down about its axle, degrees.
float Pitch(const SceneObject& part) {
    const Vector3 forward = part.GetTransform().LocalRotation() * Vector3::Forward();
    return std::asin(std::clamp(-forward.y, -1.0f, 1.0f)) * kDegrees;
}

TEST(VehicleLookWheels, SteeringTurnsSteeringPartsAndSpinRollsWheelsAboutTheirAxle) {
    struct Case {
        float restYaw, steer, spin;
        float frontHeading, frontPitch, backHeading, backPitch, pivotHeading;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},        // at rest nothing turns
        {0.0f, 20.0f, 0.0f, 20.0f, 0.0f, 0.0f, 0.0f, 20.0f},     // steering right turns front and pivot only
        {0.0f, -15.0f, 0.0f, -15.0f, 0.0f, 0.0f, 0.0f, -15.0f},  // and left the other way
        {0.0f, 0.0f, 30.0f, 0.0f, 30.0f, 0.0f, 30.0f, 0.0f},     // rolling tips forward down about X
        {0.0f, 25.0f, 40.0f, 25.0f, 40.0f, 0.0f, 40.0f, 25.0f},  // a steered wheel rolls about its own axle
        {0.0f, 0.0f, 750.0f, 0.0f, 30.0f, 0.0f, 30.0f, 0.0f},    // whole turns are dropped
        {10.0f, 20.0f, 0.0f, 30.0f, 0.0f, 0.0f, 0.0f, 20.0f},  // the rest rotation is kept under the steering
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rest " << c.restYaw << " steer " << c.steer << " spin " << c.spin);
        TestWorld world;
        LookedVehicle vehicle(world, c.restYaw);
        vehicle.look->SetSteerAngle(c.steer);
        vehicle.look->SetWheelSpin(0, c.spin);
        vehicle.look->SetWheelSpin(1, c.spin);
        EXPECT_NEAR(Heading(*vehicle.front), c.frontHeading, 0.1f);
        EXPECT_NEAR(Pitch(*vehicle.front), c.frontPitch, 0.1f);
        EXPECT_NEAR(Heading(*vehicle.back), c.backHeading, 0.1f);
        EXPECT_NEAR(Pitch(*vehicle.back), c.backPitch, 0.1f);
        EXPECT_NEAR(Heading(*vehicle.pivot), c.pivotHeading, 0.1f);
        EXPECT_NEAR(Pitch(*vehicle.pivot), 0.0f, 0.1f);
    }
}

TEST(VehicleLookWheels, BadIndicesAndAnglesChangeNothing) {
    TestWorld world;
    LookedVehicle vehicle(world);
    vehicle.look->SetWheelSpin(0, 30.0f);
    vehicle.look->SetSteerAngle(10.0f);
    vehicle.look->SetWheelSpin(2, 50.0f);
    vehicle.look->SetWheelSpin(-1, 50.0f);
    vehicle.look->SetWheelSpin(0, std::nanf(""));
    vehicle.look->SetSteerAngle(INFINITY);
    EXPECT_FLOAT_EQ(vehicle.look->WheelSpin(0), 30.0f);
    EXPECT_FLOAT_EQ(vehicle.look->WheelSpin(2), 0.0f);
    EXPECT_FLOAT_EQ(vehicle.look->SteerAngle(), 10.0f);
    EXPECT_NEAR(Heading(*vehicle.front), 10.0f, 0.1f);
}

TEST(VehicleLookLamps, HeadAndBrakeLightsRepaintTheirSlots) {
    struct Case {
        bool head, brake;
        bool headShines;
        float tailRed;  // the tail lamp's red, of its built 0.85
        bool tailShines;
    };
    const Case cases[] = {
        {true, false, true, 0.85f * 0.55f, true},     // as built: head lamps shine, tail lamps glow
        {true, true, true, 0.85f, true},              // braking: the tail lamps at full strength
        {false, true, false, 0.85f, true},            // braking in daylight still shows
        {false, false, false, 0.85f * 0.45f, false},  // all off: plain lit glass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "head " << c.head << " brake " << c.brake);
        TestWorld world;
        LookedVehicle vehicle(world);
        vehicle.look->SetHeadLights(c.head);
        vehicle.look->SetBrakeLights(c.brake);
        const auto head = vehicle.renderer->GetMaterial(0);
        const auto tail = vehicle.renderer->GetMaterial(1);
        ASSERT_TRUE(head && tail);
        EXPECT_EQ(!head->lit, c.headShines);
        EXPECT_EQ(!tail->lit, c.tailShines);
        EXPECT_NEAR(tail->color.r, c.tailRed, 1e-4f);
        EXPECT_EQ(head->name, "Lamp");
        EXPECT_EQ(vehicle.look->HeadLightsOn(), c.head);
        EXPECT_EQ(vehicle.look->BrakeLightsOn(), c.brake);
    }
}

}  // namespace
}  // namespace tr::test
