#include <gtest/gtest.h>

#include <cmath>

#include "camera/LookAtTarget.h"
#include "fixtures/TestWorld.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

using test::TestWorld;

class LookAtTargetTest : public ::testing::Test {
protected:
    LookAtTargetTest() {
        sign = &world.Create("Sign");
        look = &sign->AddComponent<LookAtTarget>();
        bike = &world.Create("Bike");
        bike->SetTag("Player");
    }
    void PlaceBike(Vector3 position) { bike->GetTransform().SetPosition(position); }

    TestWorld world;
    SceneObject* sign = nullptr;
    LookAtTarget* look = nullptr;
    SceneObject* bike = nullptr;
};

TEST_F(LookAtTargetTest, FacesThePlayerInsideTheTriggerWithoutEverTilting) {
    look->PlayerEntered(*bike);
    struct Case {
        Vector3 bike;
        float heading;
    };
    // Heights far above and below the sign: on a slope, on a bridge, in a dip.
    const Case cases[] = {
        {{0, 0, 10}, 0}, {{10, 25, 0}, 90}, {{0, -40, -10}, 180}, {{-10, 5, 0}, 270}, {{10, 200, 10}, 45}};
    for (const Case& c : cases) {
        PlaceBike(c.bike);
        world.Step();
        Vector3 euler = sign->GetTransform().EulerAngles();
        EXPECT_NEAR(euler.x, 0.0f, 1e-3f) << "no tilt for a bike at y " << c.bike.y;
        EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
        EXPECT_NEAR(std::remainder(euler.y - c.heading, 360.0f), 0.0f, 1e-2f);
        EXPECT_NEAR(sign->GetTransform().Up().y, 1.0f, 1e-5f);
    }
}

TEST_F(LookAtTargetTest, OnlyThePlayerIsFollowedAndLeavingStopsIt) {
    SceneObject& car = world.Create("Traffic car");
    look->PlayerEntered(car);
    EXPECT_FALSE(look->player);
    PlaceBike({10, 0, 0});
    look->PlayerEntered(*bike);
    world.Step();
    EXPECT_NEAR(sign->GetTransform().EulerAngles().y, 90.0f, 1e-2f);

    look->PlayerLeft(car);  // something else leaving changes nothing
    EXPECT_TRUE(look->player);
    look->PlayerLeft(*bike);
    EXPECT_FALSE(look->player);
    PlaceBike({0, 0, -10});
    world.Step();
    EXPECT_NEAR(sign->GetTransform().EulerAngles().y, 90.0f, 1e-2f) << "keeps its last heading";
}

TEST_F(LookAtTargetTest, PlayerStraightOverheadOrDestroyedLeavesTheHeading) {
    PlaceBike({10, 0, 0});
    look->PlayerEntered(*bike);
    world.Step();
    PlaceBike({0, 30, 0});
    world.Step();
    Vector3 euler = sign->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.y, 90.0f, 1e-2f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    Destroy(bike);
    world.Step(2);
    EXPECT_FALSE(look->player);
}

}  // namespace
}  // namespace tr
