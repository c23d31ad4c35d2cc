#pragma once

#include "platform/core/Vector3.h"

namespace tr {

/// Stateless Bézier curve mathematics for the lane network. Positions in metres (world or local,
/// as the caller's points are); t is the fraction along the curve, 0 = start, 1 = end.
class Bezier {
public:
    Bezier() = delete;

    /// Point of the quadratic curve p0, p1, p2; t clamped to [0, 1].
    static Vector3 GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t);
    /// Derivative (metres per unit t) of the quadratic curve; t is not clamped.
    static Vector3 GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t);
    /// Point of the cubic curve p0, p1, p2, p3; t clamped to [0, 1].
    static Vector3 GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                            float t);
    /// Derivative (metres per unit t) of the cubic curve; t clamped to [0, 1].
    static Vector3 GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                      const Vector3& p3, float t);

    /// Sampled length of the quadratic curve, metres: the sum of the chords between the samples at
    /// t = i / Accuracy for i = 0 ... Accuracy - 1. note: t = 1 is not sampled, so the result covers
    /// the curve up to t = (Accuracy - 1) / Accuracy only; the traffic speeds and gaps are measured
    /// against exactly this length. Accuracy of 1 or less logs an error and gives 0.
    static float GetLength(const Vector3& p0, const Vector3& p1, const Vector3& p2, int Accuracy);
    /// Sampled length of the cubic curve, metres, by the same rule as the quadratic one.
    static float GetLength(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                           int Accuracy);
};

}  // namespace tr
