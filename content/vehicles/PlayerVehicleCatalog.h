#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/sounds/SoundBank.h"
#include "platform/scene/Recipe.h"
#include "riding/VehicleData.h"

namespace tr {

/// One vehicle the player can use: its list values and the recipe that builds it.
struct PlayerVehicleEntry {
    /// Display name.
    std::string name;
    /// Settings key of the garage unlock; also the name of the vehicle's root object.
    std::string key;
    /// Money balance that makes the vehicle usable (>= 0).
    int moneyToUnlock = 0;
    /// Total miles driven that make the vehicle usable (>= 0).
    float milesToUnlock = 0.0f;
    float strength = 1.0f;
    bool isCar = false;
    /// The police version also repaints slot 3.
    bool extraPoliceSlot = false;
    Recipe recipe;
};

/// The player's motorbikes and cars, each with a police version (a swappable body paint and a
/// light bar with the siren), camera points and physics: bikes on two suspension wheels with the
/// roll frozen, cars on four wheels driven by the car kit. Building is deterministic.
class PlayerVehicleCatalog {
public:
    // Names of the objects every player vehicle has below its root.
    static constexpr std::string_view kCollider = "Collider";
    static constexpr std::string_view kCamera3rdPerson = "Camera3rdPerson";
    static constexpr std::string_view kCamera1stPerson = "Camera1stPerson";
    static constexpr std::string_view kSiren = "Siren";
    static constexpr std::string_view kSounds = "Sounds";
    // Bikes.
    static constexpr std::string_view kMainBody = "MainBody";
    static constexpr std::string_view kBikeSteer = "BikeSteer";
    static constexpr std::string_view kWheelFront = "WheelFront";
    static constexpr std::string_view kWheelBack = "WheelBack";
    static constexpr std::string_view kAxleFront = "AxleFront";
    static constexpr std::string_view kAxleBack = "AxleBack";
    static constexpr std::string_view kGripLeft = "GripLeft";
    static constexpr std::string_view kGripRight = "GripRight";
    static constexpr std::string_view kPegLeft = "PegLeft";
    static constexpr std::string_view kPegRight = "PegRight";
    /// The physics wheels of a bike are named after their wheel node with this suffix.
    static constexpr std::string_view kPhysicsWheelSuffix = "Collider";
    // Cars.
    static constexpr std::string_view kBody = "Body";

    /// Every player vehicle, bikes first; list order is the vehicle id.
    static std::vector<PlayerVehicleEntry> Build(std::shared_ptr<SoundBank> sounds);

    /// The list record of a built vehicle: the entry's values and the references into `root`
    /// (container, body, camera points). The bike and car scripts and the siren handler are
    /// attached by the riding code and left empty here.
    static VehicleData MakeVehicleData(const PlayerVehicleEntry& entry, SceneObject& root);
};

}  // namespace tr
