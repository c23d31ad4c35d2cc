#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "LaneTestKit.h"
#include "traffic/Bezier.h"

namespace tr {
namespace {

using test::MakeLaneCurve;
using test::TestWorld;

constexpr const char* kAccuracyMessage = "GetLength accuracy must be higher than 1!";

// A 100 m lane northwards with no, one or two control points that bend it to the east.
struct CurveKind {
    const char* name;
    std::vector<Vector3> controls;
};
const CurveKind kKinds[] = {
    {"straight", {}},
    {"quadratic", {{30, 0, 50}}},
    {"cubic", {{30, 0, 30}, {-10, 2, 70}}},
};

// One lane of each kind side by side, from start to end, with the quadratic's control point q and
// the cubic's control points c, for checking each against its own curve.
struct LaneOfEachKind {
    explicit LaneOfEachKind(TestWorld& world)
        : straight(MakeLaneCurve(world, "Straight", start, end)),
          quadratic(MakeLaneCurve(world, "Quadratic", start, end, q)),
          cubic(MakeLaneCurve(world, "Cubic", start, end, c)) {}
    const Vector3 start{0, 0, 0};
    const Vector3 end{0, 0, 100};
    const std::vector<Vector3>& q = kKinds[1].controls;
    const std::vector<Vector3>& c = kKinds[2].controls;
    LaneBezierHandler& straight;
    LaneBezierHandler& quadratic;
    LaneBezierHandler& cubic;
};

TEST(LaneBezierHandler, PointCacheFollowsThePointObjects) {
    TestWorld world;
    for (const CurveKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        LaneBezierHandler& lane = MakeLaneCurve(world, kind.name, {0, 0, 0}, {0, 0, 100}, kind.controls);
        EXPECT_EQ(lane.GetPoint(0), (Vector3{0, 0, 0}));
        EXPECT_EQ(lane.GetPoint(1), kind.controls.size() >= 1 ? kind.controls[0] : Vector3::Zero());
        EXPECT_EQ(lane.GetPoint(2), kind.controls.size() >= 2 ? kind.controls[1] : Vector3::Zero());
        EXPECT_EQ(lane.GetPoint(3), (Vector3{0, 0, 100}));
    }
    EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
}

TEST(LaneBezierHandler, SceneStartRefreshesTheCacheOfStartPointsOnly) {
    TestWorld world;
    LaneBezierHandler& carrier = MakeLaneCurve(world, "Carrier", {0, 0, 0}, {0, 0, 100});
    LaneBezierHandler& notStart = MakeLaneCurve(world, "NotStart", {0, 0, 0}, {0, 0, 100});
    LaneBezierHandler& noEnd = MakeLaneCurve(world, "NoEnd", {0, 0, 0}, {0, 0, 100});
    notStart.IsStartPoint = false;
    noEnd.EndPoint = nullptr;
    for (LaneBezierHandler* lane : {&carrier, &notStart, &noEnd})
        lane->GetTransform().SetPosition({5, 0, 0});

    world.Step();

    EXPECT_EQ(carrier.GetPoint(0), (Vector3{5, 0, 0}));
    EXPECT_EQ(carrier.GetPoint(3), (Vector3{5, 0, 100}));  // the end point is a child and moved along
    // Without IsStartPoint or an end point the cache keeps what was stored with the network.
    EXPECT_EQ(notStart.GetPoint(0), (Vector3{0, 0, 0}));
    EXPECT_EQ(noEnd.GetPoint(0), (Vector3{0, 0, 0}));
    EXPECT_EQ(noEnd.GetPoint(3), (Vector3{0, 0, 100}));
}

TEST(LaneBezierHandler, GetPointOutsideTheCacheIsZeroAndLogged) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {1, 2, 3}, {4, 5, 6});
    for (int i : {-1, 4, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lane.GetPoint(i), Vector3::Zero());
    }
    EXPECT_EQ(world.CountLog(LogSeverity::Error, "GetPoint"), 3);
}

TEST(LaneBezierHandler, PositionsAtZeroAndOneAreTheCachedEndsExactly) {
    TestWorld world;
    // Awkward coordinates, so that any evaluation of the curve at 0 or 1 would round differently.
    const Vector3 start{0.1f, 0.7f, -1234.567f}, end{987.654f, 3.3f, 0.3f};
    for (const CurveKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        LaneBezierHandler& lane = MakeLaneCurve(world, kind.name, start, end, kind.controls);
        EXPECT_EQ(lane.GetPoint(0), lane.GetTransform().Position());
        EXPECT_EQ(lane.GetPoint(3), lane.EndPoint->GetTransform().Position());
        for (bool useCurve : {true, false}) {
            EXPECT_EQ(lane.GetPosition(0.0f, useCurve), lane.GetPoint(0));
            EXPECT_EQ(lane.GetPosition(1.0f, useCurve), lane.GetPoint(3));
        }
    }
}

