/*
 * Builds, combines and inverts 4x4 float matrices held in a flat column-major array. Vectors are
 * columns multiplied from the right, so in a * b the transform b applies first, and translation
 * sits in column 3. The builders write single entries through Index, and the point and vector
 * methods apply the result. Invalid projection parameters give the identity, while inverting a
 * singular matrix gives zero or a false return.
 */
#include "platform/core/Matrix4x4.h"

#include <cmath>

namespace tr {

namespace {
// Row 0, column 3, the x translation, lands at 3 * 4 + 0 = 12.
constexpr int Index(int row, int column) { return column * 4 + row; }
}  // namespace

Vector4 Matrix4x4::GetColumn(int column) const {
    const Matrix4x4& a = *this;
    return {a(0, column), a(1, column), a(2, column), a(3, column)};
}

Vector4 Matrix4x4::GetRow(int row) const {
    const Matrix4x4& a = *this;
    return {a(row, 0), a(row, 1), a(row, 2), a(row, 3)};
}

void Matrix4x4::SetColumn(int column, const Vector4& v) {
    for (int row = 0; row < 4; ++row)
        (*this)(row, column) = v[row];
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    for (int column = 0; column < 4; ++column)
        (*this)(row, column) = v[column];
}

// Gives Translate * Rotate * Scale without the two matrix products: a point is scaled first, then
// rotated, then moved.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns, not the rows, applies the scale along the object's own axes before the
    // rotation. Row 3 keeps the 0, 0, 0, 1 it got from Rotate.
    for (int row = 0; row < 3; ++row) {
        r.m[Index(row, 0)] *= scale.x;
        r.m[Index(row, 1)] *= scale.y;
        r.m[Index(row, 2)] *= scale.z;
    }
    r.m[Index(0, 3)] = position.x;
    r.m[Index(1, 3)] = position.y;
    r.m[Index(2, 3)] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 r = Identity();
    r.m[Index(0, 3)] = offset.x;
    r.m[Index(1, 3)] = offset.y;
    r.m[Index(2, 3)] = offset.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    // The formulas below hold only for a unit quaternion; another length would mix scale or skew
    // into the matrix.
    const Quaternion q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r = Identity();
    // A quarter turn about Y has y = w = 0.7071, so yy and wy are 0.5. Entry (0, 0) becomes 0, (0,
    // 2) becomes 1 and (2, 0) becomes -1, which turns +Z into +X.
    r.m[Index(0, 0)] = 1.0f - 2.0f * (yy + zz);
    r.m[Index(0, 1)] = 2.0f * (xy - wz);
    r.m[Index(0, 2)] = 2.0f * (xz + wy);
    r.m[Index(1, 0)] = 2.0f * (xy + wz);
    r.m[Index(1, 1)] = 1.0f - 2.0f * (xx + zz);
    r.m[Index(1, 2)] = 2.0f * (yz - wx);
    r.m[Index(2, 0)] = 2.0f * (xz - wy);
    r.m[Index(2, 1)] = 2.0f * (yz + wx);
    r.m[Index(2, 2)] = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 r = Identity();
    r.m[Index(0, 0)] = scale.x;
    r.m[Index(1, 1)] = scale.y;
    r.m[Index(2, 2)] = scale.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // NaN fails these comparisons by itself; infinity passes the ones on aspect and farPlane, so
    // those two are also tested for being finite.
    const bool valid = fovYDegrees > 0.0f && fovYDegrees < 180.0f && aspect > 0.0f && std::isfinite(aspect) &&
                       nearPlane > 0.0f && farPlane > nearPlane && std::isfinite(farPlane);
    if (!valid) return Identity();
    const float f = 1.0f / std::tan(fovYDegrees * Mathf::kDeg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[Index(0, 0)] = f / aspect;
    r.m[Index(1, 1)] = f;
    // Depth runs from -1 at the near plane to 1 at the far one. With planes 1 and 3 the two
    // entries are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 = 1.
    r.m[Index(2, 2)] = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.m[Index(2, 3)] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    // Copies -z into w, so the later division by w shrinks things with distance.
    r.m[Index(3, 2)] = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane) {
    // An equal pair would divide by zero below. Reversed pairs are accepted and flip that axis.
    if (right == left || top == bottom || farPlane == nearPlane) return Identity();
    Matrix4x4 r = Identity();
    r.m[Index(0, 0)] = 2.0f / (right - left);
    r.m[Index(1, 1)] = 2.0f / (top - bottom);
    r.m[Index(2, 2)] = -2.0f / (farPlane - nearPlane);
    // With left 0 and right 800 the scale is 0.0025 and the offset -1, so x = 0 maps to -1 and x =
    // 800 to 1.
    r.m[Index(0, 3)] = -(right + left) / (right - left);
    r.m[Index(1, 3)] = -(top + bottom) / (top - bottom);
    r.m[Index(2, 3)] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    // This places an object at `from`; it is not a view matrix, which is what WorldToCamera
    // builds.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::WorldToCamera(const Vector3& position, const Quaternion& rotation) {
    // Rigid inverse (R^T, -R^T p), then flip Z so that the camera's Forward looks down -Z.
    const Matrix4x4 r = Rotate(rotation);
    Matrix4x4 view = Identity();
    for (int row = 0; row < 3; ++row) {
        const float sign = row == 2 ? -1.0f : 1.0f;
        float translation = 0.0f;
        for (int column = 0; column < 3; ++column) {
            const float element = r.m[Index(column, row)];  // transposed
            view.m[Index(row, column)] = sign * element;
            translation -= element * position[column];
        }
        // The sign covers the translation as well, so the whole row flips together. For an
        // unrotated camera at z = -10, row 2 gets -1 and -10, which puts the world origin at view
        // z = -10, in front of the camera.
        view.m[Index(row, 3)] = sign * translation;
    }
    return view;
}

namespace {
// The 2x2 minors of the first two (s) and last two (c) rows of the flat array, shared by the
// determinant and the inverse (Laplace expansion).
// note: layout-agnostic; it inverts whichever of the matrix or its transpose the array holds,
// so it is equally valid for column-major storage.
struct Minors {
    // Numbered by the index pairs (0,1), (0,2), (0,3), (1,2), (1,3), (2,3). Determinant and
    // TryInverse depend on this order.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;

