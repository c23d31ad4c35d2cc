/*
 * Checks Matrix4x4 by comparing its results with values worked out by hand or rebuilt from Vector3
 * and Quaternion operations. The tests start from storage order and TRS composition, go on to
 * inversion, and end with the projection and camera builders that depend on both. Results that
 * pass through rotation or division are compared with a tolerance, while results expected to be
 * exact, such as the Identity and Zero fallbacks, use plain equality. The tests share just the
 * constant placement values, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestHelpers.h"
#include "platform/core/Math.h"

namespace tr {
namespace {

using test::VectorNear;

// Compares element by element with an absolute tolerance and stops at the first mismatch. The
// reported index is the storage index, so element 13 means row 1, column 3.
testing::AssertionResult MatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(actual.m[i] - expected.m[i]) > tolerance) {
            return testing::AssertionFailure()
                   << "element " << i << ": " << actual.m[i] << " vs " << expected.m[i];
        }
    }
    return testing::AssertionSuccess();
}

// The three scale factors differ and the rotation turns about all three axes, so applying the
// parts in the wrong order changes the result instead of cancelling out.
const Vector3 kPosition{1, -2, 3};
const Quaternion kRotation = Quaternion::Euler(30, 45, 60);
const Vector3 kScale{2, 0.5f, 3};

// Column-major means the element at (row, column) sits at index row + 4 * column. The x
// translation at (0, 3) is therefore m[12], and Transpose moves the translation from the last
// column to the last row.
TEST(Matrix4x4, StorageIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate({7, 8, 9});
    EXPECT_EQ(t.Data()[12], 7.0f);
    EXPECT_EQ(t.Data()[13], 8.0f);
    EXPECT_EQ(t.Data()[14], 9.0f);
    EXPECT_EQ(t(0, 3), 7.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 7));
    EXPECT_EQ(t.Transpose().GetRow(3), Vector4(7, 8, 9, 1));

    // The row and the column cross at (1, 0), where the later SetColumn replaces 1 with 6. The
    // rest of the row must survive, so (1, 3) is still 4.
    Matrix4x4 m;
    m.SetRow(1, {1, 2, 3, 4});
    m.SetColumn(0, {5, 6, 7, 8});
    EXPECT_EQ(m(1, 0), 6.0f);
    EXPECT_EQ(m(1, 3), 4.0f);
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
    const Matrix4x4 trs = Matrix4x4::TRS(kPosition, kRotation, kScale);
    const Vector3 p{0.5f, 1, -2};
    const Vector3 expected = kPosition + kRotation * Vector3::Scale(kScale, p);
    EXPECT_TRUE(VectorNear(trs.MultiplyPoint3x4(p), expected));
    EXPECT_TRUE(VectorNear(trs.MultiplyPoint(p), expected));
    // MultiplyVector treats its input as a direction, so the expected value has rotation and scale
    // but no kPosition.
    EXPECT_TRUE(VectorNear(trs.MultiplyVector(p), kRotation * Vector3::Scale(kScale, p)));
    EXPECT_TRUE(MatrixNear(
        trs, Matrix4x4::Translate(kPosition) * Matrix4x4::Rotate(kRotation) * Matrix4x4::Scale(kScale),
        1e-6f));
    // A * B applies B first.
    EXPECT_EQ((Matrix4x4::Translate({1, 0, 0}) * Matrix4x4::Scale({2, 2, 2})).MultiplyPoint3x4({1, 1, 1}),
              Vector3(3, 2, 2));
}

TEST(Matrix4x4, InverseUndoesTrs) {
    const Matrix4x4 trs = Matrix4x4::TRS(kPosition, kRotation, kScale);
    const Matrix4x4 inverse = trs.Inverse();
    EXPECT_TRUE(MatrixNear(trs * inverse, Matrix4x4::Identity(), 1e-5f));
    EXPECT_TRUE(MatrixNear(inverse * trs, Matrix4x4::Identity(), 1e-5f));
    // Rotation and translation leave the determinant alone, so it is the product of the scale
    // factors: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(trs.Determinant(), kScale.x * kScale.y * kScale.z, 1e-5f);

    // A projective matrix inverts too (general 4x4, not just affine).
    const Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
    EXPECT_TRUE(MatrixNear(projection * projection.Inverse(), Matrix4x4::Identity(), 1e-4f));

    Matrix4x4 inPlace = trs;
    // Source and destination are the same object here, so TryInverse must not read elements it has
    // already overwritten.
    ASSERT_TRUE(inPlace.TryInverse(inPlace));
    EXPECT_TRUE(MatrixNear(inPlace, inverse, 1e-6f));
}

TEST(Matrix4x4, SingularMatrixHasNoInverse) {
    // A zero scale on y flattens space onto a plane, which makes the determinant 0. TryInverse
    // reports that with false, while Inverse has no status to return and gives the zero matrix.
    const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    Matrix4x4 out = Matrix4x4::Identity();
    EXPECT_FALSE(flat.TryInverse(out));
    EXPECT_EQ(out, Matrix4x4::Identity());  // untouched
    EXPECT_EQ(flat.Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToOpenGlClipSpace) {
    const float nearPlane = 0.5f;
    const float farPlane = 200.0f;
    // With a 90 degree view and aspect 2, the half height at distance 5 is 5 * tan(45) = 5 and the
    // half width is 10. The point (10, 5, -5) used below is therefore the top right corner of the
    // view.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, nearPlane, farPlane);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -nearPlane}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -farPlane}).z, 1.0f, 1e-5f);
    // At a 90 degree vertical view, the top edge at distance d is d up; the side is aspect * d across.
    EXPECT_TRUE(VectorNear(p.MultiplyPoint({10, 5, -5}), {1, 1, p.MultiplyPoint({0, 0, -5}).z}));
    // A zero aspect or a zero near distance would lead to a division by zero, so both give
    // Identity instead of infinities.
    EXPECT_EQ(Matrix4x4::Perspective(60, 0.0f, 0.3f, 100), Matrix4x4::Identity());  // minimised window
    EXPECT_EQ(Matrix4x4::Perspective(60, 1.0f, 0.0f, 100), Matrix4x4::Identity());
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheUnitCube) {
    // The near and far values are distances along -Z. Near = -1 is the plane z = 1, which maps to
    // -1, and far = 1 is the plane z = -1, which maps to 1.
    const Matrix4x4 o = Matrix4x4::Ortho(0, 800, 0, 600, -1, 1);
    EXPECT_TRUE(VectorNear(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0}));
    EXPECT_TRUE(VectorNear(o.MultiplyPoint({800, 600, -1}), {1, 1, 1}));
    EXPECT_TRUE(VectorNear(o.MultiplyPoint({400, 300, 1}), {0, 0, -1}));
    // Left equals right, so the box has no width to divide by and Identity comes back.
    EXPECT_EQ(Matrix4x4::Ortho(0, 0, 0, 600, -1, 1), Matrix4x4::Identity());
}

TEST(Matrix4x4, LookAtPlacesAnObjectFacingItsTarget) {
    const Vector3 from{1, 2, 3};
    const Vector3 to{4, 2, 7};
    // The offset from one point to the other is (3, 0, 4), which has length 5, so the target lies
    // at local (0, 0, 5). Both points share y = 2, which is why local up stays world up.
    const Matrix4x4 m = Matrix4x4::LookAt(from, to);
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3x4({0, 0, 5}), to));  // 5 m ahead is the target
    EXPECT_TRUE(VectorNear(m.MultiplyVector(Vector3::Up()), Vector3::Up()));
}

TEST(Matrix4x4, WorldToCameraLooksDownMinusZ) {
    // An unrotated camera faces world +Z, but view space looks along -Z. The origin, 10 ahead of
    // this camera, therefore ends up at z = -10.
    const Matrix4x4 view = Matrix4x4::WorldToCamera({0, 0, -10}, Quaternion::Identity());
    EXPECT_TRUE(VectorNear(view.MultiplyPoint3x4({0, 0, 0}), {0, 0, -10}));  // in front
    EXPECT_TRUE(VectorNear(view.MultiplyPoint3x4({2, 3, -10}), {2, 3, 0}));  // right and up stay positive

    const Vector3 eye{5, 1, 2};
    const Quaternion facingRight = Quaternion::Euler(0, 90, 0);
    const Matrix4x4 turned = Matrix4x4::WorldToCamera(eye, facingRight);
    // A yaw of 90 degrees turns the camera to face world +X, so a point 4 further along X is
    // straight ahead at z = -4.
    EXPECT_TRUE(VectorNear(turned.MultiplyPoint3x4(eye + Vector3(4, 0, 0)), {0, 0, -4}));
    // Same as inverting the camera's placement and flipping Z.
    const Matrix4x4 reference =
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(eye, facingRight, Vector3::One()).Inverse();
    EXPECT_TRUE(MatrixNear(turned, reference, 1e-5f));
}

}  // namespace
}  // namespace tr
