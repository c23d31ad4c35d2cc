/*
 * Generates the maps with index 0 and 1, builds each into a physics world and rides a bike on it.
 * The fixture's constructor does the building, so a test starts with scene and blueprint ready and
 * takes its start pose from them: the spawn point in one, the first jump ramp in the other. Both
 * tests let the bike settle before opening the throttle, then judge the ride by the bike's own
 * state, such as its speed, air time and up vector.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "content/riding/RidingTestKit.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapSceneBuilder.h"
#include "content/world/WorldConstants.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Layers.h"

namespace tr::test {
namespace {

/// One generated map built into the world, with its blueprint.
struct BuiltTestMap {
    MapBlueprint blueprint;
    MapSceneBuilder::BuiltMap built;
};

BuiltTestMap BuildMap(TestWorld& world, int index) {
    BuiltTestMap map;
    map.blueprint = MapGenerator::Generate(index, MapGenerator::DefaultSeed(index));
    map.built = MapSceneBuilder::Build(world.GetScene(), map.blueprint);
    return map;
}

class MapRideTest : public ::testing::TestWithParam<int> {
protected:
    MapRideTest() : world(RidingWorldOptions()), map(BuildMap(world, GetParam())) {}

    // Must stay declared before `map`: members are constructed in declaration order, and BuildMap
    // needs a finished world to build into.
    TestWorld world;
    BuiltTestMap map;
};

// The spawn point puts the bike on the asphalt facing along the road; full throttle from there
// rides away upright along it.
TEST_P(MapRideTest, TheSpawnPointIsOnTheAsphaltFacingAlongTheRoad) {
    const Transform& spawn = map.built.SpawnPoint->GetTransform();
    BikeControl& bike = MakeBike("Bike_StreetHornet", spawn.Position(), spawn.Rotation());
    world.StepSeconds(1.0f);
    WheelHit hit;
    ASSERT_TRUE(bike.Wheels[1].Collider->GetGroundHit(hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->GetObject().Layer(), Layers::NameToLayer("Road"));
    EXPECT_EQ(hit.collider->GetObject().Tag(), "street");
    const float heading = Mathf::Heading(bike.GetTransform().Forward());
    // The difference is taken as an angle, so headings either side of north still compare as
    // close: 359 and 1 degrees are 2 apart, not 358.
    EXPECT_NEAR(Mathf::DeltaAngle(map.blueprint.SpawnHeadingDegrees, heading), 0.0f, 3.0f);

    const Vector3 start = bike.GetTransform().Position();
    SetControls(bike, 1.0f);
    world.StepSeconds(4.0f);
    EXPECT_GT(bike.Speed, 30.0f);
    EXPECT_GT(bike.GetTransform().Up().y, 0.9f);
    // Straight-line distance, so 40 m in 4 s asks for an average of 10 m/s away from the start;
    // riding in circles would not pass.
    EXPECT_GT(Vector3::Distance(start, bike.GetTransform().Position()), 40.0f);
}

// A jump gives air time and the bike lands on its wheels.
TEST_P(MapRideTest, AJumpGivesAirTimeAndTheBikeLands) {
    const RampBlueprint* jump = nullptr;
    for (const RampBlueprint& ramp : map.blueprint.Ramps) {
        if (ramp.IsJump) {
            jump = &ramp;
            break;
        }
    }
    if (!jump) GTEST_SKIP() << "no jump on this map";
    const Quaternion facing = Quaternion::Euler(0.0f, jump->HeadingDegrees, 0.0f);
    const Vector3 forward = facing * Vector3::Forward();
    Vector3 start = jump->Base - forward * 60.0f;
    start.y = jump->Base.y + 2.0f;
    BikeControl& bike = MakeBike("Bike_StreetHornet", start, facing);
    world.StepSeconds(0.5f);
    SetControls(bike, 1.0f);
    float longestAir = 0.0f;
    float speedAtTakeOff = 0.0f;
    for (int i = 0; i < 60 * 10; ++i) {
        world.Step(1);
        if (bike.TimeOffGround > longestAir) {
            // `longestAir` is zero only until the first frame with air time, so the speed is noted
            // once and a later, longer flight leaves it alone.
            if (longestAir == 0.0f) speedAtTakeOff = bike.Speed;
            longestAir = bike.TimeOffGround;
        }
        // Hops of up to 0.1 s, about six frames, do not end the ride; it goes on until a longer
        // flight is over or 10 s have passed.
        if (longestAir > 0.1f && bike.Grounded && bike.TimeOffGround == 0.0f) break;
    }
    std::printf("[figures] map %d jump: %.2f s in the air from %.0f mph\n", GetParam(), longestAir,
                speedAtTakeOff);
    // note: the airborne push (2 × 10000 N on a 210 kg bike) keeps the flights short.
    EXPECT_GT(longestAir, 0.1f);
    bool landed = false;
    // The throttle is still open here. The bike gets 3 s to settle, and 0.7 accepts a tilt of up
    // to about 45 degrees.
    for (int i = 0; i < 60 * 3 && !landed; ++i) {
        world.Step(1);
        landed = bike.Grounded && bike.GetTransform().Up().y > 0.7f;
    }
    EXPECT_TRUE(landed) << "back on its wheels";
}

INSTANTIATE_TEST_SUITE_P(BothMaps, MapRideTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr::test
