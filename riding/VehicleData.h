#pragma once

#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "riding/SirenTypes.h"

namespace tr {

class VehicleHandler;
class BikeControl;
class SirenHandler;

/// One vehicle the player can ride or drive: what the vehicle list knows about it. The values come
/// with the vehicle's content; the references point into the vehicle's own objects.
struct VehicleData {
    /// Display name, used in the unlock message.
    std::string BikeName;
    /// Root object of the vehicle; active only while it is the active vehicle.
    Handle<SceneObject> Container;
    /// Set for cars, empty for bikes.
    Handle<VehicleHandler> CarScript;
    /// Set for bikes, empty for cars.
    Handle<BikeControl> BikeScript;
    /// Siren lights of the vehicle; may be empty.
    Handle<SirenHandler> Siren;
    /// Body of the vehicle.
    Handle<Rigidbody> SelfRigidbody;
    /// Follow target of the chase cameras.
    Handle<SceneObject> Camera3rdPersonTransform;
    /// Eye point of the first-person camera.
    Handle<SceneObject> Camera1stPersonTransform;
    // note: spelt as the garage and the other components know it; kept on purpose.
    /// Total distance the player must have driven to use this vehicle, miles (>= 0).
    float MilageNeededToUse = 0.0f;
    /// Money balance at which the vehicle becomes usable (>= 0).
    int moneyToUnlock = 0;
    /// Kept with the vehicle's values; the riding logic does not read it.
    float Strength = 1.0f;
    /// Settings key under which the garage records an unlock.
    std::string carID;
    /// Current siren of this vehicle.
    SirenTypes ActiveSirenType = SirenTypes::None;
    /// Usable in this run.
    bool IsUnlocked = false;

    /// True when the values can be used: a name, a key, and unlock money and mileage >= 0 (and
    /// finite). Content checks its vehicle list with it.
    bool HasValidValues() const;
};

}  // namespace tr