TEST(LaneBezierHandler, PositionFollowsTheCurveKind) {
    TestWorld world;
    const auto& [start, end, q, c, straight, quadratic, cubic] = LaneOfEachKind(world);
    for (float t : {0.25f, 0.5f, 0.9f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(straight.GetPosition(t, true), Vector3::LerpUnclamped(start, end, t));
        EXPECT_EQ(quadratic.GetPosition(t, true), Bezier::GetPoint(start, q[0], end, t));
        EXPECT_EQ(cubic.GetPosition(t, true), Bezier::GetPoint(start, c[0], c[1], end, t));
    }
}

TEST(LaneBezierHandler, WithoutTheCurveAPositionLiesOnTheChord) {
    TestWorld world;
    const Vector3 start{10, 1, 0}, end{10, 5, 100};
    for (const CurveKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        LaneBezierHandler& lane = MakeLaneCurve(world, kind.name, start, end, kind.controls);
        EXPECT_EQ(lane.GetPosition(0.5f, false), (Vector3{10, 3, 50}));
        // The chord is not clamped: vehicles past the end keep going straight on.
        EXPECT_EQ(lane.GetPosition(1.5f, false), (Vector3{10, 7, 150}));
        EXPECT_EQ(lane.GetPosition(-0.5f, false), (Vector3{10, -1, -50}));
    }
    // The curve itself stays within its ends.
    LaneBezierHandler& cubic = MakeLaneCurve(world, "Clamped", start, end, kKinds[2].controls);
    EXPECT_EQ(cubic.GetPosition(1.5f, true), end);
}

TEST(LaneBezierHandler, LengthWithoutStoredLength) {
    TestWorld world;
    struct Row {
        const char* name;
        std::vector<Vector3> controls;
        float length;
    };
    const Row rows[] = {
        // No control points: the straight distance, in full.
        {"straight", {}, 100.0f},
        // One control point in the middle of the chord: a straight quadratic sampled to 0.9.
        {"quadratic on the chord", {{0, 0, 50}}, 90.0f},
        {"cubic on the chord", {{0, 0, 100.0f / 3}, {0, 0, 200.0f / 3}}, 90.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LaneBezierHandler& lane = MakeLaneCurve(world, row.name, {0, 0, 0}, {0, 0, 100}, row.controls);
        const float length = lane.GetLength(10);
        if (row.controls.empty()) {
            EXPECT_EQ(length, row.length);
        } else {
            EXPECT_NEAR(length, row.length, 1e-3f);
        }
        EXPECT_EQ(lane.CachedLength, length);
    }
}

TEST(LaneBezierHandler, StoredLengthIsNeverRecomputed) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100}, {{20, 0, 50}});
    lane.CachedLength = 42.0f;
    lane.SetPoint(3, {0, 0, 500});
    lane.SetPoint(1, {-80, 0, 10});
    EXPECT_EQ(lane.GetPoint(3), (Vector3{0, 0, 500}));
    EXPECT_EQ(lane.GetLength(10), 42.0f);
    EXPECT_EQ(lane.GetLength(1), 42.0f);  // no accuracy error either: nothing is evaluated
    EXPECT_FALSE(world.LogContains(kAccuracyMessage));

    // A length computed on first request is kept the same way.
    LaneBezierHandler& fresh = MakeLaneCurve(world, "Fresh", {0, 0, 0}, {0, 0, 100});
    EXPECT_EQ(fresh.GetLength(10), 100.0f);
    fresh.SetPoint(3, {0, 0, 300});
    EXPECT_EQ(fresh.GetLength(10), 100.0f);
}

TEST(LaneBezierHandler, CurvedLengthWithPoorAccuracyIsZeroAndLogged) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100}, {{20, 0, 50}});
    EXPECT_EQ(lane.GetLength(1), 0.0f);
    EXPECT_EQ(world.CountLog(LogSeverity::Error, kAccuracyMessage), 1);
    // Nothing usable was stored, so the next request measures again.
    EXPECT_GT(lane.GetLength(10), 0.0f);
}

TEST(LaneBezierHandler, DirectionIsTheStoredOneNearestToT) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100});
    // Six distinguishable headings: 0, 10 ... 50 degrees.
    for (int i = 0; i < 6; ++i)
        lane.CachedDir[static_cast<std::size_t>(i)] =
            Quaternion::Euler(0.0f, 10.0f * static_cast<float>(i), 0.0f);
    struct Row {
        float t;
        int index;
    };
    const Row rows[] = {
        {0.0f, 0},
        {0.29f, 1},  // 1.45 rounds down to the entry for 0.2
        {0.5f, 2},   // 2.5 rounds to the even 2 (the entry for 0.4)
        {0.7f, 4},   // 3.5 rounds to the even 4 (the entry for 0.8)
        {0.9f, 4},   // 4.5 rounds to the even 4
        {0.95f, 5},
        {1.0f, 5},
        {-3.0f, 0},  // clamped to 0
        {7.0f, 5},   // clamped to 1
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_EQ(lane.GetDirection(row.t), lane.CachedDir[static_cast<std::size_t>(row.index)]);
    }
}

