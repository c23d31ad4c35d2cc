#include "platform/core/Mathf.h"

#include <cmath>
#include <limits>

#include "platform/core/Vector3.h"

namespace tr::Mathf {

namespace {
// Converts an integral-valued float to int without undefined behaviour at the edges.
int SaturateToInt(float integral) {
    if (std::isnan(integral)) return 0;
    // note: 2^31 is exactly representable; anything at or above it does not fit.
    constexpr float kLimit = 2147483648.0f;
    if (integral >= kLimit) return std::numeric_limits<int>::max();
    if (integral < -kLimit) return std::numeric_limits<int>::min();
    return static_cast<int>(integral);
}
}  // namespace

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    const float wrapped = t - std::floor(t / length) * length;
    // why: t just below a multiple of length can round to exactly length or a hair below zero.
    return length > 0.0f ? Clamp(wrapped, 0.0f, length) : Clamp(wrapped, length, 0.0f);
}

float PingPong(float t, float length) {
    const float wrapped = Repeat(t, length * 2.0f);
    return length - std::fabs(wrapped - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Round(float x) {
    if (!std::isfinite(x)) return x;
    const float lower = std::floor(x);
    const float fraction = x - lower;  // exact for floats: both lie within one binade step
    float result;
    if (fraction > 0.5f) {
        result = lower + 1.0f;
    } else if (fraction < 0.5f) {
        result = lower;
    } else {
        result = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }
    // why: keep the sign of the input on a zero result (-0.5 -> -0, -0.2 -> -0).
    return std::copysign(result, x);
}

int RoundToInt(float x) { return SaturateToInt(Round(x)); }
int FloorToInt(float x) { return SaturateToInt(std::floor(x)); }
int CeilToInt(float x) { return SaturateToInt(std::ceil(x)); }

bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Padé-style approximation of exp(-x), accurate for the step sizes a frame produces.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Overshot: stop on the target and rest there.
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Heading(const Vector3& direction) { return std::atan2(direction.x, direction.z) * kRad2Deg; }

}  // namespace tr::Mathf
