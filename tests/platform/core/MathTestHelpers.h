/*
 * Tolerant comparisons for the math tests. They return gtest assertion results, so a failing
 * EXPECT_TRUE prints the values involved. Rotations are compared by the angle between them,
 * because a quaternion and its negation describe the same turn.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

namespace tr::test {

// The tolerance applies to each component, not to the distance between the points.
inline testing::AssertionResult VectorNear(const Vector3& actual, const Vector3& expected,
                                           float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << fmt::format("{} is not within {} of {}", actual, tolerance, expected);
}

/// Angle in degrees between two rotations, computed independently of Quaternion::Angle
/// (which deliberately reads tiny turns as zero).
inline double RotationGapDegrees(const Quaternion& a, const Quaternion& b) {
    // Dividing by both lengths below removes the effect of scale, so the inputs need not be unit
    // length.
    const double la =
        std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z + double(a.w) * a.w);
    const double lb =
        std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z + double(b.w) * b.w);
    const double dot =
        (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w) / (la * lb);
    // The dot product is the cosine of half the angle, hence the doubling: 0.7071 gives 45, so 90
    // degrees. The cap at 1 stops rounding from making acos return NaN.
    return 2.0 * std::acos(std::fmin(std::fabs(dot), 1.0)) * 180.0 / 3.14159265358979323846;
}

inline testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                             double toleranceDegrees = 0.01) {
    const double gap = RotationGapDegrees(actual, expected);
    if (gap <= toleranceDegrees) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << fmt::format("{} differs from {} by {} degrees", actual, expected, gap);
}

}  // namespace tr::test
