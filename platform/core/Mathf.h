#pragma once

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace tr {

struct Vector3;

/// Scalar maths helpers with the exact meanings the game components were written against.
/// Angles are in degrees unless a name says otherwise.
namespace Mathf {

inline constexpr float kPi = 3.14159265358979323846f;
/// Multiply degrees by this to get radians.
inline constexpr float kDeg2Rad = kPi / 180.0f;
/// Multiply radians by this to get degrees.
inline constexpr float kRad2Deg = 180.0f / kPi;
/// Smallest positive float (a denormal). note: the components use it as "anything above zero",
/// so it is deliberately not a tolerance; use Approximately for comparisons.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// x limited to [lo, hi]. Expects lo <= hi.
constexpr float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
constexpr int Clamp(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
/// x limited to [0, 1].
constexpr float Clamp01(float x) { return Clamp(x, 0.0f, 1.0f); }

/// a + (b - a) * clamp01(t).
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// a + (b - a) * t, t not limited.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where value lies between a and b, in [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

/// 1 for x >= 0 (zero included), -1 otherwise.
constexpr float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

/// current moved towards target by at most maxDelta; target itself once within reach.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    const float diff = target - current;
    if ((diff < 0.0f ? -diff : diff) <= maxDelta) return target;
    return current + Sign(diff) * maxDelta;
}

/// t - floor(t / length) * length: t wrapped into [0, length) for a positive length.
/// note: the result is clamped to [0, length] against float error, and a zero length gives 0
/// instead of NaN.
float Repeat(float t, float length);
/// t bounced back and forth between 0 and length.
float PingPong(float t, float length);

/// Shortest difference from current to target, wrapped into (-180, 180] degrees.
float DeltaAngle(float current, float target);
/// a + DeltaAngle(a, b) * clamp01(t); the result is not wrapped (350 to 10 by 0.5 gives 360).
float LerpAngle(float a, float b, float t);
/// MoveTowards for angles: takes the short way round and lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);

/// Nearest integral value, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> -0).
float Round(float x);
/// Round to int; halves to even. note: NaN gives 0 and values outside the int range saturate.
int RoundToInt(float x);
/// Largest int not above x (saturating, NaN gives 0).
int FloorToInt(float x);
/// Smallest int not below x (saturating, NaN gives 0).
int CeilToInt(float x);
inline float Floor(float x) { return std::floor(x); }
inline float Ceil(float x) { return std::ceil(x); }
inline float Abs(float x) { return std::fabs(x); }
inline float Sqrt(float x) { return std::sqrt(x); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }

/// True when a and b are equal within a relative tolerance of 1e-6 (with a tiny absolute floor).
bool Approximately(float a, float b);

/// Hermite ease from `from` to `to`; t clamped to [0, 1].
float SmoothStep(float from, float to, float t);

/// Critically damped spring towards target reaching it in about smoothTime seconds.
/// currentVelocity (units/second) is carried between calls; maxSpeed caps the speed
/// (units/second); deltaTime in seconds. A non-positive deltaTime leaves everything as is.
/// Never overshoots the target.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, kInfinity, deltaTime);
}

/// Compass heading of a direction on the ground plane: atan2(x, z) in degrees, [-180, 180];
/// 0 along +Z (forward), 90 along +X (right).
float Heading(const Vector3& direction);

}  // namespace Mathf

namespace detail {
// why: the vector, rotation and colour formatters apply one float format to every component,
// so fmt::format("{:.1f}", Vector3{1, 2, 3}) reads "(1.0, 2.0, 3.0)".
template <typename FormatContext>
auto FormatFloats(const fmt::formatter<float>& component, FormatContext& ctx, const char* prefix,
                  std::initializer_list<float> values) {
    auto out = fmt::format_to(ctx.out(), "{}(", prefix);
    bool first = true;
    for (float value : values) {
        if (!first) out = fmt::format_to(out, ", ");
        first = false;
        ctx.advance_to(out);
        out = component.format(value, ctx);
    }
    return fmt::format_to(out, ")");
}
}  // namespace detail

}  // namespace tr
