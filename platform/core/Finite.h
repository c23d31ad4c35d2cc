#pragma once

#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// The guards put on numbers from outside (settings, scripts, devices, content): NaN and infinity
// must never reach the simulation.
namespace tr {

/// `value`, or `fallback` when it is NaN or infinite.
inline float Finite(float value, float fallback = 0.0f) { return std::isfinite(value) ? value : fallback; }

/// Whether every component is a finite number.
inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace tr
