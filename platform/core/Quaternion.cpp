#include "platform/core/Quaternion.h"

#include <cmath>

namespace tr {

namespace {

constexpr double kDeg2RadD = 3.14159265358979323846 / 180.0;
constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;

// Below this cos(pitch) the heading and roll axes line up and only their difference is defined.
constexpr double kGimbalCos = 1e-3;

float WrapDegrees360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    // why: a hair below 360 rounds to 360.0f in single precision; also folds -0 into +0.
    if (result >= 360.0f || result == 0.0f) result = 0.0f;
    return result;
}

Quaternion Scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Sum(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Rotation whose matrix has the given orthonormal columns (the images of Right, Up, Forward).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // note: branch on the largest diagonal term so the square root never sees a tiny argument.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * Mathf::kDeg2Rad * 0.5f;
    const float hy = yDegrees * Mathf::kDeg2Rad * 0.5f;
    const float hz = zDegrees * Mathf::kDeg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Work in double from the rotation matrix R = Ry(b) Rx(a) Rz(c):
    //   R12 = -sin a, R02 = sin b cos a, R22 = cos b cos a, R10 = cos a sin c, R11 = cos a cos c.
    const Quaternion n = Normalized();
    const double qx = n.x, qy = n.y, qz = n.z, qw = n.w;
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r02 = 2.0 * (qx * qz + qw * qy);
    const double r10 = 2.0 * (qx * qy + qw * qz);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double r12 = 2.0 * (qy * qz - qw * qx);
    const double r20 = 2.0 * (qx * qz - qw * qy);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    // why: atan2 against cos(pitch) stays accurate near the poles where asin(-R12) does not.
    const double cosPitch = std::hypot(r02, r22);
    const double pitch = std::atan2(-r12, cosPitch);
    double heading = 0.0;
    double roll = 0.0;
    if (cosPitch > kGimbalCos) {
        heading = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: put the whole turn into the heading, none into the roll.
        heading = std::atan2(-r20, r00);
    }
    return {WrapDegrees360(pitch * kRad2DegD), WrapDegrees360(heading * kRad2DegD),
            WrapDegrees360(roll * kRad2DegD)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) return Identity();
    const double half = static_cast<double>(degrees) * kDeg2RadD * 0.5;
    const float s = static_cast<float>(std::sin(half));
    return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& outDegrees, Vector3& outAxis) const {
    const Quaternion n = Normalized();
    const float sinHalf = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // why: atan2 of the vector and real parts keeps small angles exact where acos(w) loses them.
    outDegrees = 2.0f * std::atan2(sinHalf, n.w) * Mathf::kRad2Deg;
    if (sinHalf < 1e-7f) {
        outDegrees = 0.0f;
        outAxis = Vector3::Right();
        return;
    }
    outAxis = Vector3{n.x, n.y, n.z} / sinHalf;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    const Vector3 side = Vector3::Cross(up.Normalized(), f);
    if (side.Magnitude() < 1e-6f) {
        // Up gives no sideways reference (parallel or zero): turn the shortest way instead.
        return FromToRotation(Vector3::Forward(), f);
    }
    const Vector3 right = side.Normalized();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    if (d <= -1.0f + 1e-6f) {
        // Opposite: any perpendicular axis works; prefer turning about Up like a U-turn.
        Vector3 axis = Vector3::Up() - a * Vector3::Dot(a, Vector3::Up());
        if (axis.Magnitude() < 1e-3f) axis = Vector3::Right() - a * Vector3::Dot(a, Vector3::Right());
        axis = axis.Normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength == 0.0f) return Identity();
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-6f) return Identity();
    return {x / length, y / length, z / length, w / length};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // note: turns under about 0.16 degrees count as none, so code that waits for an angle of 0
    // after RotateTowards terminates despite rounding.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::kRad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion end = Dot(a, b) < 0.0f ? Scaled(b, -1.0f) : b;
    return Sum(Scaled(a, 1.0f - t), Scaled(end, t)).Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    Quaternion end = b;
    if (d < 0.0f) {
        end = Scaled(b, -1.0f);
        d = -d;
    }
    // why: for nearly equal rotations sin(theta) vanishes; the straight blend is exact enough.
    if (d > 0.9995f) return LerpUnclamped(a, end, t);
    const float theta = std::acos(d);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Sum(Scaled(a, wa), Scaled(end, wb)).Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

}  // namespace tr
