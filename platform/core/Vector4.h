#pragma once

#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Mathf.h"
#include "platform/core/Vector3.h"

namespace tr {

/// A 4-component vector: homogeneous points, matrix rows and columns, packed shader values.
struct Vector4 {
    /// Below this length a vector counts as zero for normalising.
    static constexpr float kEpsilon = 1e-5f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    /// (v, w): w = 1 for a point, 0 for a direction.
    static constexpr Vector4 FromVector3(const Vector3& v, float wValue) { return {v.x, v.y, v.z, wValue}; }
    /// (x, y, z), dropping w (no perspective divide).
    constexpr Vector3 XYZ() const { return {x, y, z}; }

    /// Component 0 (x) to 3 (w).
    constexpr float& operator[](int index) {
        TR_ASSERT(index >= 0 && index < 4, "Vector4 index out of range");
        return index == 3 ? w : (index == 2 ? z : (index == 1 ? y : x));
    }
    constexpr float operator[](int index) const {
        TR_ASSERT(index >= 0 && index < 4, "Vector4 index out of range");
        return index == 3 ? w : (index == 2 ? z : (index == 1 ? y : x));
    }

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector in the same direction; zero for vectors shorter than kEpsilon.
    Vector4 Normalized() const {
        const float length = Magnitude();
        return length > kEpsilon ? Vector4{x / length, y / length, z / length, w / length} : Zero();
    }

    constexpr Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.Magnitude();
    }
    /// a + (b - a) * clamp01(t).
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    /// current moved towards target by at most maxDistance; target itself once within reach.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistance) {
        const Vector4 toTarget{target.x - current.x, target.y - current.y, target.z - current.z,
                               target.w - current.w};
        const float sqrDistance = toTarget.SqrMagnitude();
        if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance)) {
            return target;
        }
        const float s = maxDistance / std::sqrt(sqrDistance);
        return {current.x + toTarget.x * s, current.y + toTarget.y * s, current.z + toTarget.z * s,
                current.w + toTarget.w * s};
    }
    /// The part of v along onNormal (need not be unit); zero for a zero normal.
    static constexpr Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        const float sqrLength = onNormal.SqrMagnitude();
        if (sqrLength < Mathf::kEpsilon) return Zero();
        const float s = Dot(v, onNormal) / sqrLength;
        return {onNormal.x * s, onNormal.y * s, onNormal.z * s, onNormal.w * s};
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
/// Component-wise product.
constexpr Vector4 operator*(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
/// Component-wise quotient.
constexpr Vector4 operator/(const Vector4& a, const Vector4& b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w};
}
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
/// Exact comparison; use Distance or Mathf::Approximately for tolerance.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

}  // namespace tr

/// Formats as "(x, y, z, w)"; a float format applies to each component: "{:.2f}".
template <>
struct fmt::formatter<tr::Vector4> : fmt::formatter<float> {
    template <typename FormatContext>
    auto format(const tr::Vector4& v, FormatContext& ctx) const {
        return tr::detail::FormatFloats(*this, ctx, "", {v.x, v.y, v.z, v.w});
    }
};
