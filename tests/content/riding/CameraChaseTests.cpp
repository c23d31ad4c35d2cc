#include <gtest/gtest.h>

#include <cstdio>

#include "camera/CameraManager.h"
#include "content/riding/RidingTestKit.h"
#include "core/CameraRig.h"
#include "platform/core/Mathf.h"
#include "platform/core/Prefs.h"
#include "platform/render/Camera.h"

namespace tr::test {
namespace {

class CameraChaseTest : public ::testing::Test {
protected:
    CameraChaseTest() : world(RidingWorldOptions()) {
        MakeFlatRoad(world, 6000.0f);
        SceneObject& cameraObject = world.Create("Main Camera");
        camera = &cameraObject.AddComponent<Camera>();
        manager = &cameraObject.AddComponent<CameraManager>();
    }

    BikeControl& RidingBike(const Vector3& at) {
        BikeControl& bike = MakeBike("Bike_StreetHornet", at);
        manager->SetFollowTarget(
            &bike.GetObject().FindChild(PlayerVehicleCatalog::kCamera3rdPerson)->GetTransform());
        manager->FirstPersonTarget = bike.GetObject().FindChild(PlayerVehicleCatalog::kCamera1stPerson);
        manager->SetCameraMode(CameraMode::Ingame);
        manager->SetCameraAngle(0, false);
        return bike;
    }

    TestWorld world;
    Camera* camera = nullptr;
    CameraManager* manager = nullptr;
};

// Cycling the five angles: the first-person one halves the field of view towards 60 and moves the
// near plane in, the others restore them, and after the fifth the cycle wraps to the first, which
// is stored.
TEST_F(CameraChaseTest, CyclingTheAnglesAppliesEachAndWrapsToTheFirst) {
    RidingBike({0.0f, 0.8f, 0.0f});
    manager->SetCameraFOV(80.0f);
    const float expectedFov[] = {80.0f, 70.0f, 80.0f, 80.0f, 80.0f};
    const float expectedNear[] = {0.1f, 0.01f, 0.1f, 0.1f, 0.1f};
    for (int angle = 0; angle < 5; ++angle) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(manager->CameraAngle, angle);
        EXPECT_FLOAT_EQ(camera->fieldOfView, expectedFov[angle]);
        EXPECT_FLOAT_EQ(camera->nearClipPlane, expectedNear[angle]);
        world.Step(5);
        manager->NextCameraAngle();
    }
    EXPECT_EQ(manager->CameraAngle, 0);
    EXPECT_EQ(Prefs::GetInt("CameraAngle", -1), 0);
    EXPECT_TRUE(manager->HasCameraAngleBeenChangedThisSession);
}

// A vehicle standing still keeps the last heading: the velocity sample stays below 1.
TEST_F(CameraChaseTest, AStandingVehicleKeepsTheLastHeading) {
    BikeControl& bike = RidingBike({0.0f, 0.8f, 0.0f});
    world.StepSeconds(1.0f);
    manager->LastTargetAngle = 40.0f;
    manager->LastVelocity = Vector3::Zero();
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(manager->LastTargetAngle, 40.0f);
    (void)bike;
}

// A skidding car's forward direction steers the heading, five times faster than the measured one.
TEST_F(CameraChaseTest, AnOverrideHeadingConvergesFiveTimesFaster) {
    RidingBike({0.0f, 0.8f, 0.0f});
    world.StepSeconds(0.5f);
    manager->LastVelocity = {0.0f, 0.0f, 10.0f};
    manager->EnableOverrideVelocity({1.0f, 0.0f, 0.0f});
    world.Step(1);
    const float u = 1.0f / 60.0f;
    // One step of lerp(LastVelocity, (1,0,0)/u, 25u).
    EXPECT_NEAR(manager->LastVelocity.x, (1.0f / u) * 25.0f * u, 0.5f);
    manager->DisableOverrideVelocity();
    EXPECT_FALSE(manager->UseVelocityOverride);
}

// Riding across the map edge: the bike keeps its speed and heading, and in the frame after the
// wrap the camera sits within a metre of where it sat relative to the bike before.
TEST_F(CameraChaseTest, RidingAcrossTheEdgeCarriesTheCameraWithoutAJump) {
    const float half = 4496.0f * 0.5f;
    BikeControl& bike = RidingBike({half - 160.0f, 0.8f, 0.0f});
    bike.GetTransform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    for (int angle : {0, 3, 4}) {
        SCOPED_TRACE(angle);
        manager->CameraAngle = angle;
        manager->SetCameraAngle(angle, false);
        bike.GetTransform().SetPositionAndRotation({half - 160.0f, 0.8f, 0.0f},
                                                   Quaternion::Euler(0.0f, 90.0f, 0.0f));
        SetControls(bike, 1.0f);
        world.StepSeconds(1.0f);
        Vector3 offsetBefore;
        float speedBefore = 0.0f;
        float headingBefore = 0.0f;
        bool wrapped = false;
        for (int i = 0; i < 60 * 30 && !wrapped; ++i) {
            offsetBefore = manager->GetCameraPosition() - bike.GetTransform().Position();
            speedBefore = bike.Speed;
            headingBefore = Mathf::Heading(bike.GetTransform().Forward());
            world.Step(1);
            wrapped = bike.GetTransform().Position().x < 0.0f;
        }
        ASSERT_TRUE(wrapped);
        const Vector3 offsetAfter = manager->GetCameraPosition() - bike.GetTransform().Position();
        std::printf("[figures] wrap, angle %d: camera offset moved %.3f m, speed %.1f -> %.1f mph\n", angle,
                    Vector3::Distance(offsetBefore, offsetAfter), speedBefore, bike.Speed);
        EXPECT_LT(Vector3::Distance(offsetBefore, offsetAfter), 1.0f);
        EXPECT_NEAR(bike.Speed, speedBefore, 2.0f);
        EXPECT_NEAR(Mathf::DeltaAngle(headingBefore, Mathf::Heading(bike.GetTransform().Forward())), 0.0f,
                    2.0f);
    }
}

// Descending a 20° slope with the camera behind lifts the look offset to 0.3 within 0.15 s.
TEST_F(CameraChaseTest, DescendingASlopeLiftsTheLookOffset) {
    SceneObject& target = world.Create("Target");
    target.GetTransform().SetPositionAndRotation({0.0f, 10.0f, 0.0f}, Quaternion::Euler(20.0f, 0.0f, 0.0f));
    manager->SetFollowTarget(&target.GetTransform());
    manager->SetCameraMode(CameraMode::Ingame);
    manager->SetCameraAngle(0, false);
    camera->GetTransform().SetPositionAndRotation({0.0f, 13.0f, -6.0f}, Quaternion::Identity());
    manager->LastPosition = target.GetTransform().Position();
    world.StepSeconds(0.15f);
    EXPECT_NEAR(manager->LookChangePercent, 0.3f, 1e-4f);
}

}  // namespace
}  // namespace tr::test
