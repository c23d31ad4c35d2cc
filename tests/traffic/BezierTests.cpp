/*
 * Checks the static Bezier functions against values worked out by hand, for curves of three and of
 * four points. Each row gives a t with the expected point and derivative, including t outside 0 to
 * 1, where the overloads differ in clamping. Length is a sum over samples and not an exact
 * integral, so its expected values depend on the accuracy argument.
 */
#include <gtest/gtest.h>

#include "fixtures/TestWorld.h"
#include "traffic/Bezier.h"

namespace tr {
namespace {

using test::TestWorld;

constexpr const char* kAccuracyMessage = "GetLength accuracy must be higher than 1!";

// Compares each axis on its own, so a failure names the component that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Bezier, QuadraticPointsAndDerivatives) {
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, giving x = 0.25 * 10 = 2.5 and z = 0.5 * 10 +
    // 0.25 * 10 = 7.5. The derivative 2(1 - t)(p1 - p0) + 2t(p2 - p1), left unclamped at t = 2,
    // gives (40, 0, -20).
    const Vector3 p0{0, 0, 0}, p1{0, 0, 10}, p2{10, 0, 10};
    struct Row {
        float t;
        Vector3 point;
        Vector3 derivative;
    };
    const Row rows[] = {
        {0.0f, {0, 0, 0}, {0, 0, 20}},
        {0.5f, {2.5f, 0, 7.5f}, {10, 0, 10}},
        {1.0f, {10, 0, 10}, {20, 0, 0}},
        // The point clamps t; the quadratic derivative does not.
        {-1.0f, {0, 0, 0}, {-20, 0, 40}},
        {2.0f, {10, 0, 10}, {40, 0, -20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        ExpectNear(Bezier::GetPoint(p0, p1, p2, row.t), row.point);
        ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, row.t), row.derivative);
    }
}

TEST(Bezier, CubicPointsAndDerivatives) {
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x = 11.25 + 3.75 = 15 and z = 11.25 +
    // 11.25 + 7.5 = 30.
    const Vector3 p0{0, 0, 0}, p1{0, 0, 30}, p2{30, 0, 30}, p3{30, 0, 60};
    struct Row {
        float t;
        Vector3 point;
        Vector3 derivative;
    };
    const Row rows[] = {
        {0.0f, {0, 0, 0}, {0, 0, 90}},
        {0.5f, {15, 0, 30}, {45, 0, 45}},
        {1.0f, {30, 0, 60}, {0, 0, 90}},
        // Both the cubic point and the cubic derivative clamp t.
        {-0.5f, {0, 0, 0}, {0, 0, 90}},
        {3.0f, {30, 0, 60}, {0, 0, 90}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        ExpectNear(Bezier::GetPoint(p0, p1, p2, p3, row.t), row.point);
        ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, p3, row.t), row.derivative);
    }
}

TEST(Bezier, SampledLengthCoversNineTenthsAtAccuracyTen) {
    // Evenly spaced control points make both curves a uniform straight run over 100 m, so the
    // samples at 0, 0.1 ... 0.9 add up to 90 m: t = 1 is never sampled.
    const Vector3 a{0, 0, 0}, b{0, 0, 100};
    EXPECT_NEAR(Bezier::GetLength(a, Vector3{0, 0, 50}, b, 10), 90.0f, 1e-3f);
    EXPECT_NEAR(Bezier::GetLength(a, Vector3{0, 0, 100.0f / 3}, Vector3{0, 0, 200.0f / 3}, b, 10), 90.0f,
                1e-3f);
    // Two samples, at 0 and 0.5, of a speed of 100, each counting for half: 50 m.
    EXPECT_NEAR(Bezier::GetLength(a, Vector3{0, 0, 50}, b, 2), 50.0f, 1e-3f);
    // The last sample is at 0.999, so 0.1 m is missing. The tolerance is wider because a thousand
    // float additions gather rounding error.
    EXPECT_NEAR(Bezier::GetLength(a, Vector3{0, 0, 50}, b, 1000), 99.9f, 1e-2f);
}

TEST(Bezier, LengthWithAccuracyOfOneOrLessIsZeroAndLogged) {
    const Vector3 a{0, 0, 0}, c1{5, 0, 5}, c2{10, 0, 5}, b{15, 0, 0};
    for (int accuracy : {1, 0, -4}) {
        SCOPED_TRACE(accuracy);
        // A new world for each accuracy, so the error count starts from zero.
        TestWorld world;
        EXPECT_EQ(Bezier::GetLength(a, c1, b, accuracy), 0.0f);
        EXPECT_EQ(Bezier::GetLength(a, c1, c2, b, accuracy), 0.0f);
        // One error from the three point overload and one from the four point overload.
        EXPECT_EQ(world.CountLog(LogSeverity::Error, kAccuracyMessage), 2);
    }
}

}  // namespace
}  // namespace tr
