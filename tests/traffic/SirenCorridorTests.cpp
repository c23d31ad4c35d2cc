// Traffic making way for the player's siren: on a two-way road the vehicles ahead on the player's
// lane and the lanes beside it move to their lane's edge and slow down, stay on the road and clear
// of each other, and go back to their lane and speed once the player is past; a junction on the
// player's path holds its cross traffic and lets the player's own approach through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TrafficTestKit.h"
#include "platform/physics/Physics.h"

namespace tr {
namespace {

using test::AddLane;
using test::MakeLaneCurve;
using test::TestWorld;
using test::TrafficScene;

/// Lane centres of the test road, x metres: two lanes north, one south, one north two lanes over.
constexpr float kOwnLane = 1.75f;
constexpr float kRightLane = 5.25f;
constexpr float kOncomingLane = -1.75f;
constexpr float kFarLane = 12.25f;
constexpr float kRoadLength = 1000.0f;
/// Half the test vehicle's width and length, metres (its box is 1.8 × 4.2 m).
constexpr float kHalfWidth = 0.9f;
constexpr float kHalfLength = 2.1f;

/// A straight two-way road running north: road 0 holds lanes 0 (x 1.75, north), 1 (x 5.25,
/// north), 2 (x −1.75, south) and 3 (x 12.25, north); each lane loops onto itself.
MapTrafficData MakeTwoWayRoad(TestWorld& world) {
    MapTrafficData network;
    network.RoadData.resize(1);
    network.RoadCount = 1;
    network.RoadData[0].RoadObj = &world.Create("Road");
    auto lane = [&](const char* name, float x, bool north) {
        const Vector3 a{x, 0.0f, 0.0f}, b{x, 0.0f, kRoadLength};
        LaneBezierHandler& curve = MakeLaneCurve(world, name, north ? a : b, north ? b : a);
        curve.BakeStoredCurveData();
        const int id = network.RoadData[0].LaneCount;
        AddLane(network, 0, curve, {{0, id}});
    };
    lane("Own", kOwnLane, true);
    lane("Right", kRightLane, true);
    lane("Oncoming", kOncomingLane, false);
    lane("Far", kFarLane, true);
    return network;
}

/// Road ground under the test lanes, top at height 0, on the "Road" layer.
void MakeRoadGround(TestWorld& world) {
    SceneObject& ground = world.Create("Road Ground");
    ground.SetLayer(Layers::NameToLayer("Road"));
    ground.GetTransform().SetPosition({0.0f, -0.5f, kRoadLength * 0.5f});
    ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, kRoadLength + 400.0f});
    Physics::SyncTransforms();
}

const float kLaneX[] = {kOwnLane, kRightLane, kOncomingLane, kFarLane};

/// Progress on lane `lane` of the test road at northing `z`.
float ProgressAt(int lane, float z) { return lane == 2 ? 1.0f - z / kRoadLength : z / kRoadLength; }

