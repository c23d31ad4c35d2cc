#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Color.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "traffic/MapTrafficData.h"

namespace tr {

/// The lane network as line segments for the debug view: each lane near a point sampled along
/// its curve, ordinary lanes in cyan, paths through crossings in orange (the ones that do not
/// wait for others in green), with a short upward tick at each lane's start.
class LaneDebugLines {
public:
    /// Metres of lane per drawn segment of a curved lane (straight lanes are one segment).
    static constexpr float kSegmentLength = 4.0f;
    /// Most segments one lane is drawn with.
    static constexpr int kMaxSegmentsPerLane = 32;
    /// Height of the start tick, metres.
    static constexpr float kStartTickHeight = 1.5f;
    /// Lines are raised this much above the lane so the road surface does not hide them, metres.
    static constexpr float kLift = 0.15f;

    static constexpr Color kLaneColor{0.1f, 0.8f, 1.0f, 1.0f};
    static constexpr Color kCrossingColor{1.0f, 0.45f, 0.1f, 1.0f};
    static constexpr Color kFreeTurnColor{0.2f, 0.9f, 0.3f, 1.0f};

    /// Appends the segments of every lane that has its start or end within `radius` metres of
    /// `focus` (measured flat, across the map edges), until `maxLines` lines are in `out`.
    /// Returns the number of lanes drawn.
    static int Collect(const MapTrafficData& network, const Vector3& focus, float radius,
                       std::size_t maxLines, std::vector<DebugLine>& out);
};

}  // namespace tr
