/*
 * Out-of-line vector operations for stepping, projecting, measuring angles and smoothing, built on
 * the inline arithmetic in the header. They work on squared lengths where they can and take a
 * square root only when a real length is needed. The one state kept between calls is the velocity
 * that SmoothDamp's caller owns.
 */
#include "platform/core/Vector3.h"

#include <cmath>

namespace tr {

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.SqrMagnitude();
    // The zero test guards the division below. A negative maxDistance skips the reach test and
    // moves away from target.
    if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance)) {
        return target;
    }
    return current + toTarget * (maxDistance / std::sqrt(sqrDistance));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = onNormal.SqrMagnitude();
    if (sqrLength < Mathf::kEpsilon) return Zero();
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // why: one square root of the product keeps precision for short vectors.
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::kRad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrLength = v.SqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Written negated so that a NaN deltaTime also returns here.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715 = 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // A positive dot product means output lies beyond the real target, not the clamped one.
    if (Dot(target - current, output - target) > 0.0f) {
        // Overshot: stop on the target and rest there.
        output = target;
        currentVelocity = Zero();
    }
    return output;
}

}  // namespace tr