TEST(SirenCorridor, VehiclesAheadOnThePlayersLaneAndTheLanesBesideItMakeWay) {
    // The player stands at x 1.0 (left half of its lane), z 100, heading north, for two seconds.
    struct Case {
        const char* what;
        int lane;
        float z;  // where the vehicle starts
        bool siren;
        int graphicsTier;
        bool yields;
        float side;  // of the shift, in world x: + east
    };
    const Case cases[] = {
        {"the player's lane, 40 m ahead: to the right", 0, 140.0f, true, 1, true, 1.0f},
        {"the lane to the right, 60 m ahead: further right", 1, 160.0f, true, 1, true, 1.0f},
        {"the oncoming lane, 90 m ahead: to its own right", 2, 190.0f, true, 1, true, -1.0f},
        {"the player's lane, 30 m behind: already passed", 0, 70.0f, true, 1, false, 0.0f},
        {"the player's lane, 140 m ahead: beyond the range", 0, 240.0f, true, 1, false, 0.0f},
        {"two lanes over, 40 m ahead: beside the corridor", 3, 140.0f, true, 1, false, 0.0f},
        {"the player's lane, 40 m ahead, no siren", 0, 140.0f, false, 1, false, 0.0f},
        {"lowest tier, 95 m ahead: a far mode takes no part", 0, 195.0f, true, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        MakeRoadGround(world);
        TrafficScene traffic(world, MakeTwoWayRoad(world), c.graphicsTier);
        const int id = traffic.SpawnAt(0, c.lane, ProgressAt(c.lane, c.z));
        traffic.MovePlayer({1.0f, 0.0f, 100.0f});
        traffic.manager->SetPlayerSiren(c.siren);
        world.StepSeconds(2.0f);
        const AIVehicleLaneData& record = *traffic.Find(id);
        const CarData& car = traffic.manager->CarObjects[static_cast<std::size_t>(id)];
        if (!c.yields) {
            EXPECT_NE(record.LastBlockageReason, BlockageType::PlayerSiren);
            EXPECT_FLOAT_EQ(car.SirenShift, 0.0f);
            EXPECT_NEAR(car.LastTargetPosition.x, kLaneX[c.lane], 1e-3f);
            continue;
        }
        EXPECT_EQ(record.LastBlockageReason, BlockageType::PlayerSiren);
        EXPECT_NEAR(record.VehicleSpeed, 0.3f, 0.02f) << "slowed to the yield speed";
        // At the lane's edge: 1.75 m half lane − 0.9 m half vehicle − 0.1 m margin.
        EXPECT_NEAR(car.LastTargetPosition.x, kLaneX[c.lane] + c.side * 0.75f, 0.02f);
        EXPECT_TRUE(car.IsOnRoad);
        EXPECT_NEAR(car.LastTargetPosition.y, 0.0f, 0.05f) << "on the road surface";
    }
}

/// Whether two lane-aligned vehicle boxes at these centres overlap (with 10 cm to spare).
bool Overlap(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 2.0f * kHalfWidth + 0.1f &&
           std::fabs(a.z - b.z) < 2.0f * kHalfLength + 0.1f;
}

TEST(SirenCorridor, ThePlayerRidesThroughTrafficThatStaysInItsLanesAndReturnsBehindThePlayer) {
    TestWorld world;
    MakeRoadGround(world);
    TrafficScene traffic(world, MakeTwoWayRoad(world));
    struct Placed {
        int lane;
        float z;
    };
    // Ahead of the rider: one on its lane, one to the right, a queue of two coming the other way.
    const Placed placed[] = {{0, 150.0f}, {1, 180.0f}, {2, 250.0f}, {2, 280.0f}};
    std::vector<int> ids;
    for (const Placed& p : placed)
        ids.push_back(traffic.SpawnAt(0, p.lane, ProgressAt(p.lane, p.z)));
    traffic.manager->SetPlayerSiren(true);

    constexpr float kPlayerX = 1.0f, kPlayerSpeed = 25.0f;  // m/s
    std::vector<bool> yielded(ids.size(), false);
    std::vector<float> passedAt(ids.size(), -1.0f);
    float closestSideGap = 1e9f;  // between the rider's line and a vehicle's side, while alongside
    float worstLaneOffset = 0.0f;
    int overlaps = 0, offRoad = 0;
    const float frame = 1.0f / 60.0f;
    for (int f = 0; f < 60 * 18; ++f) {
        const float t = static_cast<float>(f) * frame;
        const float playerZ = t * kPlayerSpeed;
        traffic.MovePlayer({kPlayerX, 0.0f, playerZ});
        world.Step();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            int road = -1, lane = -1;
            const AIVehicleLaneData* record = traffic.Find(ids[i], &road, &lane);
            ASSERT_NE(record, nullptr);
            const CarData& car = traffic.manager->CarObjects[static_cast<std::size_t>(ids[i])];
            const Vector3 at = car.VehicleObj->GetTransform().Position();
            // Placed vehicles only: a parked one waits far below the map.
            if (record->CalculationMode <= 2) offRoad += car.IsOnRoad && std::fabs(at.y) < 0.05f ? 0 : 1;
            worstLaneOffset = std::max(worstLaneOffset, std::fabs(car.LastTargetPosition.x -
                                                                  kLaneX[static_cast<std::size_t>(lane)]));
            yielded[i] = yielded[i] || car.SirenShift != 0.0f;
            if (std::fabs(at.z - playerZ) < kHalfLength + 1.0f)
                closestSideGap = std::min(closestSideGap, std::fabs(at.x - kPlayerX) - kHalfWidth);
            if (passedAt[i] < 0.0f && playerZ - at.z > 8.0f) passedAt[i] = t;
            for (std::size_t j = i + 1; j < ids.size(); ++j) {
                const CarData& other = traffic.manager->CarObjects[static_cast<std::size_t>(ids[j])];
                overlaps += Overlap(at, other.VehicleObj->GetTransform().Position()) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(offRoad, 0) << "frames with a vehicle off the road surface";
    EXPECT_EQ(overlaps, 0) << "frames with two vehicles touching";
    EXPECT_LE(worstLaneOffset, 1.75f - kHalfWidth + 1e-3f) << "every vehicle stays inside its lane";
    EXPECT_GE(closestSideGap, 0.5f) << "room for a bike beside every vehicle as the rider passes";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE("vehicle " + std::to_string(i));
        EXPECT_TRUE(yielded[i]) << "moved over";
        ASSERT_GE(passedAt[i], 0.0f) << "the rider got past";
        const CarData& car = traffic.manager->CarObjects[static_cast<std::size_t>(ids[i])];
        EXPECT_FLOAT_EQ(car.SirenShift, 0.0f) << "back in the middle of its lane";
        EXPECT_FLOAT_EQ(traffic.Find(ids[i])->VehicleSpeed, 1.0f) << "back to full speed";
    }
}

/// A junction on the player's road: road 0 the player's approach north (x 1.75) to z 200, road 1
/// a cross road coming from the west at z 207 to x −12; the junction (road 2) has a path straight
/// on for each (both wait for a clear junction); roads 3 and 4 lead away and loop back.
MapTrafficData MakeJunction(TestWorld& world) {
    MapTrafficData network;
    network.RoadData.resize(5);
    network.RoadCount = 5;
    for (int r = 0; r < 5; ++r)
        network.RoadData[static_cast<std::size_t>(r)].RoadObj = &world.Create("Road " + std::to_string(r));
    network.RoadData[2].IntersectionID = 0;
    auto lane = [&](int road, const char* name, Vector3 a, Vector3 b, JointLaneData next, bool wait = false) {
        LaneBezierHandler& curve = MakeLaneCurve(world, name, a, b);
        curve.IsIntersection = wait;
        curve.WaitForClearIntersection = wait;
        curve.BakeStoredCurveData();
        AddLane(network, road, curve, {next});
    };
    lane(0, "Approach", {1.75f, 0, 0}, {1.75f, 0, 200}, {2, 0});
    lane(1, "CrossApproach", {-300, 0, 207}, {-12, 0, 207}, {2, 1});
    lane(2, "Ahead", {1.75f, 0, 200}, {1.75f, 0, 214}, {3, 0}, true);
    lane(2, "Across", {-12, 0, 207}, {12, 0, 207}, {4, 0}, true);
    lane(3, "Onward", {1.75f, 0, 214}, {1.75f, 0, 600}, {0, 0});
    lane(4, "CrossOnward", {12, 0, 207}, {300, 0, 207}, {1, 0});
    return network;
}

TEST(SirenCorridor, AJunctionOnThePlayersPathHoldsCrossTrafficAndLetsTheApproachThrough) {
    struct Case {
        const char* what;
        int road;  // where the vehicle waits to enter, at its lane's end
        bool siren;
        float playerZ;
        bool enters;
    };
    const Case cases[] = {
        {"cross traffic waits while the siren comes up the road", 1, true, 150.0f, false},
        {"cross traffic waits while the player is in the junction", 1, true, 205.0f, false},
        {"cross traffic goes once the player is through", 1, true, 230.0f, true},
        {"cross traffic goes without a siren", 1, false, 150.0f, true},
        {"a vehicle ahead on the player's approach clears the way", 0, true, 150.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        MakeRoadGround(world);
        TrafficScene traffic(world, MakeJunction(world));
        const int id = traffic.SpawnAt(c.road, 0, 0.999f);
        traffic.MovePlayer({1.0f, 0.0f, c.playerZ});
        traffic.manager->SetPlayerSiren(c.siren);
        world.StepSeconds(0.5f);
        int road = -1;
        ASSERT_NE(traffic.Find(id, &road), nullptr);
        EXPECT_EQ(road != c.road, c.enters) << "on road " << road;
        if (!c.enters) {
            EXPECT_FLOAT_EQ(traffic.Find(id)->VehicleSpeed, 0.0f) << "stopped at the entry";
        }
    }
}

}  // namespace
}  // namespace tr
