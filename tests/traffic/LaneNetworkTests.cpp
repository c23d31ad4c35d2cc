/*
 * Builds the small three-road network of the test kit and checks what the validator and the hash
 * make of it. The validator tests break one thing at a time and expect the verdict, the road and
 * lane blamed and a piece of the message. The hash tests expect equal bytes from separate builds,
 * a new hash after a change to authored data and the same hash after a change to run-time state.
 * The network points at objects that live in its TestWorld, so the world is created first and has
 * to outlive it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "LaneTestKit.h"
#include "traffic/LaneNetworkHash.h"
#include "traffic/LaneNetworkValidator.h"

namespace tr {
namespace {

using test::MakeSmallNetwork;
using test::TestWorld;

TEST(LaneNetworkValidator, AcceptsAWellFormedNetwork) {
    TestWorld world;
    const MapTrafficData network = MakeSmallNetwork(world);
    const LaneNetworkValidator::Result result = LaneNetworkValidator::Validate(network);
    EXPECT_TRUE(result.Valid) << result.Message;
    EXPECT_TRUE(LaneNetworkValidator::ValidateOnLoad(network, 0));
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
}

// Having no roads at all is not a fault, whereas a listed road without lanes is one, as a row of
// the next test shows.
TEST(LaneNetworkValidator, AcceptsAnEmptyNetwork) {
    EXPECT_TRUE(LaneNetworkValidator::Validate(MapTrafficData{}).Valid);
}

// The order of the checks matters here, because some corruptions cause more than one fault and
// only the first is reported.
TEST(LaneNetworkValidator, NamesTheFirstFault) {
    using Corrupt = std::function<void(MapTrafficData&)>;
    struct Row {
        const char* what;
        Corrupt corrupt;
        // -1 means that the fault belongs to no single road, and likewise for the lane below: a
        // wrong LaneCount on road 2 is reported as 2, -1.
        int road;
        int lane;
        const char* message;
    };
    // NaN compares false with everything, so a plain "distance above tolerance" test would let it
    // through; its row expects the stored point itself to be named.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"road count above its list", [](MapTrafficData& n) { n.RoadCount = 4; }, -1, -1,
         "RoadCount is 4 but the network lists 3 roads"},
        {"negative road count", [](MapTrafficData& n) { n.RoadCount = -1; }, -1, -1, "RoadCount is -1"},
        {"lane count below its list", [](MapTrafficData& n) { n.RoadData[2].LaneCount = 1; }, 2, -1,
         "road 2: LaneCount is 1 but the road lists 2 lanes"},
        {"road without lanes",
         [](MapTrafficData& n) {
             // Clearing road 1 also leaves both joint lanes of road 0 lane 0 pointing at nothing.
             // The row still expects road 1 to be blamed, so this check has to cover the roads
             // before joint lanes are followed. LaneCount is zeroed as well, or the count mismatch
             // would be a fault of its own.
             n.RoadData[1].Lanes.clear();
             n.RoadData[1].LaneCount = 0;
         },
         1, -1, "road 1: the road has no lanes"},
        {"bad intersection id", [](MapTrafficData& n) { n.RoadData[0].IntersectionID = -2; }, 0, -1,
         "IntersectionID is -2"},
        {"lane filed under another road", [](MapTrafficData& n) { n.RoadData[2].Lanes[1].RoadID = 0; }, 2, 1,
         "road 2 lane 1: RoadID is 0 but the lane is listed by road 2"},
        {"joint lane count above its list",
         [](MapTrafficData& n) { n.RoadData[0].Lanes[0].JointLaneCount = 3; }, 0, 0,
         "road 0 lane 0: JointLaneCount is 3 but the lane lists 2 joint lanes"},
        {"joint lane to a missing road",
         [](MapTrafficData& n) {
             n.RoadData[1].Lanes[1].JointLanes[0] = {7, 0};
         },
         1, 1, "road 1 lane 1: joint lane 0 names road 7, which does not exist (the network has 3 roads)"},
        {"joint lane to a negative road",
         [](MapTrafficData& n) {
             n.RoadData[0].Lanes[0].JointLanes[1] = {-1, 0};
         },
         0, 0, "joint lane 1 names road -1"},
        {"joint lane to a missing lane",
         [](MapTrafficData& n) {
             // The boundary case: road 2 has lanes 0 and 1, so 2 is the first index past its end.
             n.RoadData[0].Lanes[1].JointLanes[0] = {2, 2};
         },
         0, 1,
         "road 0 lane 1: joint lane 0 names lane 2 of road 2, which does not exist (that road has 2 lanes)"},
        {"vehicle count disagrees",
         [](MapTrafficData& n) { n.RoadData[0].Lanes[1].TotalActiveAIVehicles = 1; }, 0, 1,
         "TotalActiveAIVehicles is 1 but the lane lists 0 vehicles"},
        {"wait flag on an ordinary road",
         [](MapTrafficData& n) { n.RoadData[0].Lanes[0].WaitForClearIntersection = true; }, 0, 0,
         "intersection flag"},
        {"both intersection flags",
         [](MapTrafficData& n) {
             // "Turn" already has DontWaitForThisLane set. The second flag goes on both the lane
             // and its curve, so that the two still agree and the clash of flags is the only
             // fault.
             n.RoadData[1].Lanes[0].WaitForClearIntersection = true;
             n.RoadData[1].Lanes[0].Bezier->WaitForClearIntersection = true;
         },
         1, 0, "both WaitForClearIntersection and DontWaitForThisLane are set"},
        {"flags differ from the curve",
         [](MapTrafficData& n) { n.RoadData[1].Lanes[1].Bezier->WaitForClearIntersection = false; }, 1, 1,
         "disagree with those of its curve"},
        {"no curve", [](MapTrafficData& n) { n.RoadData[2].Lanes[0].Bezier = nullptr; }, 2, 0,
         "the lane has no curve"},
        {"curve not a start point",
         [](MapTrafficData& n) { n.RoadData[2].Lanes[0].Bezier->IsStartPoint = false; }, 2, 0,
         "not marked IsStartPoint"},
        {"no stored length", [](MapTrafficData& n) { n.RoadData[0].Lanes[1].Bezier->CachedLength = 0.0f; }, 0,
         1, "CachedLength is 0"},
        {"stale stored length",
         [](MapTrafficData& n) { n.RoadData[2].Lanes[0].Bezier->CachedLength *= 1.1f; }, 2, 0,
         "but the curve measures"},
        {"point not a number",
         [=](MapTrafficData& n) { n.RoadData[1].Lanes[0].Bezier->CachedPoints[1].y = nan; }, 1, 0,
         "stored point P1"},
        {"stored point off its object",
         [](MapTrafficData& n) {
             // "Onward" ends at z 200, so moving the object to z 210 puts it exactly 10 m from the
             // stored point. The point cache is not refreshed, which is what makes the two differ.
             n.RoadData[2].Lanes[1].Bezier->EndPoint->GetTransform().SetPosition({0, 5, 210});
         },
         2, 1, "stored point P3 is 10.000 m away from its point object"},
        {"control point object gone",
         [](MapTrafficData& n) { n.RoadData[2].Lanes[0].Bezier->BezierPoints[1] = nullptr; }, 2, 0,
         "control point 1 of the lane's curve is gone"},
        {"direction not computed",
         [](MapTrafficData& n) { n.RoadData[2].Lanes[0].Bezier->CachedDir[3] = Quaternion::Identity(); }, 2,
         0, "CachedDir[3] points"},
        {"direction not a rotation",
         [](MapTrafficData& n) { n.RoadData[0].Lanes[0].Bezier->CachedDir[0] = Quaternion(0, 0, 0, 0); }, 0,
         0, "CachedDir[0] is"},
        {"start object not the curve's",
         [](MapTrafficData& n) { n.RoadData[0].Lanes[0].StartLane = n.RoadData[0].RoadObj; }, 0, 0,
         "StartLane is not the object"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new world and network for each row keep corruptions from adding up and start the log
        // count below from zero.
        TestWorld world;
        MapTrafficData network = MakeSmallNetwork(world);
        row.corrupt(network);
        const LaneNetworkValidator::Result result = LaneNetworkValidator::Validate(network);
        EXPECT_FALSE(result.Valid);
        EXPECT_EQ(result.RoadID, row.road);
        EXPECT_EQ(result.LaneID, row.lane);
        EXPECT_NE(result.Message.find(row.message), std::string::npos) << result.Message;

        // Loading has to reach the same verdict and log it once, with the map's number in front of
        // the validator's own message.
        EXPECT_FALSE(LaneNetworkValidator::ValidateOnLoad(network, 1));
        EXPECT_EQ(world.CountLog(LogSeverity::Error, "Lane network of map 1 rejected: " + result.Message), 1);
    }
}

TEST(LaneNetworkValidator, EnforcesSizeLimits) {
    TestWorld world;
    MapTrafficData network = MakeSmallNetwork(world);
    LaneNetworkValidator::Limits limits;
    // Road 0 lane 0 continues into two lanes, which makes it the first lane over a limit of 1.
    limits.MaxJointLanes = 1;
    const LaneNetworkValidator::Result result = LaneNetworkValidator::Validate(network, limits);
    EXPECT_FALSE(result.Valid);
    EXPECT_EQ(result.RoadID, 0);
    EXPECT_EQ(result.LaneID, 0);
    EXPECT_NE(result.Message.find("2 joint lanes, more than the 1 allowed"), std::string::npos)
        << result.Message;

    // Back to the defaults, so that the joint lane limit cannot be what rejects the network this
    // time.
    limits = {};
    limits.MaxRoads = 2;
    EXPECT_NE(
        LaneNetworkValidator::Validate(network, limits).Message.find("3 roads, more than the 2 allowed"),
        std::string::npos);
}

TEST(LaneNetworkHash, SameNetworkSameBytes) {
    // Two separate builds of the same network, each in a fresh world.
    auto build = [] {
        TestWorld world;
        const MapTrafficData network = MakeSmallNetwork(world);
        // Hashing a network and hashing its serialized bytes must give the same value.
        EXPECT_EQ(LaneNetworkHash::Hash(network), LaneNetworkHash::Hash(LaneNetworkHash::Serialize(network)));
        return LaneNetworkHash::Serialize(network);
    };
    const std::vector<std::uint8_t> first = build();
    const std::vector<std::uint8_t> second = build();
    // Two empty buffers would also compare equal, so the comparison below needs this check to mean
    // anything.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(LaneNetworkHash::Hash(first), LaneNetworkHash::Hash(second));
}

TEST(LaneNetworkHash, FnvOfKnownBytes) {
    // The 64-bit FNV-1a reference values, so that the hash never drifts between builds.
    EXPECT_EQ(LaneNetworkHash::Hash(std::vector<std::uint8_t>{}), 0xcbf29ce484222325ull);
    // A single byte takes the hash through one xor followed by one multiply; doing them in the
    // other order would give a different value.
    EXPECT_EQ(LaneNetworkHash::Hash(std::vector<std::uint8_t>{'a'}), 0xaf63dc4c8601ec8cull);
}

TEST(LaneNetworkHash, AnyAuthoredChangeChangesTheHash) {
    using Change = std::function<void(MapTrafficData&)>;
    struct Row {
        const char* what;
        Change change;
    };
    // The changed networks need not be valid, since hashing does not judge them: the wait flag row
    // leaves lane and curve in disagreement. The cached point row turns a zero into -0.0f, which
    // compares equal to it, so the hash must work on the bits of a float and not on its value.
    const Row rows[] = {
        {"stored length one float step longer",
         [](MapTrafficData& n) {
             float& length = n.RoadData[2].Lanes[0].Bezier->CachedLength;
             // The smallest possible change: between 64 and 128 neighbouring floats are about
             // 0.0000076 apart, which rounding to a few decimals would hide.
             length = std::nextafter(length, 1e9f);
         }},
        {"one direction component",
         [](MapTrafficData& n) { n.RoadData[1].Lanes[0].Bezier->CachedDir[4].y += 1e-6f; }},
        {"a cached point",
         [](MapTrafficData& n) { n.RoadData[0].Lanes[1].Bezier->CachedPoints[2].x = -0.0f; }},
        {"a point object moved",
         [](MapTrafficData& n) {
             // The stored points still hold z 100 here, so the hash can only change if it reads
             // the object's position too.
             n.RoadData[0].Lanes[0].EndLane->GetTransform().SetPosition({0, 0, 100.001f});
         }},
        {"a joint lane id", [](MapTrafficData& n) { n.RoadData[1].Lanes[0].JointLanes[0].LaneID = 1; }},
        {"a wait flag", [](MapTrafficData& n) { n.RoadData[1].Lanes[0].DontWaitForThisLane = false; }},
        {"an intersection id", [](MapTrafficData& n) { n.RoadData[1].IntersectionID = 1; }},
        {"two roads swapped", [](MapTrafficData& n) { std::swap(n.RoadData[0], n.RoadData[2]); }},
        {"a lane renamed", [](MapTrafficData& n) { n.RoadData[2].Lanes[1].StartLane->SetName("Onward 2"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestWorld world;
        MapTrafficData network = MakeSmallNetwork(world);
        const std::uint64_t before = LaneNetworkHash::Hash(network);
        row.change(network);
        EXPECT_NE(LaneNetworkHash::Hash(network), before);
    }
}

TEST(LaneNetworkHash, RunTimeStateIsLeftOut) {
    TestWorld world;
    MapTrafficData network = MakeSmallNetwork(world);
    const std::uint64_t before = LaneNetworkHash::Hash(network);
    network.RoadData[1].RoadClosed = true;
    Lane& lane = network.RoadData[0].Lanes[0];
    lane.ActiveAIVehicles.emplace_back(0, 0.5f, 1.0f);
    // Kept in step with the one vehicle listed above, as the validator demands of a lane.
    lane.TotalActiveAIVehicles = 1;
    lane.TotalInactiveAIVehicles = 3;
    EXPECT_EQ(LaneNetworkHash::Hash(network), before);
}

}  // namespace
}  // namespace tr
