#pragma once

#include "traffic/BlockageType.h"

namespace tr {

/// A traffic vehicle's place on a lane; each lane lists the records of the vehicles on it.
struct AIVehicleLaneData {
    /// Index into the traffic manager's spawned vehicles.
    int VehicleID = 0;
    /// Fraction t along the lane, 0..1.
    float VehicleProgress = 0.0f;
    /// Fraction of full speed, 0..1 (full speed covers 15 m of stored lane length per second).
    float VehicleSpeed = 0.0f;
    /// 0..3 by distance to the player; 4 = not yet classified.
    int CalculationMode = 4;
    /// Seconds until the next occupancy check ahead.
    float TimeUntilNextProgressCheck = 0.0f;
    /// Seconds until the calculation mode is re-evaluated.
    float TimeUntilNextDistanceCheck = 0.0f;
    /// Horn cool-down, seconds.
    float TimeUntilHornCanBeUsedAgain = 0.0f;
    BlockageType LastBlockageReason = BlockageType::None;

    AIVehicleLaneData() = default;
    AIVehicleLaneData(int vehicleId, float progress, float speed)
        : VehicleID(vehicleId), VehicleProgress(progress), VehicleSpeed(speed) {}
};

}  // namespace tr