TEST(LaneBezierHandler, VelocityFollowsTheCurveKind) {
    TestWorld world;
    const auto& [start, end, q, c, straight, quadratic, cubic] = LaneOfEachKind(world);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(straight.GetVelocity(t), end - start);
        EXPECT_EQ(quadratic.GetVelocity(t), Bezier::GetFirstDerivative(start, q[0], end, t));
        EXPECT_EQ(cubic.GetVelocity(t), Bezier::GetFirstDerivative(start, c[0], c[1], end, t));
    }
}

TEST(LaneBezierHandler, SetPointMovesTheNamedPointAndRefreshesTheCache) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100}, {{5, 0, 30}, {5, 0, 60}});
    SceneObject& end = *lane.EndPoint;
    SceneObject& first = *lane.BezierPoints[0];
    SceneObject& second = *lane.BezierPoints[1];

    lane.SetPoint(1, {7, 0, 31});
    lane.SetPoint(2, {8, 0, 61});
    lane.SetPoint(3, {1, 0, 101});
    EXPECT_EQ(first.GetTransform().Position(), (Vector3{7, 0, 31}));
    EXPECT_EQ(second.GetTransform().Position(), (Vector3{8, 0, 61}));
    EXPECT_EQ(end.GetTransform().Position(), (Vector3{1, 0, 101}));
    EXPECT_EQ(lane.GetPoint(1), (Vector3{7, 0, 31}));
    EXPECT_EQ(lane.GetPoint(2), (Vector3{8, 0, 61}));
    EXPECT_EQ(lane.GetPoint(3), (Vector3{1, 0, 101}));

    // Moving the start carries its children along.
    lane.SetPoint(0, {0, 10, 0});
    EXPECT_EQ(lane.GetPoint(0), (Vector3{0, 10, 0}));
    EXPECT_EQ(lane.GetPoint(3), (Vector3{1, 10, 101}));

    // An index outside 0..3 moves nothing but still refreshes the cache.
    end.GetTransform().SetPosition({50, 0, 50});
    lane.SetPoint(7, {999, 999, 999});
    EXPECT_EQ(lane.GetTransform().Position(), (Vector3{0, 10, 0}));
    EXPECT_EQ(end.GetTransform().Position(), (Vector3{50, 0, 50}));
    EXPECT_EQ(lane.GetPoint(3), (Vector3{50, 0, 50}));
}

TEST(LaneBezierHandler, SetPointOnAnAbsentControlPointMovesNothing) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100}, {{5, 0, 30}});
    lane.SetPoint(2, {1, 1, 1});
    EXPECT_EQ(lane.GetPoint(2), Vector3::Zero());
    EXPECT_EQ(lane.GetPoint(1), (Vector3{5, 0, 30}));
}

TEST(LaneBezierHandler, MissingControlPointObjectKeepsTheStoredPoints) {
    TestWorld world;
    LaneBezierHandler& lane = MakeLaneCurve(world, "Lane", {0, 0, 0}, {0, 0, 100}, {{5, 0, 30}});
    SceneObject& control = *lane.BezierPoints[0];
    world.GetScene().Destroy(control);
    world.Step();  // destroyed at the end of the frame
    lane.EndPoint->GetTransform().SetPosition({0, 0, 200});
    lane.UpdateCachedPoints();
    EXPECT_EQ(lane.GetPoint(1), (Vector3{5, 0, 30}));
    EXPECT_EQ(lane.GetPoint(3), (Vector3{0, 0, 100}));
    EXPECT_TRUE(world.LogContains("a control point of Lane is gone"));
}

TEST(LaneBezierHandler, BakedDataLooksAlongTheCurve) {
    TestWorld world;
    // A quarter turn from heading north to heading east.
    LaneBezierHandler& lane = MakeLaneCurve(world, "Turn", {0, 0, 0}, {20, 0, 20}, {{0, 0, 20}});
    lane.CachedLength = 5.0f;
    lane.BakeStoredCurveData();
    EXPECT_NEAR(lane.CachedLength, Bezier::GetLength({0, 0, 0}, {0, 0, 20}, {20, 0, 20}, 10), 1e-5f);
    EXPECT_LT(Quaternion::Angle(lane.CachedDir[0], Quaternion::LookRotation(Vector3::Forward())), 0.01f);
    EXPECT_LT(Quaternion::Angle(lane.CachedDir[5], Quaternion::LookRotation(Vector3::Right())), 0.01f);
    const Vector3 middle = lane.CachedDir[2] * Vector3::Forward();
    EXPECT_GT(middle.x, 0.0f);
    EXPECT_GT(middle.z, 0.0f);

    // A control point on top of the start has no tangent there; the chord stands in.
    LaneBezierHandler& kinked = MakeLaneCurve(world, "Kinked", {0, 0, 0}, {10, 0, 0}, {{0, 0, 0}});
    kinked.BakeStoredCurveData();
    EXPECT_LT(Quaternion::Angle(kinked.CachedDir[0], Quaternion::LookRotation(Vector3::Right())), 0.01f);
}

}  // namespace
}  // namespace tr
