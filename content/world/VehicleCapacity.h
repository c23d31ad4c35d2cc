#pragma once

#include "platform/core/Vector3.h"
#include "traffic/MapTrafficData.h"

namespace tr {

/// How many traffic vehicles a lane network holds with their gaps, away from the spawn point.
struct VehicleCapacity {
    /// Traffic gap the capacity is counted with, metres.
    static constexpr float kVehicleGap = 15.0f;
    /// Lanes starting closer than this to the spawn point are not counted, metres.
    static constexpr float kSpawnClearance = 100.0f;

    /// Σ ⌊stored length / (2 × gap)⌋ over the lanes of ordinary roads whose start lies at least
    /// `clearance` metres from `spawn`.
    static int Of(const MapTrafficData& network, const Vector3& spawn, float gap = kVehicleGap,
                  float clearance = kSpawnClearance);
};

}  // namespace tr
