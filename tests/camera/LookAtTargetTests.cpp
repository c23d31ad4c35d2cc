/*
 * Turns a sign towards the player's bike and checks its heading, first by calling the enter and
 * leave handlers directly, then by letting moving bodies cross a real trigger volume. In the
 * fixture's tests the bike is placed by hand, and the sign turns on the next world step, so each
 * heading is read after a step. The last test builds its own world, where physics alone decides
 * when following starts and ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/LookAtTarget.h"
#include "fixtures/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

using test::TestWorld;

class LookAtTargetTest : public ::testing::Test {
protected:
    // The sign stays at the origin, so a bike's position is also its offset from the sign. Neither
    // object has a collider, which leaves the direct handler calls as the way in.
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
    // The heading comes from x and z alone: {10, 200, 10} gives 45 whatever the height, and {-10,
    // 5, 0} gives -90, the same direction as 270.
    for (const Case& c : cases) {
        PlaceBike(c.bike);
        world.Step();
        Vector3 euler = sign->GetTransform().EulerAngles();
        EXPECT_NEAR(euler.x, 0.0f, 1e-3f) << "no tilt for a bike at y " << c.bike.y;
        EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
        // The remainder folds whole turns away, so 359.995 against 0 counts as -0.005.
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
    // Following this move would turn the sign to 180.
    PlaceBike({0, 0, -10});
    world.Step();
    EXPECT_NEAR(sign->GetTransform().EulerAngles().y, 90.0f, 1e-2f) << "keeps its last heading";
}

TEST_F(LookAtTargetTest, PlayerStraightOverheadOrDestroyedLeavesTheHeading) {
    PlaceBike({10, 0, 0});
    look->PlayerEntered(*bike);
    world.Step();
    // Straight overhead the flat offset is zero and gives no direction, so the earlier 90 has to
    // stand.
    PlaceBike({0, 30, 0});
    world.Step();
    Vector3 euler = sign->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.y, 90.0f, 1e-2f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    // No leave call follows: the sign's reference must go empty by itself. The fixture's pointer
    // is not used after this.
    Destroy(bike);
    world.Step(2);
    EXPECT_FALSE(look->player);
}

}  // namespace
}  // namespace tr

namespace tr {
namespace {

// The sign's trigger volume, crossed by the player's bike and by a traffic car.
TEST(LookAtTargetTrigger, FollowsThePlayerFromEnteringTheVolumeUntilLeavingIt) {
    TestWorld::Options options;
    options.frameDelta = 0.01f;
    options.fixedDeltaTime = 0.01f;
    TestWorld world(options);
    SceneObject& sign = world.Create("Sign");
    auto& volume = sign.AddComponent<BoxCollider>();
    volume.SetSize({20.0f, 20.0f, 20.0f});
    volume.SetTrigger(true);
    auto& look = sign.AddComponent<LookAtTarget>();

    auto makeMover = [&](const char* name, const char* tag, Vector3 at) -> Rigidbody& {
        SceneObject& mover = world.Create(name);
        mover.SetTag(tag);
        mover.GetTransform().SetPosition(at);
        mover.AddComponent<BoxCollider>();
        auto& body = mover.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        return body;
    };
    // Starts inside the volume, where following it would turn the sign to 90.
    Rigidbody& car = makeMover("Car", "Untagged", {5.0f, 0.0f, 0.0f});
    world.Step(3);
    EXPECT_FALSE(look.player) << "traffic is not followed";
    EXPECT_NEAR(sign.GetTransform().EulerAngles().y, 0.0f, 1e-3f);
    Destroy(&car.GetObject());

    Rigidbody& bike = makeMover("Bike", "Player", {-30.0f, 4.0f, 5.0f});
    world.Step(3);
    EXPECT_FALSE(look.player);
    // At 20 units a second the bike goes from x = -30 to about 0 in 1.5 s, then to about 40 after
    // 2 s more.
    bike.SetVelocity({20.0f, 0.0f, 0.0f});
    world.StepSeconds(1.5f);  // at x ≈ 0: inside, ahead of the sign
    ASSERT_TRUE(look.player);
    Vector3 euler = sign.GetTransform().EulerAngles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    // One step moves the bike 0.2, about 2.3 degrees at this distance, so the 2 degree tolerance
    // leaves little room for lag.
    float heading = std::atan2(bike.GetObject().GetTransform().Position().x, 5.0f) * 57.29578f;
    EXPECT_NEAR(std::remainder(euler.y - heading, 360.0f), 0.0f, 2.0f);
    world.StepSeconds(2.0f);  // well past the far side
    EXPECT_FALSE(look.player);
}

}  // namespace
}  // namespace tr
