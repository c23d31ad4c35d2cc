#pragma once

#include "platform/core/Mathf.h"
#include "platform/core/Vector3.h"

namespace tr {

/// A rotation as a unit quaternion (x, y, z imaginary, w real). Rotations follow the left-handed
/// world: a positive angle about Up turns Forward towards Right. Angles are in degrees.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// The identity rotation (the default).
    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation by the Euler angles in degrees, applied Z first, then X, then Y
    /// (roll, then pitch, then heading): Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right)
    /// * AngleAxis(z, Forward).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Euler angles (x, y, z) in degrees that rebuild this rotation through Euler, each in
    /// [0, 360); x reads back as pitch within [0, 90] or [270, 360). Straight up or down
    /// (x = 90 or 270) the heading and roll are the same turn: the roll comes back as 0.
    Vector3 EulerAngles() const;

    /// Rotation of `degrees` about axis (need not be unit); identity for a zero axis.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    /// The angle in degrees [0, 360] and unit axis of this rotation; Right for no rotation.
    void ToAngleAxis(float& outDegrees, Vector3& outAxis) const;
    /// Rotation whose Forward points along forward and whose Up leans towards up.
    /// Identity for a zero forward; for forward parallel to up, the shortest turn from Forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    /// Shortest rotation taking direction `from` onto direction `to` (identity if either is zero);
    /// opposite directions turn 180 degrees about an axis perpendicular to from (Up if it can).
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    /// The opposite rotation (conjugate over squared length).
    static Quaternion Inverse(const Quaternion& q);
    /// Unit length copy; identity for a (near) zero quaternion.
    Quaternion Normalized() const;
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees [0, 180] of the turn from a to b (both unit).
    static float Angle(const Quaternion& a, const Quaternion& b);

    /// Normalised linear interpolation along the short way; t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Constant-speed interpolation along the short way; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// from turned towards to by at most maxDegrees (to itself once within reach).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
};

/// Composition: (a * b) rotates by b first, then by a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// The vector rotated by q (q assumed unit).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + w t + q.xyz x t, with t = 2 (q.xyz x v).
    const Vector3 axis{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(axis, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(axis, t);
}

/// Exact comparison; use Quaternion::Angle for tolerance (q and -q are the same rotation).
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

}  // namespace tr

/// Formats as "(x, y, z, w)"; a float format applies to each component: "{:.3f}".
template <>
struct fmt::formatter<tr::Quaternion> : fmt::formatter<float> {
    template <typename FormatContext>
    auto format(const tr::Quaternion& q, FormatContext& ctx) const {
        return tr::detail::FormatFloats(*this, ctx, "", {q.x, q.y, q.z, q.w});
    }
};
