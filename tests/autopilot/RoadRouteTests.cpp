// The autopilot's road planner on small hand-made networks: routes follow the lanes' direction,
// pass from one lane to the next, cross the map's wrapping edge without a jump, and give up
// (empty) where no lane chain joins the two places.
#include <gtest/gtest.h>

#include "autopilot/RoadRoute.h"

namespace tr {
namespace {

constexpr float kMap = 1000.0f;

RoadRoute::LanePath Straight(Vector3 from, Vector3 to, std::vector<int> next) {
    RoadRoute::LanePath lane;
    for (int i = 0; i < RoadRoute::kSamplesPerLane; ++i) {
        const float t = static_cast<float>(i) / (RoadRoute::kSamplesPerLane - 1);
        lane.points.push_back(from + (to - from) * t);
    }
    lane.next = std::move(next);
    return lane;
}

/// A loop of four one-way lanes round a square (clockwise seen from above: north, east, south,
/// west sides), plus a lane that leads away eastwards over the map's edge and ends there.
RoadRoute Square() {
    RoadRoute roads;
    std::vector<RoadRoute::LanePath> lanes;
    lanes.push_back(Straight({0, 0, 0}, {0, 0, 200}, {1}));         // 0: up the west side
    lanes.push_back(Straight({0, 0, 200}, {200, 0, 200}, {2, 4}));  // 1: along the north side
    lanes.push_back(Straight({200, 0, 200}, {200, 0, 0}, {3}));     // 2: down the east side
    lanes.push_back(Straight({200, 0, 0}, {0, 0, 0}, {0}));         // 3: back along the south side
    // 4: from the north-east corner east to the edge (x = 500), continuing at x = -500 as lane 5
    lanes.push_back(Straight({200, 0, 200}, {499, 0, 200}, {5}));
    lanes.push_back(Straight({-501, 0, 200}, {-300, 0, 200}, {}));  // 5: the far side of the edge
    roads.SetLanes(std::move(lanes), kMap);
    return roads;
}

TEST(RoadRoute, DeltaAndDistanceTakeTheShortWayRoundTheWrap) {
    const RoadRoute roads = Square();
    struct Case {
        Vector3 from, to;
        float dx, dz;
    } cases[] = {
        {{0, 0, 0}, {100, 0, 0}, 100, 0},          // inside the map: the plain difference
        {{490, 0, 0}, {-490, 0, 0}, 20, 0},        // across the east edge: 20 m on, not 980 back
        {{0, 0, -495}, {0, 0, 495}, 0, -10},       // across the south edge
        {{480, 0, 480}, {-480, 0, -480}, 40, 40},  // across the corner
    };
    for (const Case& c : cases) {
        const Vector3 d = roads.Delta(c.from, c.to);
        EXPECT_NEAR(d.x, c.dx, 1e-3f);
        EXPECT_NEAR(d.z, c.dz, 1e-3f);
    }
    EXPECT_NEAR(roads.FlatDistance({490, 5, 0}, {-490, -5, 0}), 20.0f, 1e-3f);  // height left out
}

TEST(RoadRoute, TheNearestLaneRunsTheWayTheRiderFaces) {
    const RoadRoute roads = Square();
    int point = -1;
    // Standing at the south-west corner: the west side runs north, the south side runs west.
    EXPECT_EQ(roads.NearestLane({1, 0, 10}, {0, 0, 1}, point), 0);
    EXPECT_EQ(roads.NearestLane({10, 0, 1}, {-1, 0, 0}, point), 3);
    // Facing south on the west side: no lane there runs south.
    EXPECT_NE(roads.NearestLane({1, 0, 100}, {0, 0, -1}, point), 0);
    // Any way at all takes the closest point.
    EXPECT_EQ(roads.NearestLane({1, 0, 100}, Vector3::Zero(), point), 0);
    EXPECT_EQ(point, 4);
}

TEST(RoadRoute, APlanFollowsTheLanesRoundToAGoalBehindTheRider) {
    const RoadRoute roads = Square();
    // On the south side riding west, to a point half way up the east side: the only way is round
    // the loop, north then east then south.
    const std::vector<Vector3> route = roads.Plan({150, 0, 0}, {-1, 0, 0}, {200, 0, 100});
    ASSERT_FALSE(route.empty());
    EXPECT_NEAR(route.back().x, 200.0f, 1e-3f);
    EXPECT_NEAR(route.back().z, 100.0f, 1e-3f);
    bool passedNorthWest = false, passedNorthEast = false;
    for (const Vector3& p : route) {
        passedNorthWest |= p.x < 1.0f && p.z > 199.0f;
        passedNorthEast |= p.x > 199.0f && p.z > 199.0f;
    }
    EXPECT_TRUE(passedNorthWest);
    EXPECT_TRUE(passedNorthEast);
    // No waypoint is more than a lane sample apart from the one before: the route has no jumps.
    for (std::size_t i = 1; i < route.size(); ++i)
        EXPECT_LT((route[i] - route[i - 1]).Magnitude(), 45.0f) << i;
}

TEST(RoadRoute, ARouteAcrossTheMapEdgeIsUnwrapped) {
    const RoadRoute roads = Square();
    const std::vector<Vector3> route = roads.Plan({100, 0, 200}, {1, 0, 0}, {-400, 0, 200});
    ASSERT_FALSE(route.empty());
    // The goal is reached by riding on east: it comes out at x = 600, the goal's shifted copy.
    EXPECT_NEAR(route.back().x, 600.0f, 1e-3f);
    for (std::size_t i = 1; i < route.size(); ++i)
        EXPECT_GT(route[i].x, route[i - 1].x - 1e-3f) << i;
}

TEST(RoadRoute, NoLaneChainGivesNoRoute) {
    const RoadRoute roads = Square();
    // Lane 5 is a dead end: from there nothing leads back to the square.
    EXPECT_TRUE(roads.Plan({-400, 0, 200}, {1, 0, 0}, {0, 0, 100}).empty());
    RoadRoute none;
    EXPECT_TRUE(none.Plan({0, 0, 0}, {0, 0, 1}, {10, 0, 10}).empty());
}

TEST(RoadRoute, ARunUpStartsBackAlongTheLanesThatLeadStraightIn) {
    const RoadRoute roads = Square();
    struct Case {
        Vector3 target, heading;
        float length;
        Vector3 start;
    } cases[] = {
        // Half way along the north side: back to its corner, where the lane before turns 90°.
        {{100, 0, 200}, {1, 0, 0}, 150.0f, {0, 0, 200}},
        // Within one lane: back by whole samples (25 m) until the length is covered.
        {{100, 0, 200}, {1, 0, 0}, 40.0f, {50, 0, 200}},
        // Beyond the map's edge: back over it onto the lane that runs straight into this one
        // (the samples there are 37.4 m apart).
        {{-400, 0, 200}, {1, 0, 0}, 150.0f, {424.25f, 0, 200}},
    };
    for (const Case& c : cases) {
        const Vector3 start = roads.RunUpStart(c.target, c.heading, c.length);
        EXPECT_NEAR(start.x, c.start.x, 0.5f) << c.target.x << " " << c.length;
        EXPECT_NEAR(start.z, c.start.z, 0.5f) << c.target.x << " " << c.length;
    }
    RoadRoute none;
    EXPECT_NEAR(none.RunUpStart({5, 0, 5}, {1, 0, 0}, 100.0f).x, 5.0f, 1e-3f);  // no lanes: the target
}

}  // namespace
}  // namespace tr
