#pragma once

#include <array>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "traffic/RoadSurfaceProbe.h"

namespace tr {

/// The curve of one lane, on the lane's start point object. The curve runs from the start point
/// (P0) to `EndPoint` (P3) through 0, 1 or 2 control points: none is a straight segment, one a
/// quadratic curve through P0, P1, P3, two a cubic through P0, P1, P2, P3. The traffic reads
/// positions from a 4-entry point cache, the length from `CachedLength` and directions from six
/// stored rotations, so nothing but the point evaluation runs per vehicle and frame.
class LaneBezierHandler : public Component {
public:
    /// Accuracy the traffic measures lane lengths with.
    static constexpr int kTrafficAccuracy = 10;
    /// Control points a lane may carry.
    static constexpr int kMaxBezierPoints = 2;
    /// Height above a point the snapping ray starts at, metres.
    static constexpr float kSnapRayHeight = 10.0f;
    /// Longest snapping ray, metres.
    static constexpr float kSnapRayLength = 1000.0f;

    /// The lane's end point object.
    Handle<SceneObject> EndPoint;
    /// Set on the object that carries the lane (the start point); only such a handler caches points.
    bool IsStartPoint = false;
    /// 0, 1 or 2 control point objects, children of the start point object.
    std::vector<Handle<SceneObject>> BezierPoints;
    /// Authoring: the start points of the lanes that continue this one.
    std::vector<Handle<SceneObject>> JointLanes;
    /// Authoring: the lane belongs to an intersection.
    bool IsIntersection = false;
    /// Authoring: copied into `Lane::WaitForClearIntersection`.
    bool WaitForClearIntersection = false;
    /// Authoring: copied into `Lane::DontWaitForThisLane`.
    bool DontWaitForThisLane = false;
    /// Curve length in metres; stored with the network, computed on first request when not positive
    /// and never recomputed afterwards.
    float CachedLength = 0.0f;
    /// P0 (start), P1, P2, P3 (end), world metres; P1/P2 are zero when the control point is absent.
    std::array<Vector3, 4> CachedPoints{};
    /// Look rotations along the curve at t = 0, 0.2, 0.4, 0.6, 0.8 and 1; stored with the network.
    std::array<Quaternion, 6> CachedDir{};

    /// Refreshes the point cache when the scene starts.
    void Start() override;

    /// `CachedPoints[i]` for i in 0..3; the zero vector (and an error line) for any other i.
    Vector3 GetPoint(int i) const;
    /// Moves point i (0 = this object, 1 = `BezierPoints[0]`, 2 = `BezierPoints[1]`, 3 = `EndPoint`;
    /// any other i, or a point that is absent, moves nothing) to the world `position`, then
    /// refreshes the point cache.
    void SetPoint(int i, const Vector3& position);
    /// Fills `CachedPoints` from the point objects; only for a start point with an `EndPoint`.
    void UpdateCachedPoints();

    /// World point at fraction t. Exactly P0 at t == 0 and P3 at t == 1; the curve (t clamped) when
    /// `UseBezierCurve` is set and the lane has control points; otherwise the chord P0 + (P3 - P0)·t,
    /// t not clamped.
    Vector3 GetPosition(float t, bool UseBezierCurve) const;
    /// Curve length in metres: `CachedLength` when positive, else the sampled length at `Accuracy`
    /// (the straight distance for a lane without control points), which is then stored.
    float GetLength(int Accuracy);
    /// The length `GetLength` would compute from the cached points, without reading or storing
    /// `CachedLength`.
    float MeasureLength(int Accuracy) const;
    /// Curve derivative at t, metres per unit t.
    Vector3 GetVelocity(float t) const;
    /// Unit direction of travel at t: the normalised derivative, or the chord where the derivative
    /// vanishes (a control point on top of an end point); zero for a lane of no length.
    Vector3 TravelDirection(float t) const;
    /// The stored direction nearest to t: index round(clamp(t, 0, 1) × 5), halves to even; NaN reads
    /// as 0.
    const Quaternion& GetDirection(float t) const;

    /// Number of control points the curve uses (0, 1 or 2).
    int CurvePointCount() const;

    // --- authoring (editor tools and the map generator; never during play) ---------------------

    /// Drops the start point, `EndPoint` and the control points (in that order) onto the surface of
    /// the "Road" layer found by a ray from 10 m above each point straight down, at most 1000 m;
    /// logs each point's result. Uses the probe set by `SetRoadSurfaceProbe`.
    void SnapPointsToRoadSurface();
    /// Same with an explicit probe.
    void SnapPointsToRoadSurface(const RoadSurfaceProbe& probe);
    /// Appends a control point object "Bezier <index>" on the current curve (at t = 0.333 for the
    /// first, 0.666 for the second), parented to this object. Refused beyond two control points.
    void AddBezierPoint();
    /// Destroys control point `PointID` and removes it, keeping the order of the others.
    void RemoveBezierPoint(int PointID);
    /// Exchanges the world positions of the start point and `EndPoint`; control points keep theirs.
    void SwapStartAndEndPositions();
    /// Computes what is stored with the network: `CachedLength` at `Accuracy` (recomputed even when
    /// already set) and the six `CachedDir` look rotations along the curve. Refreshes the point cache
    /// first.
    void BakeStoredCurveData(int Accuracy = kTrafficAccuracy);

    /// The probe `SnapPointsToRoadSurface()` casts with. Without one, snapping reports that there is
    /// no physics world and leaves every point where it is.
    static void SetRoadSurfaceProbe(RoadSurfaceProbe probe);
    static const RoadSurfaceProbe& GetRoadSurfaceProbe();

private:
    /// The live control point objects, or false when one of them has gone.
    bool ControlPointObjects(std::array<SceneObject*, kMaxBezierPoints>& outPoints) const;
    void SnapPoint(SceneObject& point, const RoadSurfaceProbe& probe, LayerMask roadMask);
};

}  // namespace tr
