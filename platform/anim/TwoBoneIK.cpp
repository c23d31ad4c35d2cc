/*
 * Solves a limb in closed form from its current pose. The two bone lengths and the distance to the
 * target make a triangle, a helper picks the side on which its corner lies, and the law of cosines
 * places the middle joint. The upper bone is then turned onto that joint and the lower bone onto
 * the reached point, in that order, because the second turn depends on the first.
 */
#include "platform/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/scene/Transform.h"

namespace tr {
namespace {

constexpr float kReachMargin = 1e-4f;

/// A unit vector across `dir`: the pole's part across it, else the current bend's, else any.
Vector3 BendDirection(const Vector3& dir, const Vector3& pole, const Vector3& currentBend) {
    // A zero vector or one nearly parallel to `dir` leaves almost nothing across it, so the next
    // candidate is tried.
    for (const Vector3& candidate : {pole, currentBend}) {
        Vector3 across = Vector3::ProjectOnPlane(candidate, dir);
        if (across.SqrMagnitude() > 1e-8f) return across.Normalized();
    }
    Vector3 any = std::abs(dir.y) < 0.9f ? Vector3::Up() : Vector3::Right();
    return Vector3::ProjectOnPlane(any, dir).Normalized();
}

}  // namespace

void TwoBoneIK::Solve(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                      const Vector3& poleDirection) {
    Vector3 a = upper.Position();
    Vector3 b = lower.Position();
    Vector3 c = end.Position();
    float upperLength = (b - a).Magnitude();
    float lowerLength = (c - b).Magnitude();
    Vector3 toTarget = target - a;
    float distance = toTarget.Magnitude();
    if (upperLength < 1e-5f || lowerLength < 1e-5f || distance < 1e-5f) return;

    Vector3 dir = toTarget / distance;
    float reach = std::clamp(distance, std::abs(upperLength - lowerLength) + kReachMargin,
                             upperLength + lowerLength - kReachMargin);
    // With both bones 0.3 and a reach of 0.3, cosUpper is 0.5 (60°), putting the middle 0.15 along
    // `dir` and about 0.26 along `bend`.
    Vector3 bend = BendDirection(dir, poleDirection, b - a);
    // Law of cosines: the angle at the upper joint between the reach line and the upper bone.
    float cosUpper = (upperLength * upperLength + reach * reach - lowerLength * lowerLength) /
                     (2.0f * upperLength * reach);
    cosUpper = std::clamp(cosUpper, -1.0f, 1.0f);
    float sinUpper = std::sqrt(std::max(0.0f, 1.0f - cosUpper * cosUpper));
    Vector3 middle = a + dir * (upperLength * cosUpper) + bend * (upperLength * sinUpper);

    upper.SetRotation(Quaternion::FromToRotation(b - a, middle - a) * upper.Rotation());
    // Turning the upper bone has moved the joints below it, so `b` and `c` are stale here.
    Vector3 newMiddle = lower.Position();
    Vector3 reached = a + dir * reach;
    lower.SetRotation(Quaternion::FromToRotation(end.Position() - newMiddle, reached - newMiddle) *
                      lower.Rotation());
}

}  // namespace tr
