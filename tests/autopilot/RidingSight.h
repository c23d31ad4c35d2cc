// What the autopilot sees riding in the game scene, as a test starts a frame's sight from.
#pragma once

#include "autopilot/AutopilotSight.h"

namespace tr {

/// The riding HUD in the game scene, on the bike at `at` with the speedometer at `mph`.
inline AutopilotSight RidingSight(const Vector3& at, float mph) {
    AutopilotSight sight;
    sight.scene = 1;
    sight.pages = {"Ingame"};
    sight.hasVehicle = true;
    sight.onBike = true;
    sight.position = at;
    sight.speedMph = mph;
    return sight;
}

}  // namespace tr
