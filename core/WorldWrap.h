#pragma once

#include <optional>

#include "platform/core/Vector3.h"

namespace tr {

/// The wrap-around test of the square world (side `mapSize` metres, centred on the origin) for a
/// vehicle at `position`: no value while it is inside; otherwise the shift that carries it to the
/// opposite edge. Per horizontal axis the shift is −mapSize above mapSize / 2, +mapSize below
/// −mapSize / 2 and 0 otherwise, so a coordinate exactly on an edge triggers the wrap without
/// moving on that axis; the vertical shift is 0. A map size of 0 or less never wraps.
std::optional<Vector3> WorldWrapShift(const Vector3& position, float mapSize);

}  // namespace tr
