#pragma once

#include <string_view>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "riding/BikeSettings.h"
#include "riding/VehicleData.h"

namespace tr {

class CarController;
class Rigidbody;
class SceneObject;

/// The riding side of the player vehicles: each bike gets its BikeControl with the model's own
/// gearing, power, brakes, lean, wheelie and grip, and its surface table; each car gets the game's
/// car handler, the driving input and the keyboard nitro. Content attaches these once a vehicle's
/// recipe has built it.
class PlayerVehicleRiding {
public:
    /// The riding values of bike model `key` (the catalogue key); the defaults for an unknown key.
    static BikeSetting BikeTuning(std::string_view key);
    static WheelSetting BikeWheelTuning(std::string_view key);
    /// Linear drag of the model's body, 1/s (air and rolling resistance together).
    static float BikeDrag(std::string_view key);

    /// Gives car model `key`'s kit its own engine, gearbox, brakes, steering and top speed, and
    /// `body` its drag; an unknown key keeps the kit's defaults.
    static void TuneCar(std::string_view key, CarController& car, Rigidbody* body);

    /// Attaches the riding components to the vehicle `root` built from `entry` (the object is
    /// woken again afterwards in the state it had) and returns its list record with the bike or
    /// car script set.
    static VehicleData Attach(const PlayerVehicleEntry& entry, SceneObject& root, SoundBank& bank);
};

}  // namespace tr
