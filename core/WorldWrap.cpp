/*
 * Tells how far a position beyond the square map must move to reappear at the opposite side: x =
 * 60 on a 100 m map shifts by -100 to -40.
 */
#include "core/WorldWrap.h"

namespace tr {
namespace {

float AxisShift(float coordinate, float half, float mapSize) {
    if (coordinate > half) return -mapSize;
    if (coordinate < -half) return mapSize;
    return 0.0f;
}

}  // namespace

std::optional<Vector3> WorldWrapShift(const Vector3& position, float mapSize) {
    // The negated comparison turns away a NaN size as well.
    if (!(mapSize > 0.0f)) return std::nullopt;
    const float half = mapSize / 2.0f;
    const bool outside =
        position.x >= half || position.x <= -half || position.z >= half || position.z <= -half;
    if (!outside) return std::nullopt;
    return Vector3{AxisShift(position.x, half, mapSize), 0.0f, AxisShift(position.z, half, mapSize)};
}

}  // namespace tr
