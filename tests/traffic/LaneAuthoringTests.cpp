#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LaneTestKit.h"
#include "platform/scene/Layers.h"

namespace tr {
namespace {

using test::MakeLaneCurve;
using test::TestWorld;

// A flat road surface at height 2 m for x below 50 m, nothing beyond; records every cast.
struct FakeRoad {
    struct Cast {
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        LayerMask mask;
    };
    std::vector<Cast> casts;

    RoadSurfaceProbe Probe() {
        return [this](const Vector3& origin, const Vector3& direction, float maxDistance,
                      LayerMask mask) -> std::optional<Vector3> {
            casts.push_back({origin, direction, maxDistance, mask});
            if (origin.x >= 50.0f || origin.y < 2.0f || origin.y - maxDistance > 2.0f) return std::nullopt;
            return Vector3{origin.x, 2.0f, origin.z};
        };
    }
};

std::vector<std::string> Messages(const TestWorld& world) {
    std::vector<std::string> lines;
    for (const LogEntry& entry : world.LogLines())
        lines.push_back(entry.message);
    return lines;
}

TEST(LaneAuthoring, SnapDropsEveryPointOntoTheRoadInOrder) {
    TestWorld world;
    LaneBezierHandler& lane =
        MakeLaneCurve(world, "Lane 7", {0, 9, 0}, {0, 30, 100}, {{10, 3, 30}, {60, 4, 60}});
    FakeRoad road;
    world.ClearLog();
    lane.SnapPointsToRoadSurface(road.Probe());

    // Start first (its children move with it), then the end, then the control points last to first.
    ASSERT_EQ(road.casts.size(), 4u);
    EXPECT_EQ(road.casts[0].origin, (Vector3{0, 19, 0}));
    for (const FakeRoad::Cast& cast : road.casts) {
        EXPECT_EQ(cast.direction, Vector3::Down());
        EXPECT_EQ(cast.maxDistance, 1000.0f);
        EXPECT_EQ(cast.mask, Layers::GetMask({"Road"}));
    }
    EXPECT_EQ(Messages(world), (std::vector<std::string>{
                                   "Lane 7 snapped to road surface!",
                                   "Lane 7 End snapped to road surface!",
                                   "Could not find any valid surfaces below Bezier 1 to snap to!",
                                   "Bezier 0 snapped to road surface!",
                               }));
    EXPECT_EQ(lane.GetTransform().Position(), (Vector3{0, 2, 0}));
    EXPECT_EQ(lane.EndPoint->GetTransform().Position(), (Vector3{0, 2, 100}));
    EXPECT_EQ(lane.BezierPoints[0]->GetTransform().Position(), (Vector3{10, 2, 30}));
    // The missed point stays where the start's move left it (7 m lower, as its parent dropped 7 m).
    EXPECT_EQ(lane.BezierPoints[1]->GetTransform().Position(), (Vector3{60, -3, 60}));
    EXPECT_EQ(lane.GetPoint(3), (Vector3{0, 2, 100}));
}

TEST(LaneAuthoring, SnapWithoutPhysicsLeavesThePointsAndSaysSo) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 9, 0}, {0, 30, 100});
    LaneBezierHandler::SetRoadSurfaceProbe(nullptr);
    lane.SnapPointsToRoadSurface();
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "no physics world"), 1);
    EXPECT_EQ(lane.GetTransform().Position(), (Vector3{0, 9, 0}));

    // The shared probe is what the map builder connects to the physics world.
    FakeRoad road;
    LaneBezierHandler::SetRoadSurfaceProbe(road.Probe());
    lane.SnapPointsToRoadSurface();
    LaneBezierHandler::SetRoadSurfaceProbe(nullptr);
    EXPECT_EQ(road.casts.size(), 2u);
    EXPECT_EQ(lane.GetTransform().Position(), (Vector3{0, 2, 0}));
}

TEST(LaneAuthoring, AddBezierPointPlacesPointsOnTheCurrentCurve) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100});

    lane.AddBezierPoint();
    ASSERT_EQ(lane.BezierPoints.size(), 1u);
    SceneObject& first = *lane.BezierPoints[0];
    EXPECT_EQ(first.Name(), "Bezier 0");
    EXPECT_EQ(first.GetTransform().Parent(), &lane.GetTransform());
    EXPECT_NEAR(first.GetTransform().Position().z, 33.3f, 1e-3f);  // a third of the way, on the chord
    EXPECT_EQ(first.GetTransform().Position().x, 0.0f);

    // Bend it, then add the second point two thirds along the quadratic it now makes.
    lane.SetPoint(1, {30, 0, 50});
    const Vector3 onQuadratic = lane.GetPosition(0.666f, true);
    lane.AddBezierPoint();
    ASSERT_EQ(lane.BezierPoints.size(), 2u);
    EXPECT_EQ(lane.BezierPoints[1]->Name(), "Bezier 1");
    EXPECT_EQ(lane.BezierPoints[0].Get(), &first);
    const Vector3 second = lane.BezierPoints[1]->GetTransform().Position();
    EXPECT_LT(Vector3::Distance(second, onQuadratic), 1e-3f);
    EXPECT_EQ(lane.GetPoint(2), second);

    // A lane uses at most two control points.
    lane.AddBezierPoint();
    EXPECT_EQ(lane.BezierPoints.size(), 2u);
    EXPECT_TRUE(world.LogContains("already has 2 control points"));
}

TEST(LaneAuthoring, RemoveBezierPointKeepsTheOthersInOrder) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100}, {{5, 0, 30}, {-5, 0, 60}});
    SceneObject* second = lane.BezierPoints[1].Get();
    Handle<SceneObject> removed = lane.BezierPoints[0];

    lane.RemoveBezierPoint(0);
    ASSERT_EQ(lane.BezierPoints.size(), 1u);
    EXPECT_EQ(lane.BezierPoints[0].Get(), second);
    EXPECT_EQ(lane.GetPoint(1), (Vector3{-5, 0, 60}));  // now a quadratic through the remaining point
    EXPECT_EQ(lane.GetPoint(2), Vector3::Zero());
    world.Step();
    EXPECT_FALSE(removed);

    lane.RemoveBezierPoint(3);  // no such point: nothing happens
    EXPECT_EQ(lane.BezierPoints.size(), 1u);
    EXPECT_TRUE(world.LogContains("has no control point 3"));
}

TEST(LaneAuthoring, SwapExchangesTheEndsAndLeavesControlPointsInPlace) {
    TestWorld world;
    LaneBezierHandler& lane =
        MakeLaneCurve(world, "Lane", {0, 0, 0}, {10, 0, 100}, {{5, 0, 30}, {-5, 0, 60}});
    lane.SwapStartAndEndPositions();
    EXPECT_EQ(lane.GetTransform().Position(), (Vector3{10, 0, 100}));
    EXPECT_EQ(lane.EndPoint->GetTransform().Position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(lane.BezierPoints[0]->GetTransform().Position(), (Vector3{5, 0, 30}));
    EXPECT_EQ(lane.BezierPoints[1]->GetTransform().Position(), (Vector3{-5, 0, 60}));
    // Everything hangs under the start point again.
    EXPECT_EQ(lane.EndPoint->GetTransform().Parent(), &lane.GetTransform());
    EXPECT_EQ(lane.BezierPoints[0]->GetTransform().Parent(), &lane.GetTransform());
    EXPECT_EQ(lane.GetPoint(0), (Vector3{10, 0, 100}));
    EXPECT_EQ(lane.GetPoint(3), (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace tr
