/*
 * Checks what the traffic manager decides about the population: the mode each vehicle runs in, the
 * ray budget, where vehicles may spawn, what blocks them, and how maps, parking and the spark pool
 * are handled. Most tests build a scene, set the player's position or a manager field, call one
 * manager method directly and read its fields, so little depends on frame timing. The world is
 * stepped only where the result needs frames, as for parking. Progress is a fraction of the lane,
 * so the same gap in metres is a different number on each lane length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TrafficTestKit.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "traffic/AICarHandler.h"

namespace tr {
namespace {

using test::MakeSmallNetwork;
using test::MakeStraightLanes;
using test::TestWorld;
using test::TrafficScene;

// Limits are compared as squared distances, and the lowest tier's squares are a third of the
// normal ones. At 100 m the square is 10000, above 150² / 3 = 7500 and below 200² / 3 = 13333,
// which gives mode 2.
TEST(TrafficLaneManager, ModesFollowTheDistanceAndTheGraphicsTier) {
    struct Case {
        int tier;
        float distance;
        int mode;
    };
    const Case cases[] = {
        {1, 49.9f, 0},   // just inside the near circle
        {1, 50.0f, 1},   // d² = 2500 is already mode 1
        {1, 149.9f, 1},  //
        {1, 150.0f, 2},  //
        {1, 199.9f, 2},  //
        {1, 200.0f, 3},  // parked from 200 m on
        {0, 28.0f, 0},   // lowest tier: 28.9 m, 86.6 m, 115.4 m
        {0, 30.0f, 1},   //
        {0, 100.0f, 2},  // 100 m is mode 2 on the lowest tier, not mode 1
        {0, 116.0f, 3},  //
    };
    for (const Case& c : cases) {
        TestWorld world;
        TrafficScene traffic(world, MakeStraightLanes(world, 1, 1000.0f), c.tier);
        const int id = traffic.SpawnAt(0, 0, 0.5f);
        AIVehicleLaneData& record = *traffic.Find(id);
        const Vector3 place{0.0f, 0.0f, 500.0f};
        traffic.MovePlayer(place + Vector3{0.0f, 0.0f, c.distance});
        traffic.manager->UpdateAICalculationMode(record, traffic.LaneAt(0, 0), place);
        EXPECT_EQ(record.CalculationMode, c.mode) << "tier " << c.tier << " at " << c.distance << " m";
        // The tier also sets the time steps when the scene is built. The largest frame time is
        // three fixed steps on the lowest tier and four on the other.
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), c.tier == 0 ? 0.0175f : 0.01f);
        EXPECT_FLOAT_EQ(Time::MaximumDeltaTime(), c.tier == 0 ? 0.0525f : 0.04f);
    }
}

// The budget grows by 4 rays per full hundred vehicles, or 2 on the lowest tier. For 250 vehicles
// two full hundreds count, giving 8 or 4.
TEST(TrafficLaneManager, RayBudgetFollowsThePopulationAndIntersectionsSpawnNothing) {
    struct Case {
        int tier;
        int vehicles;
        int budget;
    };
    const Case cases[] = {
        {1, 100, 4},  {0, 100, 2},  // a hundred vehicles: 4, or 2 on the lowest tier
        {1, 250, 8},  {0, 250, 4},  // 250 counts as 200
        {1, 300, 12}, {0, 300, 6},  //
    };
    for (const Case& c : cases) {
        TestWorld world;
        TrafficScene traffic(world, MakeSmallNetwork(world), c.tier);
        traffic.manager->TotalAIVehicles = c.vehicles;
        // No real budget is -1, so any recalculation during the refused spawn would show.
        traffic.manager->MaxRaycastsPerFrame = -1;
        traffic.manager->SpawnRandomTrafficVehicle(1, 0);  // road 1 is the junction
        EXPECT_EQ(traffic.manager->MaxRaycastsPerFrame, -1) << "an intersection attempt changes nothing";
        EXPECT_EQ(traffic.manager->TotalAIVehicles, c.vehicles);
        EXPECT_TRUE(traffic.manager->CarObjects.empty());
        // Starts one below the case's count because the budget is worked out after the new vehicle
        // is added: 299 becomes 300 and gives 12, while the old count would give 8.
        traffic.manager->TotalAIVehicles = c.vehicles - 1;
        traffic.manager->SpawnRandomTrafficVehicle(0, 0);  // adds one (the lane is empty)
        EXPECT_EQ(traffic.manager->TotalAIVehicles, c.vehicles);
        EXPECT_EQ(traffic.manager->MaxRaycastsPerFrame, c.budget) << c.vehicles << " on tier " << c.tier;
    }
}

TEST(TrafficLaneManager, SpawnKeepsGapsAndStaysAwayFromThePlayer) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 2, 600.0f));
    // The player near lane 1's start: nothing spawns there.
    traffic.MovePlayer({10.0f, 0.0f, 50.0f});
    // Spawning is random, so a single empty result could be luck; many attempts make the refusal
    // meaningful.
    for (int i = 0; i < 200; ++i)
        traffic.manager->SpawnRandomTrafficVehicle(1, 0);
    EXPECT_TRUE(traffic.LaneAt(1, 0).ActiveAIVehicles.empty());
    // Lane 0's start is 50 m from the player too; move away and fill lane 0 up.
    traffic.MovePlayer({0.0f, 0.0f, -1000.0f});
    // Far more attempts than the lane can hold, as 600 m has room for about 40 gaps of 15 m. Late
    // attempts therefore meet a crowded lane and have to be refused.
    for (int i = 0; i < 2000; ++i)
        traffic.manager->SpawnRandomTrafficVehicle(0, 0);
    const Lane& lane = traffic.LaneAt(0, 0);
    // The spawn test starts its stretch 0.001 past p - gap.
    const float gap = 15.0f / TrafficLaneManager::LaneLength(lane) - 0.001f;
    // Stops here if too few vehicles were placed, since the pair check below would then prove
    // little.
    ASSERT_GT(lane.ActiveAIVehicles.size(), 5u);
    EXPECT_EQ(lane.TotalActiveAIVehicles, static_cast<int>(lane.ActiveAIVehicles.size()));
    for (std::size_t a = 0; a < lane.ActiveAIVehicles.size(); ++a) {
        // Compares every pair with an absolute difference, as random spawning does not leave the
        // list in order of progress.
        for (std::size_t b = a + 1; b < lane.ActiveAIVehicles.size(); ++b)
            EXPECT_GT(std::fabs(lane.ActiveAIVehicles[a].VehicleProgress -
                                lane.ActiveAIVehicles[b].VehicleProgress),
                      gap);
    }
    EXPECT_EQ(traffic.manager->TotalAIVehicles, static_cast<int>(traffic.manager->CarObjects.size()));
}

TEST(TrafficLaneManager, DespawnClearsTheActiveMapAndDoesNothingBeforeAMap) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 3, 500.0f));
    for (int r = 0; r < 3; ++r)
        traffic.SpawnAt(r, 0, 0.5f);
    const int before = traffic.manager->TotalAIVehicles;
    // With -1 there is no active map to clear, so the despawn must leave the counts and bodies of
    // all three vehicles alone.
    traffic.manager->CachedActiveMap = -1;  // as before any map was selected
    traffic.manager->DespawnAllTraffic();
    EXPECT_EQ(traffic.manager->TotalAIVehicles, before);
    EXPECT_EQ(traffic.manager->CarObjects.size(), 3u);

    traffic.manager->SetActiveMap(0);
    // Read after the map is selected again, so that only the despawn itself could change it.
    const int budget = traffic.manager->MaxRaycastsPerFrame;
    traffic.manager->DespawnAllTraffic();
    // The step gives released objects the end of a frame to disappear before the scene is searched
    // for them below.
    world.Step();
    EXPECT_EQ(traffic.manager->TotalAIVehicles, 0);
    EXPECT_TRUE(traffic.manager->CarObjects.empty());
    EXPECT_EQ(traffic.manager->MaxRaycastsPerFrame, budget);
    // Sparks belong to the manager and not to a vehicle, so the pool outlives the despawn.
    EXPECT_EQ(traffic.manager->SparkPool.size(), 5u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(traffic.LaneAt(r, 0).ActiveAIVehicles.empty());
        EXPECT_EQ(traffic.LaneAt(r, 0).TotalActiveAIVehicles, 0);
    }
    EXPECT_EQ(world.GetScene().Find("TestCar"), nullptr);
}

TEST(TrafficLaneManager, AnUnknownMapOrARefusedNetworkTurnsTrafficOffWithAnError) {
    TestWorld world;
    MapTrafficData broken = MakeSmallNetwork(world);
    broken.RoadData[0].Lanes[0].JointLanes.push_back({7, 0});  // a road that does not exist
    // The count is raised along with the list, so the missing road is what gets the network
    // refused.
    broken.RoadData[0].Lanes[0].JointLaneCount = 3;
    TrafficScene traffic(world, std::move(broken));
    EXPECT_TRUE(world.LogContains("map 0 has no traffic"));
    // The refused network is emptied rather than kept in part, so later calls find no roads to
    // work on.
    EXPECT_EQ(traffic.manager->TrafficData[0].RoadCount, 0);
    // With -1 for road and lane no particular place is asked for. On a map without roads this must
    // return without adding a vehicle.
    traffic.manager->SpawnRandomTrafficVehicle(-1, -1);
    EXPECT_EQ(traffic.manager->TotalAIVehicles, 0);
    traffic.manager->SetActiveMap(4);
    EXPECT_EQ(traffic.manager->CachedActiveMap, -1);
    EXPECT_TRUE(world.LogContains("map 4 has no lane network"));
    world.Step(3);  // no map: the frame work is skipped
}

TEST(TrafficLaneManager, AParkedVehicleComesBackOntoTheRoadAtItsPlace) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 1000.0f));
    const int id = traffic.SpawnAt(0, 0, 0.5f, 0.0f);
    world.Step(2);
    AIVehicleLaneData& parked = *traffic.Find(id);
    // The rest only means something for a parked vehicle, so the test ends here if it is in
    // another mode.
    ASSERT_EQ(parked.CalculationMode, 3);
    SceneObject& car = *traffic.manager->CarObjects[static_cast<std::size_t>(id)].VehicleObj;
    EXPECT_FLOAT_EQ(car.GetTransform().Position().y, TrafficLaneManager::kParkedDepth);

    const Vector3 place = traffic.LaneAt(0, 0).Bezier->GetPosition(parked.VehicleProgress, true);
    // Ten metres to the side is well inside the 50 m circle of mode 0 but outside the lane's band,
    // so the player does not block the vehicle.
    traffic.MovePlayer(place + Vector3{10.0f, 0.0f, 0.0f});
    world.StepSeconds(0.6f);  // one re-evaluation of a parked vehicle
    AIVehicleLaneData& near = *traffic.Find(id);
    EXPECT_EQ(near.CalculationMode, 0);
    // Snapped at once: no glide up from the parking depth.
    const Vector3 now = car.GetTransform().Position();
    const Vector3 onLane = traffic.LaneAt(0, 0).Bezier->GetPosition(near.VehicleProgress, true);
    EXPECT_NEAR(now.x, onLane.x, 0.01f);
    EXPECT_NEAR(now.z, onLane.z, 1.0f);  // a frame or two behind its moving record
    EXPECT_NEAR(now.y, onLane.y, 0.01f);
    // Back on the road the body must be able to collide again, or the player would pass through
    // it.
    EXPECT_TRUE(
        traffic.manager->CarObjects[static_cast<std::size_t>(id)].VehicleRigidbody->DetectCollisions());
}

TEST(TrafficLaneManager, SparksAreUsedInTurn) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 100.0f));
    ASSERT_EQ(traffic.manager->SparkPool.size(), 5u);
    for (int i = 0; i < 6; ++i)
        traffic.manager->ActivateSparkAt({static_cast<float>(i), 0.0f, 0.0f});
    // The sixth spark reuses the first.
    EXPECT_EQ(traffic.manager->SparkID, 1);
    EXPECT_FLOAT_EQ(traffic.manager->SparkPool[0].Obj->GetTransform().Position().x, 5.0f);
    EXPECT_FLOAT_EQ(traffic.manager->SparkPool[1].Obj->GetTransform().Position().x, 1.0f);
    EXPECT_GT(traffic.manager->SparkPool[0].Particle[0]->ParticleCount(), 0);
}

// The player counts as a blockage only in mode 0, within 2 m of the lane's centre and inside the
// stretch ahead. The rows for modes 1 and 2 put the player right on the lane, so only the mode can
// explain their None.
TEST(TrafficLaneManager, ThePlayerBlocksALaneOnlyInsideItsBand) {
    struct Case {
        float side;
        int mode;
        BlockageType expected;
    };
    const Case cases[] = {
        {1.5f, 0, BlockageType::Player},   // inside the 2 m half-width
        {-1.5f, 0, BlockageType::Player},  // on the other side too
        {2.5f, 0, BlockageType::None},     // beside the lane
        {0.0f, 1, BlockageType::None},     // modes above 0 never test the player
        {0.0f, 2, BlockageType::None},     //
    };
    for (const Case& c : cases) {
        TestWorld world;
        TrafficScene traffic(world, MakeStraightLanes(world, 1, 300.0f));
        // Tested stretch: from 0.501 over one gap (15 m) of a 300 m lane, i.e. z 150.3 .. 165.3.
        traffic.MovePlayer({c.side, 0.0f, 158.0f});
        EXPECT_EQ(traffic.manager->IsVehicleInProgress(traffic.LaneAt(0, 0), 0.5f, c.mode, 1.0f), c.expected)
            << c.side << " m in mode " << c.mode;
    }
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 300.0f));
    // The player is on the centre line for both checks, so only the position along the lane
    // decides: 180 lies past the end at 165.3 and 140 lies before the start at 150.3.
    traffic.MovePlayer({0.0f, 0.0f, 180.0f});  // beyond the stretch
    EXPECT_EQ(traffic.manager->IsVehicleInProgress(traffic.LaneAt(0, 0), 0.5f, 0, 1.0f), BlockageType::None);
    traffic.MovePlayer({0.0f, 0.0f, 140.0f});  // behind it
    EXPECT_EQ(traffic.manager->IsVehicleInProgress(traffic.LaneAt(0, 0), 0.5f, 0, 1.0f), BlockageType::None);
}

// The reason is copied from the vehicle ahead, which is how a whole queue learns that the player
// is the cause, even in modes that never test the player.
TEST(TrafficLaneManager, ABlockageByThePlayerPassesBackAlongAQueue) {
    TestWorld world;
    TrafficScene traffic(world, MakeStraightLanes(world, 1, 300.0f));
    const int front = traffic.SpawnAt(0, 0, 0.5f);
    traffic.Find(front)->LastBlockageReason = BlockageType::Player;
    // Mode 2 never tests the player's own position, but a queued vehicle reports it.
    traffic.MovePlayer({0.0f, 0.0f, 140.0f});
    Lane& lane = traffic.LaneAt(0, 0);
    // From 0.46 the asker is at z 138 and the front vehicle at z 150, so 12 m is inside the 15 m
    // gap.
    EXPECT_EQ(traffic.manager->IsVehicleInProgress(lane, 0.46f, 2, 1.0f), BlockageType::Player);
    traffic.Find(front)->LastBlockageReason = BlockageType::AI;
    // The player still stands at z 140 in the tested stretch, yet the answer follows the front
    // record's new reason.
    EXPECT_EQ(traffic.manager->IsVehicleInProgress(lane, 0.46f, 2, 1.0f), BlockageType::AI);
    // Moves the start back by 30 / 270 = 0.111 to about 0.349, or z 105. The front vehicle is then
    // some 45 m ahead, well outside the gap.
    EXPECT_EQ(traffic.manager->IsVehicleInProgress(lane, 0.46f - 2.0f * 15.0f / 270.0f, 2, 1.0f),
              BlockageType::None);
}

}  // namespace
}  // namespace tr
