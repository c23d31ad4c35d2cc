#pragma once

#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Mathf.h"

namespace tr {

/// A 2D vector or point (screen positions, input axes, ground-plane offsets), float components.
struct Vector2 {
    /// Below this length a vector counts as zero for normalising.
    static constexpr float kEpsilon = 1e-5f;

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    /// Component 0 (x) or 1 (y).
    constexpr float& operator[](int index) {
        TR_ASSERT(index >= 0 && index < 2, "Vector2 index out of range");
        return index == 1 ? y : x;
    }
    constexpr float operator[](int index) const {
        TR_ASSERT(index >= 0 && index < 2, "Vector2 index out of range");
        return index == 1 ? y : x;
    }

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector in the same direction; zero for vectors shorter than kEpsilon.
    Vector2 Normalized() const {
        const float length = Magnitude();
        return length > kEpsilon ? Vector2{x / length, y / length} : Zero();
    }

    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        return Vector2{a.x - b.x, a.y - b.y}.Magnitude();
    }
    /// a + (b - a) * clamp01(t).
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// current moved towards target by at most maxDistance; target itself once within reach.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
        const Vector2 toTarget{target.x - current.x, target.y - current.y};
        const float sqrDistance = toTarget.SqrMagnitude();
        if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance)) {
            return target;
        }
        const float scale = maxDistance / std::sqrt(sqrDistance);
        return {current.x + toTarget.x * scale, current.y + toTarget.y * scale};
    }
    /// Unsigned angle between the two directions, degrees in [0, 180]; 0 if either is zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) return 0.0f;
        return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::kRad2Deg;
    }
    /// Angle from `from` to `to`, degrees in [-180, 180], positive counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    /// The vector shortened to maxLength if it is longer.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sqrLength = v.SqrMagnitude();
        if (sqrLength <= maxLength * maxLength) return v;
        const float scale = maxLength / std::sqrt(sqrLength);
        return {v.x * scale, v.y * scale};
    }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    /// Direction mirrored off a surface with the given unit normal.
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        const float factor = -2.0f * Dot(normal, direction);
        return {factor * normal.x + direction.x, factor * normal.y + direction.y};
    }
    /// The vector turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
/// Component-wise product.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
/// Component-wise quotient.
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
/// Exact comparison; use Distance or Mathf::Approximately for tolerance.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

}  // namespace tr

/// Formats as "(x, y)"; a float format applies to each component: "{:.2f}".
template <>
struct fmt::formatter<tr::Vector2> : fmt::formatter<float> {
    template <typename FormatContext>
    auto format(const tr::Vector2& v, FormatContext& ctx) const {
        return tr::detail::FormatFloats(*this, ctx, "", {v.x, v.y});
    }
};
