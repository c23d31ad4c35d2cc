#pragma once

#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"

namespace tr {

/// A 3D vector or point in world units (metres). Left-handed, Y up, Z forward, X right.
struct Vector3 {
    /// Below this length a vector counts as zero for normalising.
    static constexpr float kEpsilon = 1e-5f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    /// (v.x, v.y, z): a screen or 2D point lifted into 3D.
    static constexpr Vector3 FromXY(const Vector2& v, float zValue = 0.0f) { return {v.x, v.y, zValue}; }
    /// (v.x, height, v.y): a ground-plane point lifted to a height.
    static constexpr Vector3 FromXZ(const Vector2& v, float height = 0.0f) { return {v.x, height, v.y}; }
    /// (x, y), dropping z.
    constexpr Vector2 XY() const { return {x, y}; }
    /// (x, z): the ground-plane part.
    constexpr Vector2 XZ() const { return {x, z}; }

    /// Component 0 (x), 1 (y) or 2 (z).
    constexpr float& operator[](int index) {
        TR_ASSERT(index >= 0 && index < 3, "Vector3 index out of range");
        return index == 2 ? z : (index == 1 ? y : x);
    }
    constexpr float operator[](int index) const {
        TR_ASSERT(index >= 0 && index < 3, "Vector3 index out of range");
        return index == 2 ? z : (index == 1 ? y : x);
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector in the same direction; zero for vectors shorter than kEpsilon.
    Vector3 Normalized() const {
        const float length = Magnitude();
        return length > kEpsilon ? Vector3{x / length, y / length, z / length} : Zero();
    }

    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    /// Cross product, left-handed: Cross(Right, Up) == Forward.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
    }
    /// a + (b - a) * clamp01(t).
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// current moved towards target by at most maxDistance; target itself once within reach.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
    /// The part of v along onNormal (need not be unit); zero for a zero normal.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    /// v with its part along planeNormal (need not be unit) removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    /// Unsigned angle between the two directions, degrees in [0, 180]; 0 if either is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    /// Angle from `from` to `to`, degrees in [-180, 180]; positive for a clockwise turn seen from
    /// the tip of axis (the left-handed sense: Forward to Right about Up is +90).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    /// The vector shortened to maxLength if it is longer.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    /// Direction mirrored off a surface with the given unit normal.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        const float factor = -2.0f * Dot(normal, direction);
        return {factor * normal.x + direction.x, factor * normal.y + direction.y,
                factor * normal.z + direction.z};
    }
    /// Critically damped follow towards target in about smoothTime seconds (the camera's
    /// smoothing); currentVelocity (units/second) carries between calls, maxSpeed caps the speed,
    /// deltaTime in seconds. Never overshoots; a non-positive deltaTime changes nothing.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
/// Component-wise product.
constexpr Vector3 operator*(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
/// Component-wise quotient.
constexpr Vector3 operator/(const Vector3& a, const Vector3& b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
/// Exact comparison; use Distance or Mathf::Approximately for tolerance.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

}  // namespace tr

/// Formats as "(x, y, z)"; a float format applies to each component: "{:.2f}".
template <>
struct fmt::formatter<tr::Vector3> : fmt::formatter<float> {
    template <typename FormatContext>
    auto format(const tr::Vector3& v, FormatContext& ctx) const {
        return tr::detail::FormatFloats(*this, ctx, "", {v.x, v.y, v.z});
    }
};
