/*
 * Walks the lanes outside intersections and sums what each one holds, passing over lanes that lack
 * a start object or a curve.
 */
#include "content/world/VehicleCapacity.h"

#include <cmath>

#include "traffic/LaneBezierHandler.h"

namespace tr {

int VehicleCapacity::Of(const MapTrafficData& network, const Vector3& spawn, float gap, float clearance) {
    int capacity = 0;
    for (const Road& road : network.RoadData) {
        if (road.IntersectionID >= 0) continue;
        for (const Lane& lane : road.Lanes) {
            const SceneObject* start = lane.StartLane.Get();
            const LaneBezierHandler* curve = lane.Bezier.Get();
            if (!start || !curve) continue;
            if (Vector3::Distance(start->GetTransform().Position(), spawn) < clearance) continue;
            // Rounded down per lane, so leftovers of several lanes don't add up: at gap 15 a 100 m
            // lane counts 3, a 29 m one 0.
            capacity += static_cast<int>(std::floor(curve->CachedLength / (2.0f * gap)));
        }
    }
    return capacity;
}

}  // namespace tr
