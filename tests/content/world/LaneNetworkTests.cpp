/*
 * Checks generated maps at two stages: the blueprint computed from a map index and a seed, and the
 * scene network built from it. MapGenerator makes the blueprint, MapSceneBuilder turns it into
 * scene objects and traffic data, and the hash, validator and capacity functions read that data.
 * Tests of lane shape and connection work on the blueprint alone. Those that need the built
 * network keep a TestWorld alive while they read it. The last test uses four hand-made roads
 * instead, so that its expected count can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "WorldTestKit.h"
#include "content/world/MapSceneBuilder.h"
#include "content/world/VehicleCapacity.h"
#include "content/world/WorldConstants.h"
#include "fixtures/TestWorld.h"
#include "traffic/LaneNetworkHash.h"
#include "traffic/LaneNetworkValidator.h"

namespace tr {
namespace {

// The parameter is the map index. Map() hands out a const reference to the default map, so a test
// that wants to damage something has to change its own built network instead.
class GeneratedNetwork : public ::testing::TestWithParam<int> {
protected:
    const MapBlueprint& Map() const { return test::DefaultMap(GetParam()); }
};

// Generates and builds from scratch in a world of its own, so two calls share no scene and equal
// hashes come from the inputs alone. A network flagged invalid fails the calling test, but its
// hash is still returned.
std::uint64_t NetworkHash(int mapIndex, std::uint64_t seed) {
    test::TestWorld world;
    const MapBlueprint map = MapGenerator::Generate(mapIndex, seed);
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), map);
    EXPECT_TRUE(built.NetworkValid);
    return LaneNetworkHash::Hash(built.Network);
}

TEST_P(GeneratedNetwork, SameSeedSameNetworkOtherSeedOtherNetwork) {
    const int map = GetParam();
    const std::uint64_t first = NetworkHash(map, 1234);
    EXPECT_EQ(NetworkHash(map, 1234), first);
    // Even a neighbouring seed must change the network, which a generator that ignored its seed
    // would fail.
    EXPECT_NE(NetworkHash(map, 1235), first);
    EXPECT_NE(NetworkHash(map, MapGenerator::DefaultSeed(map)), first);
}

TEST_P(GeneratedNetwork, SameSeedSameSceneryAndMissions) {
    const MapBlueprint again = MapGenerator::Generate(GetParam(), MapGenerator::DefaultSeed(GetParam()));
    const MapBlueprint& map = Map();
    // The sizes are asserted first because the loop indexes both lists by the count of one.
    // Positions are then compared without a tolerance: the same seed must give the same values,
    // not just close ones.
    ASSERT_EQ(again.Props.size(), map.Props.size());
    for (std::size_t i = 0; i < map.Props.size(); ++i)
        EXPECT_EQ(again.Props[i].Position, map.Props[i].Position);
    ASSERT_EQ(again.MissionPoints.size(), map.MissionPoints.size());
    for (std::size_t i = 0; i < map.MissionPoints.size(); ++i) {
        EXPECT_EQ(again.MissionPoints[i].Position, map.MissionPoints[i].Position);
        EXPECT_EQ(again.MissionPoints[i].MoneyMission, map.MissionPoints[i].MoneyMission);
    }
    EXPECT_EQ(again.SpawnPosition, map.SpawnPosition);
    // Samples the terrain sparsely instead of comparing the whole grid: (0, 0), (37, 111), (74,
    // 222) and so on.
    for (int i = 0; i < TerrainField::kGridCells; i += 37)
        EXPECT_EQ(again.Terrain->GridHeight(i, 3 * i), map.Terrain->GridHeight(i, 3 * i));
}

TEST_P(GeneratedNetwork, TheValidatorAcceptsTheSceneNetwork) {
    test::TestWorld world;
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), Map());
    const LaneNetworkValidator::Result result = LaneNetworkValidator::Validate(built.Network);
    EXPECT_TRUE(result.Valid) << "road " << result.RoadID << " lane " << result.LaneID << ": "
                              << result.Message;
    EXPECT_TRUE(built.NetworkValid);
    // The scene's stored curve data is what the generator computed.
    for (std::size_t r = 0; r < Map().Roads.size(); ++r) {
        for (std::size_t l = 0; l < Map().Roads[r].Lanes.size(); ++l) {
            // Roads and lanes keep their blueprint indices in the built network, so r and l name
            // the same lane on both sides.
            const LaneBezierHandler& curve = *built.Network.RoadData[r].Lanes[l].Bezier;
            ASSERT_NEAR(curve.CachedLength, Map().Roads[r].Lanes[l].StoredLength, 0.01f) << r << "/" << l;
        }
    }
}

// A network broken after it was built is refused with the road and lane named.
TEST_P(GeneratedNetwork, ABrokenNetworkIsRefusedByName) {
    test::TestWorld world;
    MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), Map());
    // A reference into the built network, so the edits below damage it in place.
    Lane& lane = built.Network.RoadData[7].Lanes[1];
    // Valid road indices end at RoadCount - 1, so this joint points past the last road.
    lane.JointLanes[0].RoadID = built.Network.RoadCount + 5;
    EXPECT_FALSE(LaneNetworkValidator::ValidateOnLoad(built.Network, GetParam()));
    EXPECT_TRUE(world.LogContains("road 7"));
    EXPECT_TRUE(world.LogContains("lane 1"));
    // Road 0 exists, so the out-of-range road is gone before the next change. The lane then claims
    // one joint more than was built for it.
    lane.JointLanes[0].RoadID = 0;
    lane.JointLaneCount += 1;
    const LaneNetworkValidator::Result result = LaneNetworkValidator::Validate(built.Network);
    EXPECT_FALSE(result.Valid);
    EXPECT_EQ(result.RoadID, 7);
    EXPECT_EQ(result.LaneID, 1);
}

TEST_P(GeneratedNetwork, EveryLaneContinuesWhereItEnds) {
    const MapBlueprint& map = Map();
    int acrossEdges = 0;
    for (std::size_t r = 0; r < map.Roads.size(); ++r) {
        for (std::size_t l = 0; l < map.Roads[r].Lanes.size(); ++l) {
            const LaneBlueprint& lane = map.Roads[r].Lanes[l];
            // Asserted for each lane, since a lane without joints would pass the loop below
            // without a single check.
            ASSERT_FALSE(lane.JointLanes.empty()) << "dead end at road " << r << " lane " << l;
            for (const JointLaneData& joint : lane.JointLanes) {
                const LaneBlueprint& next = map.Roads[static_cast<std::size_t>(joint.RoadID)]
                                                .Lanes[static_cast<std::size_t>(joint.LaneID)];
                const Vector3 gap = next.Start - lane.End;
                // Ends that meet within a centimetre are the ordinary case. What gets past this
                // line must be a jump across the map edge.
                if (Vector3::Distance(next.Start, lane.End) < 0.01f) continue;
                // Across an edge the next lane starts one whole map away, at the same height.
                const bool wrapsX = std::fabs(std::fabs(gap.x) - 4496.0f) < 0.01f && std::fabs(gap.z) < 0.01f;
                // A lane ending at z = 2248 whose next lane starts at z = -2248 has gap.z = -4496
                // and gap.x = 0, so it wraps on z. A jump on both axes at once matches neither
                // test and fails.
                const bool wrapsZ = std::fabs(std::fabs(gap.z) - 4496.0f) < 0.01f && std::fabs(gap.x) < 0.01f;
                ASSERT_TRUE(wrapsX || wrapsZ) << "road " << r << " lane " << l << " ends " << gap.Magnitude()
                                              << " m from its joint lane";
                EXPECT_NEAR(gap.y, 0.0f, 0.01f);
                // An intersection must not have a path that jumps the edge; only the roads between
                // intersections may.
                EXPECT_NE(map.Roads[r].Kind, RoadKind::Intersection);
                ++acrossEdges;
            }
        }
    }
    // Roads run over the edges in both directions on both maps.
    EXPECT_GE(acrossEdges, 8);
}

// From any lane the traffic can reach every other lane: no part of the network traps vehicles.
TEST_P(GeneratedNetwork, EveryLaneReachesEveryLane) {
    const MapBlueprint& map = Map();
    // Running totals give each lane one number across all roads. Roads with 2, 4 and 2 lanes give
    // 0, 2, 6, 8, so lane 3 of road 1 is number 2 + 3 = 5, and the last entry is the total.
    std::vector<int> firstLane(map.Roads.size() + 1, 0);
    for (std::size_t r = 0; r < map.Roads.size(); ++r)
        firstLane[r + 1] = firstLane[r] + static_cast<int>(map.Roads[r].Lanes.size());
    const int total = firstLane.back();
    std::vector<std::vector<int>> forward(static_cast<std::size_t>(total));
    std::vector<std::vector<int>> backward(static_cast<std::size_t>(total));
    for (std::size_t r = 0; r < map.Roads.size(); ++r) {
        for (std::size_t l = 0; l < map.Roads[r].Lanes.size(); ++l) {
            const int from = firstLane[r] + static_cast<int>(l);
            for (const JointLaneData& joint : map.Roads[r].Lanes[l].JointLanes) {
                const int to = firstLane[static_cast<std::size_t>(joint.RoadID)] + joint.LaneID;
                forward[static_cast<std::size_t>(from)].push_back(to);
                backward[static_cast<std::size_t>(to)].push_back(from);
            }
        }
    }
    // Two searches from lane 0 are enough for all pairs. The forward one shows that lane 0 reaches
    // every lane, the backward one that every lane reaches lane 0, so any lane gets to any other
    // by way of lane 0.
    for (const auto* edges : {&forward, &backward}) {
        std::vector<bool> seen(static_cast<std::size_t>(total), false);
        std::vector<int> stack{0};
        seen[0] = true;
        int reached = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (int next : (*edges)[static_cast<std::size_t>(at)]) {
                if (seen[static_cast<std::size_t>(next)]) continue;
                // Lanes are marked when pushed, not when popped, so one with several ways in is
                // still counted once.
                seen[static_cast<std::size_t>(next)] = true;
                ++reached;
                stack.push_back(next);
            }
        }
        EXPECT_EQ(reached, total);
    }
}

TEST_P(GeneratedNetwork, IntersectionPathsWaitUnlessTheyTurnRight) {
    int free = 0;
    int waiting = 0;
    std::set<int> ids;
    for (const RoadBlueprint& road : Map().Roads) {
        // A negative number marks an ordinary road. It has lanes both ways, so two per direction
        // make four, and neither waiting flag may be set on them.
        if (road.IntersectionID < 0) {
            EXPECT_EQ(road.Lanes.size(), static_cast<std::size_t>(2 * road.LanesPerDirection)) << road.Name;
            for (const LaneBlueprint& lane : road.Lanes)
                EXPECT_FALSE(lane.WaitForClearIntersection || lane.DontWaitForThisLane) << road.Name;
            continue;
        }
        EXPECT_TRUE(ids.insert(road.IntersectionID).second) << "intersection numbers are unique";
        for (const LaneBlueprint& lane : road.Lanes) {
            // Two flags that differ mean exactly one is set: each path either waits or goes
            // freely.
            ASSERT_NE(lane.WaitForClearIntersection, lane.DontWaitForThisLane) << road.Name;
            ASSERT_EQ(lane.JointLanes.size(), 1u) << road.Name;
            const Vector3 in = lane.StoredDirections[0] * Vector3::Forward();
            const Vector3 out = lane.StoredDirections[5] * Vector3::Forward();
            // Measures the turn from the lane's first stored heading to its sixth, about the up
            // axis, with right turns positive. The limits below overlap on purpose: a bend of 40
            // degrees may be either free or waiting, while 90 must be free and -90 must wait.
            const float turn = Vector3::SignedAngle(in, out, Vector3::Up());
            if (lane.DontWaitForThisLane) {
                EXPECT_GT(turn, 30.0f) << road.Name << ": a free path must be a right turn";
                ++free;
            } else {
                EXPECT_LT(turn, 45.0f) << road.Name << ": a right turn must not wait";
                ++waiting;
            }
        }
        // Three or four arms: at most four approaches, each with at most three ways on.
        EXPECT_LE(road.Lanes.size(), 16u) << road.Name;
    }
    // Together with the uniqueness check above, this shows that no intersection is missing from
    // the roads or counted twice.
    EXPECT_EQ(static_cast<int>(ids.size()), Map().IntersectionCount);
    // Makes sure both branches above really ran.
    EXPECT_GT(free, 0);
    EXPECT_GT(waiting, free);
}

TEST_P(GeneratedNetwork, LanesUseStraightQuadraticAndCubicCurves) {
    int kinds[3] = {0, 0, 0};
    for (const RoadBlueprint& road : Map().Roads) {
        for (const LaneBlueprint& lane : road.Lanes)
            ++kinds[lane.ControlCount];
    }
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[2], 0);
}

// Until the road colliders exist, the road surface function is the ground truth the colliders
// will be built from: every lane point lies on it.
TEST_P(GeneratedNetwork, LanePointsLieOnTheRoadSurface) {
    const MapBlueprint& map = Map();
    for (const RoadBlueprint& road : map.Roads) {
        for (const LaneBlueprint& lane : road.Lanes) {
            // Only the two ends of each lane are sampled, not the curve between them.
            for (const Vector3& p : {lane.Start, lane.End}) {
                ASSERT_NEAR(p.y, map.Terrain->RoadSurfaceHeight(p.x, p.z), 0.01) << road.Name;
                // Half the map width of 4496 is 2248; lane ends may lie up to 8 m beyond that.
                ASSERT_LE(std::fabs(p.x), 2248.0f + 8.0f) << road.Name;
                ASSERT_LE(std::fabs(p.z), 2248.0f + 8.0f) << road.Name;
            }
        }
    }
}

// Roads are graded for traffic: even the mountain road climbs no steeper than 12 %.
TEST_P(GeneratedNetwork, NoRoadIsTooSteep) {
    for (const RoadBlueprint& road : Map().Roads) {
        for (const LaneBlueprint& lane : road.Lanes) {
            // The run is the level, straight distance between the ends, so this is an average
            // grade. Climbing 30 m over 300 m gives 0.10 and passes, 40 m gives 0.133 and fails.
            const float run = Vector3::Distance({lane.Start.x, 0, lane.Start.z}, {lane.End.x, 0, lane.End.z});
            // Very short lanes are left out, as dividing by a run near zero would turn a tiny
            // height difference into a huge grade.
            if (run < 1.0f) continue;
            EXPECT_LE(std::fabs(lane.End.y - lane.Start.y) / run, 0.12f) << road.Name;
        }
    }
}

TEST_P(GeneratedNetwork, HoldsItsTrafficWithAWideMargin) {
    // With the factor of three below, map 0 must hold at least 300 vehicles and map 1 at least
    // 900.
    const int needed = GetParam() == 0 ? 100 : 300;
    {
        test::TestWorld world;
        const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), Map());
        const int capacity = VehicleCapacity::Of(built.Network, built.SpawnPoint->GetTransform().Position());
        EXPECT_GE(capacity, 3 * needed);
    }
    // Different seeds keep the margin too.
    for (std::uint64_t seed : {7ull, 99ull}) {
        test::TestWorld other;
        const MapSceneBuilder::BuiltMap again =
            MapSceneBuilder::Build(other.GetScene(), MapGenerator::Generate(GetParam(), seed));
        EXPECT_GE(VehicleCapacity::Of(again.Network, again.SpawnPoint->GetTransform().Position()),
                  3 * needed);
        EXPECT_TRUE(again.NetworkValid);
    }
}

TEST(VehicleCapacity, CountsOrdinaryLanesAwayFromTheSpawnPoint) {
    test::TestWorld world;
    MapBlueprint map;
    // Makes a road with a single lane, joined to lane 0 of road 0 so that it has somewhere to go
    // on to.
    auto road = [](const char* name, int intersection, Vector3 start, Vector3 end) {
        RoadBlueprint blueprint;
        blueprint.Name = name;
        blueprint.IntersectionID = intersection;
        LaneBlueprint lane;
        lane.Start = start;
        lane.End = end;
        lane.JointLanes.emplace_back(0, 0);
        blueprint.Lanes.push_back(lane);
        return blueprint;
    };
    map.Roads.push_back(road("far", -1, {500, 0, 0}, {500, 0, 119.9f}));   // 119.9 / 30 -> 3
    map.Roads.push_back(road("near", -1, {50, 0, 0}, {50, 0, 300}));       // starts too near
    map.Roads.push_back(road("crossing", 0, {800, 0, 0}, {800, 0, 300}));  // an intersection
    map.Roads.push_back(road("edge", -1, {100, 0, 0}, {100, 0, 60}));      // exactly 100 m: 2
    const MapTrafficData network = MapSceneBuilder::BuildNetwork(world.GetScene(), map, nullptr);
    // The sum is 3 + 0 + 0 + 2. The near road ends over 300 m away and would add 10 if its end
    // counted, so the distance is taken from the lane's start.
    EXPECT_EQ(VehicleCapacity::Of(network, Vector3::Zero()), 5);
}

// Runs each GeneratedNetwork test twice, for map index 0 and 1. The VehicleCapacity test takes no
// parameter and runs once.
INSTANTIATE_TEST_SUITE_P(BothMaps, GeneratedNetwork, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr
