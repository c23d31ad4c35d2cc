#pragma once

#include <cmath>

namespace tr {

/// Side of each square map, metres. The map is centred on the origin and wraps at its edges.
inline constexpr double kWorldMapSize = 4496.0;
/// Half the map side, metres: the edges lie at x, z = ±kWorldHalfMap.
inline constexpr double kWorldHalfMap = kWorldMapSize / 2.0;
/// Width of one traffic lane, metres.
inline constexpr double kLaneWidth = 3.5;

/// A coordinate wrapped into [-kWorldHalfMap, kWorldHalfMap). note: done in double, so a float
/// coordinate and the same coordinate shifted by a whole map size wrap to the same value.
inline double WrapWorldCoordinate(double value) {
    double shifted = value + kWorldHalfMap;
    shifted -= std::floor(shifted / kWorldMapSize) * kWorldMapSize;
    if (shifted >= kWorldMapSize) shifted -= kWorldMapSize;
    return shifted - kWorldHalfMap;
}

/// The shortest signed difference b - a on the wrapping map, in [-kWorldHalfMap, kWorldHalfMap).
inline double WrappedDelta(double a, double b) { return WrapWorldCoordinate(b - a); }

}  // namespace tr