    explicit Minors(const float* a)
        : s0(a[0] * a[5] - a[1] * a[4]),
          s1(a[0] * a[6] - a[2] * a[4]),
          s2(a[0] * a[7] - a[3] * a[4]),
          s3(a[1] * a[6] - a[2] * a[5]),
          s4(a[1] * a[7] - a[3] * a[5]),
          s5(a[2] * a[7] - a[3] * a[6]),
          c0(a[8] * a[13] - a[9] * a[12]),
          c1(a[8] * a[14] - a[10] * a[12]),
          c2(a[8] * a[15] - a[11] * a[12]),
          c3(a[9] * a[14] - a[10] * a[13]),
          c4(a[9] * a[15] - a[11] * a[13]),
          c5(a[10] * a[15] - a[11] * a[14]) {}

    // Multiplies each minor by the one over the two remaining indices, such as s0 over (0,1) with
    // c5 over (2,3).
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

float Matrix4x4::Determinant() const { return Minors(m).Determinant(); }

bool Matrix4x4::TryInverse(Matrix4x4& outInverse) const {
    const float* a = m;
    const Minors n(a);
    const float s0 = n.s0, s1 = n.s1, s2 = n.s2, s3 = n.s3, s4 = n.s4, s5 = n.s5;
    const float c0 = n.c0, c1 = n.c1, c2 = n.c2, c3 = n.c3, c4 = n.c4, c5 = n.c5;
    const float det = n.Determinant();
    // Only an exactly zero or non-finite determinant is refused, so a nearly singular matrix still
    // yields an inverse, with large entries. On failure outInverse is left untouched.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const float invDet = 1.0f / det;
    // why: written to a local first so that m.TryInverse(m) works.
    Matrix4x4 result;
    float* b = result.m;
    // The entries are the adjugate divided by the determinant. For a diagonal of 2, 4, 5, 1, s0 is
    // 8 and c5 is 5, so the determinant is 40 and b[0] is 4 * 5 / 40 = 0.5.
    b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * invDet;
    b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * invDet;
    b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * invDet;
    b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * invDet;
    b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * invDet;
    b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * invDet;
    b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * invDet;
    b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * invDet;
    b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * invDet;
    b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * invDet;
    b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * invDet;
    b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * invDet;
    b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * invDet;
    b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * invDet;
    b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * invDet;
    b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * invDet;
    outInverse = result;
    return true;
}

Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 result;
    // The zero matrix sends points to the origin; TryInverse is the way to tell failure apart.
    if (!TryInverse(result)) return Zero();
    return result;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            r.m[Index(row, column)] = m[Index(column, row)];
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
    const Vector4 v = *this * Vector4::FromVector3(point, 1.0f);
    // With w at zero the undivided coordinates are returned instead of infinities or NaN. Matrices
    // from TRS give w = 1, so for them the division changes nothing.
    if (v.w == 0.0f) return v.XYZ();
    return v.XYZ() / v.w;
}

// Ignores row 3 and does no division, so it agrees with MultiplyPoint only when that row is 0, 0,
// 0, 1, and not for a perspective matrix.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * point.x + a(0, 1) * point.y + a(0, 2) * point.z + a(0, 3),
            a(1, 0) * point.x + a(1, 1) * point.y + a(1, 2) * point.z + a(1, 3),
            a(2, 0) * point.x + a(2, 1) * point.y + a(2, 2) * point.z + a(2, 3)};
}

// Leaves out column 3, so translation has no effect. Scale still applies, so the length may
// change.
Vector3 Matrix4x4::MultiplyVector(const Vector3& direction) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * direction.x + a(0, 1) * direction.y + a(0, 2) * direction.z,
            a(1, 0) * direction.x + a(1, 1) * direction.y + a(1, 2) * direction.z,
            a(2, 0) * direction.x + a(2, 1) * direction.y + a(2, 2) * direction.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[Index(row, k)] * b.m[Index(k, column)];
            r.m[Index(row, column)] = sum;
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    Vector4 r;
    for (int row = 0; row < 4; ++row) {
        r[row] = a.m[Index(row, 0)] * v.x + a.m[Index(row, 1)] * v.y + a.m[Index(row, 2)] * v.z +
                 a.m[Index(row, 3)] * v.w;
    }
    return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        // Exact comparison without tolerance: 0 equals -0, and a matrix holding NaN does not equal
        // even itself.
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}

}  // namespace tr
