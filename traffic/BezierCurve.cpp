/*
 * Answers queries on a chain of cubic segments by turning a segment number k into the index 3k of
 * its first point and handing four points to Bezier. GetPoint, GetLength and GetVelocity ask
 * HasSegment first, and GetDirection relies on the check in GetVelocity. A failed query returns a
 * zero value that can also be a real result, so the caller cannot tell the two apart by the value.
 */
#include "traffic/BezierCurve.h"

#include <cstddef>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "traffic/Bezier.h"

namespace tr {

Vector3 BezierCurve::GetPointPos(int i) const {
    if (i < 0 || i >= static_cast<int>(Points.size())) {
        Log::Errorf("BezierCurve.GetPointPos: point {} of {} does not exist", i, GetObject().Name());
        return Vector3::Zero();
    }
    return Points[static_cast<std::size_t>(i)];
}

bool BezierCurve::HasSegment(int k) const {
    // note: a negative segment fails the same way as one past the end instead of reading before
    // the list.
    const long long last = static_cast<long long>(Points.size()) - 1;
    // With 7 points `last` is 6: segment 1 ends at index 6 and passes, segment 2 would need index
    // 9 and fails. The 64-bit product cannot overflow for a large k, and an empty list gives -1,
    // which no segment passes.
    if (k < 0 || 3LL * k + 3 > last) {
        Log::Error("Invalid wanted point, there isn't enough points available!");
        return false;
    }
    return true;
}

bool BezierCurve::IsTeleportPoint(int StartingPoint) const {
    const long long first = 3LL * StartingPoint;
    if (first < 3) return false;
    // Only the two control points have to exist here, not the segment's end point, and a missing
    // one gives false without an error line.
    if (first + 2 >= static_cast<long long>(Points.size())) return false;
    return Points[static_cast<std::size_t>(first + 1)] == Vector3::Zero() &&
           Points[static_cast<std::size_t>(first + 2)] == Vector3::Zero();
}

Vector3 BezierCurve::GetPoint(float t, int StartingPoint, bool InWorldSpace) const {
    if (!HasSegment(StartingPoint)) return Vector3::Zero();
    const std::size_t k = 3 * static_cast<std::size_t>(StartingPoint);
    const Vector3 point = Bezier::GetPoint(Points[k], Points[k + 1], Points[k + 2], Points[k + 3], t);
    // Only the object's position is added; its rotation and scale do not affect the result.
    return InWorldSpace ? point + GetTransform().Position() : point;
}

float BezierCurve::GetLength(int StartingPoint, int Accuracy) const {
    if (!HasSegment(StartingPoint)) return 0.0f;
    const std::size_t k = 3 * static_cast<std::size_t>(StartingPoint);
    return Bezier::GetLength(Points[k], Points[k + 1], Points[k + 2], Points[k + 3], Accuracy);
}

Vector3 BezierCurve::GetVelocity(float t, int StartingPoint) const {
    if (!HasSegment(StartingPoint)) return Vector3::Zero();
    const std::size_t k = 3 * static_cast<std::size_t>(StartingPoint);
    return Bezier::GetFirstDerivative(Points[k], Points[k + 1], Points[k + 2], Points[k + 3], t);
}

Quaternion BezierCurve::GetDirection(float t, int StartingPoint) const {
    const Vector3 velocity = GetVelocity(t, StartingPoint);
    // A zero vector has no direction to look along. It comes from a missing segment or from a
    // control point lying on its end point, for example at t = 0.
    if (velocity == Vector3::Zero()) return Quaternion::Identity();
    return Quaternion::LookRotation(velocity.Normalized());
}

}  // namespace tr
