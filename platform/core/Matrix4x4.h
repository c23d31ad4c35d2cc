#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace tr {

/// A 4x4 float matrix stored column-major, as OpenGL expects: element (row, column) lives at
/// m[column * 4 + row], so Data() can be handed straight to glUniformMatrix4fv with
/// transpose = GL_FALSE. Vectors are columns: M * v, and A * B applies B first.
struct Matrix4x4 {
    float m[16] = {};

    /// The zero matrix (the default).
    constexpr Matrix4x4() = default;

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    /// Element at row and column, both 0..3.
    constexpr float& operator()(int row, int column) {
        TR_ASSERT(row >= 0 && row < 4 && column >= 0 && column < 4, "Matrix4x4 index out of range");
        return m[(column & 3) * 4 + (row & 3)];
    }
    constexpr float operator()(int row, int column) const {
        TR_ASSERT(row >= 0 && row < 4 && column >= 0 && column < 4, "Matrix4x4 index out of range");
        return m[(column & 3) * 4 + (row & 3)];
    }
    /// The 16 elements, column-major.
    const float* Data() const { return m; }
    float* Data() { return m; }

    Vector4 GetColumn(int column) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int column, const Vector4& v);
    void SetRow(int row, const Vector4& v);

    /// Translation, then rotation, then scale as one object-to-world matrix:
    /// T * R * S (scale applied first).
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);

    /// OpenGL perspective projection (camera space looks down -Z, clip z in [-w, w]).
    /// fovYDegrees is the full vertical field of view, aspect = width / height, 0 < near < far
    /// in metres. Invalid arguments (such as the zero aspect of a minimised window) give the
    /// identity rather than infinities.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    /// OpenGL orthographic projection of the box [left, right] x [bottom, top] x [-near, -far]
    /// onto clip space [-1, 1]^3. Empty ranges give the identity.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    /// Object-to-world matrix placing an object at `from` with its Forward (+Z) facing `to`
    /// and its Up leaning towards up (as Quaternion::LookRotation). Invert it, or use
    /// WorldToCamera, for a view matrix.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::Up());
    /// View matrix for a camera at position with rotation: world to an OpenGL camera space that
    /// looks down -Z (the left-handed world's Forward becomes -Z), ready for Perspective/Ortho.
    static Matrix4x4 WorldToCamera(const Vector3& position, const Quaternion& rotation);

    float Determinant() const;
    /// General inverse; the zero matrix if this one is singular.
    Matrix4x4 Inverse() const;
    /// General inverse into outInverse; false (and outInverse untouched) if singular.
    bool TryInverse(Matrix4x4& outInverse) const;
    Matrix4x4 Transpose() const;

    /// Point transform including the projective divide (skipped when w comes out 0).
    Vector3 MultiplyPoint(const Vector3& point) const;
    /// Point transform for affine matrices: rotation, scale and translation, no divide.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    /// Direction transform: rotation and scale only, no translation.
    Vector3 MultiplyVector(const Vector3& direction) const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
/// Exact element-wise comparison.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace tr
