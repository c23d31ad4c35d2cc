/*
 * Samples the lanes of a traffic network near a point into line segments for a debug view. Collect
 * walks the roads and their lanes, uses Near to keep those with an end close enough, and picks a
 * segment count and colour for each. It stops at the first lane that would overrun the limit, so a
 * lane is added whole or not at all.
 */
#include "tools/viewer/LaneDebugLines.h"

#include <algorithm>
#include <cmath>

#include "content/world/WorldConstants.h"
#include "traffic/LaneBezierHandler.h"

namespace tr {
namespace {

// Compares squared flat distances, so height plays no part; WrappedDelta measures across the map
// edge.
bool Near(const Vector3& point, const Vector3& focus, float radius) {
    const double dx = WrappedDelta(focus.x, point.x);
    const double dz = WrappedDelta(focus.z, point.z);
    return dx * dx + dz * dz <= static_cast<double>(radius) * radius;
}

}  // namespace

int LaneDebugLines::Collect(const MapTrafficData& network, const Vector3& focus, float radius,
                            std::size_t maxLines, std::vector<DebugLine>& out) {
    int drawn = 0;
    const Vector3 lift{0.0f, kLift, 0.0f};
    for (const Road& road : network.RoadData) {
        for (const Lane& lane : road.Lanes) {
            const LaneBezierHandler* curve = lane.Bezier.Get();
            if (!curve) continue;
            const Vector3 start = curve->GetPosition(0.0f, true);
            const Vector3 end = curve->GetPosition(1.0f, true);
            if (!Near(start, focus, radius) && !Near(end, focus, radius)) continue;
            const bool curved = !curve->BezierPoints.empty();
            // A curved lane of 50 m gives ceil(12.5) = 13 segments, and one of 200 m is held at
            // 32. The straight distance serves as a lower bound for the stored length.
            const float length = curved ? std::max(curve->CachedLength, Vector3::Distance(start, end))
                                        : Vector3::Distance(start, end);
            const int segments = curved ? std::clamp(static_cast<int>(std::ceil(length / kSegmentLength)), 2,
                                                     kMaxSegmentsPerLane)
                                        : 1;
            // The extra one is the start tick; lines already in the list count towards maxLines.
            if (out.size() + static_cast<std::size_t>(segments) + 1 > maxLines) return drawn;
            Color color = kLaneColor;
            if (road.IntersectionID >= 0) color = lane.DontWaitForThisLane ? kFreeTurnColor : kCrossingColor;
            out.push_back({start + lift, start + Vector3{0.0f, kStartTickHeight, 0.0f}, color});
            Vector3 previous = start;
            for (int s = 1; s <= segments; ++s) {
                const Vector3 next =
                    curve->GetPosition(static_cast<float>(s) / static_cast<float>(segments), true);
                out.push_back({previous + lift, next + lift, color});
                previous = next;
            }
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace tr
