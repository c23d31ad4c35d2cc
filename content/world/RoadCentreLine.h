#pragma once

#include "content/world/MapBlueprint.h"
#include "platform/core/Vector3.h"

namespace tr {

/// The point at `t` (0 at `CentreStart`, 1 at `CentreEnd`) along an ordinary road's centre line,
/// world metres: a cubic curve with two control points, a quadratic one with one, else the
/// straight line (not clamped, so `t` outside 0..1 runs on past the ends).
Vector3 RoadCentrePoint(const RoadBlueprint& road, float t);

}  // namespace tr
