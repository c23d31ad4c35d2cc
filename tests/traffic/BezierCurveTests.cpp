/*
 * Tests how BezierCurve picks four points out of its list and passes them to the Bezier functions.
 * Segment k uses points 3k to 3k + 3, so neighbouring segments share an end point. Results are
 * compared with direct Bezier calls on the same points, which leaves the curve formulas themselves
 * to their own tests. Segments that do not exist must give a neutral value and log an error.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "traffic/Bezier.h"
#include "traffic/BezierCurve.h"

namespace tr {
namespace {

using test::TestWorld;

constexpr const char* kTooFewPoints = "Invalid wanted point, there isn't enough points available!";

// Two segments: 0..3 a bend, 3..6 with both control points at zero (a jump).
BezierCurve& MakePath(TestWorld& world) {
    SceneObject& object = world.Create("Path");
    // The object is away from the origin, so local and world results differ and a missing offset
    // is noticed.
    object.GetTransform().SetPosition({100, 0, 200});
    auto& path = object.AddComponent<BezierCurve>();
    path.Points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 20}, {0, 0, 0}, {0, 0, 0}, {50, 0, 50}};
    return path;
}

// A new component has no points, so a path has no segment until at least four are set.
TEST(BezierCurve, DefaultsForTheEditingTools) {
    TestWorld world;
    auto& path = world.Create("Path").AddComponent<BezierCurve>();
    EXPECT_TRUE(path.Points.empty());
    EXPECT_EQ(path.DisplayMargin, 5);
    EXPECT_EQ(path.DisplayCenter, 5);
    EXPECT_EQ(path.OpacityOfHidden, 0.25f);
    EXPECT_FALSE(path.ScriptDisabled || path.IsPlayerPath || path.DrawLinkLines);
}

TEST(BezierCurve, SegmentsEvaluateTheirFourPoints) {
    TestWorld world;
    BezierCurve& path = MakePath(world);
    const auto& p = path.Points;
    EXPECT_EQ(path.GetPoint(0.5f, 0, false), Bezier::GetPoint(p[0], p[1], p[2], p[3], 0.5f));
    // The third argument chooses world space: the object's position is added to the local result.
    EXPECT_EQ(path.GetPoint(0.5f, 0, true),
              Bezier::GetPoint(p[0], p[1], p[2], p[3], 0.5f) + Vector3(100, 0, 200));
    // Segment 1 starts at index 3, the end point of segment 0.
    EXPECT_EQ(path.GetPoint(0.25f, 1, false), Bezier::GetPoint(p[3], p[4], p[5], p[6], 0.25f));
    EXPECT_EQ(path.GetVelocity(0.5f, 0), Bezier::GetFirstDerivative(p[0], p[1], p[2], p[3], 0.5f));
    EXPECT_EQ(path.GetLength(0, 10), Bezier::GetLength(p[0], p[1], p[2], p[3], 10));
    // The stored point comes back as it is, without the object's offset of (100, 0, 200).
    EXPECT_EQ(path.GetPointPos(6), (Vector3{50, 0, 50}));
    // At the start the bend heads north (+Z).
    EXPECT_LT(Quaternion::Angle(path.GetDirection(0.0f, 0), Quaternion::Identity()), 0.01f);
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
}

TEST(BezierCurve, MissingSegmentsAreRefusedWithTheirMessage) {
    TestWorld world;
    BezierCurve& path = MakePath(world);
    // Seven points make segments 0 and 1. Segment 2 would need 3 * 2 + 4 = 10 points.
    for (int segment : {2, 5, -1}) {
        SCOPED_TRACE(segment);
        world.ClearLog();
        EXPECT_EQ(path.GetPoint(0.5f, segment, true), Vector3::Zero());
        EXPECT_EQ(path.GetLength(segment, 10), 0.0f);
        EXPECT_EQ(path.GetVelocity(0.5f, segment), Vector3::Zero());
        EXPECT_EQ(path.GetDirection(0.5f, segment), Quaternion::Identity());
        // One error from each of the four calls above.
        EXPECT_EQ(world.CountLog(LogSeverity::Error, kTooFewPoints), 4);
    }
    // Exactly 3k + 4 points are enough for segment k.
    path.Points.resize(4);
    world.ClearLog();
    path.GetPoint(0.5f, 0, false);
    path.GetPoint(0.5f, 1, false);
    // Four points are enough for segment 0, but segment 1 needs seven, so only the second call
    // logs.
    EXPECT_EQ(world.CountLog(LogSeverity::Error, kTooFewPoints), 1);
}

TEST(BezierCurve, DirectionOfAZeroVelocityIsTheIdentity) {
    TestWorld world;
    auto& path = world.Create("Flat").AddComponent<BezierCurve>();
    // Four equal points give a velocity of zero, which has no direction to turn into a rotation.
    // This is a valid curve, so no error is logged either.
    path.Points = {{3, 0, 3}, {3, 0, 3}, {3, 0, 3}, {3, 0, 3}};
    EXPECT_EQ(path.GetDirection(0.5f, 0), Quaternion::Identity());
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
}

TEST(BezierCurve, TeleportPoints) {
    TestWorld world;
    BezierCurve& path = MakePath(world);
    struct Row {
        int segment;
        bool teleport;
    };
    const Row rows[] = {
        {1, true},   // both control points of segment 1 are zero
        {0, false},  // the first segment never is
        {2, false},  // past the end
        {-1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.segment);
        EXPECT_EQ(path.IsTeleportPoint(row.segment), row.teleport);
    }
    // Points 1 and 2 are the control points of segment 0, so now only its being first keeps it
    // from counting as a jump.
    path.Points[1] = path.Points[2] = Vector3::Zero();
    EXPECT_FALSE(path.IsTeleportPoint(0));  // still not, even with zero control points
    // Point 5 is the second control point of segment 1. Point 4 is still zero, which shows that
    // both must be.
    path.Points[5] = {0, 0.5f, 0};
    EXPECT_FALSE(path.IsTeleportPoint(1));  // one non-zero control point makes it a curve
}

}  // namespace
}  // namespace tr
