/*
 * Tests a vehicle's part handles in turn, stopping at the first failure.
 */
#include "traffic/VehicleRefData.h"

namespace tr {

bool VehicleRefData::HasAllParts() const {
    // Without this, a vehicle with no wheels would pass the loop.
    if (Wheels.empty()) return false;
    for (const Handle<SceneObject>& wheel : Wheels) {
        if (!wheel) return false;
    }
    return HornAudio && ColliderObj && Rigidbody && HazardLightsOff && HazardLightsOn;
}

}  // namespace tr
