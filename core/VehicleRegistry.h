#pragma once

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Object.h"
#include "platform/scene/RoleSlot.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The pieces of one player vehicle that the game shell places, moves and resets.
struct PlayerVehicleParts {
    /// Root object of the vehicle; active only while it is the active vehicle.
    Handle<SceneObject> Container;
    /// The car's own object (the one its car handler sits on); empty for a motorbike.
    Handle<SceneObject> Car;
    /// The motorbike's own object (the one its bike control sits on); empty for a car.
    Handle<SceneObject> Bike;
    /// Body of the vehicle.
    Handle<Rigidbody> SelfRigidbody;
    /// Follow target of the chase cameras.
    Handle<SceneObject> Camera3rdPersonTransform;

    bool HasCar() const { return static_cast<bool>(Car); }
    bool HasBike() const { return static_cast<bool>(Bike); }
};

/// What the game shell asks of the vehicle manager: the list of player vehicles, the active one,
/// selection, flipping and repair, sirens and the miles driven. The vehicle manager registers
/// itself when it becomes the shared instance; without one the shell skips every vehicle step.
class VehicleRegistry : public RoleInterface<VehicleRegistry> {
public:
    virtual ~VehicleRegistry() = default;

    /// Number of player vehicles (ids 0 .. count − 1).
    virtual int VehicleCount() const = 0;
    /// Id of the active vehicle.
    virtual int GetActiveVehicleId() const = 0;
    /// The parts of vehicle `id`; every handle empty for an id out of range.
    virtual PlayerVehicleParts GetVehicleParts(int id) const = 0;
    PlayerVehicleParts GetActiveVehicleParts() const { return GetVehicleParts(GetActiveVehicleId()); }

    /// Makes vehicle `id` the active one (an unknown id is logged and changes nothing).
    virtual void OnVehicleChanged(int id) = 0;
    /// True when the player may use vehicle `id`.
    virtual bool CanUseVehicle(int id) = 0;
    /// Activates the vehicle the player chose last.
    virtual void LoadSavedVehicleSelection() = 0;
    /// Stores the miles driven.
    virtual void SaveDriveDistance() = 0;
    /// Puts the active vehicle back on its wheels by restarting the level.
    virtual void FlipVehicle() = 0;
    /// Repairs the active vehicle's body (a car's; nothing for a motorbike).
    virtual void RepairVehicle() = 0;
    /// Stands the rider of motorbike `id` up again after a crash.
    virtual void RespawnRider(int id) = 0;
    /// Puts car `id` back at its spawn pose, repaired.
    virtual void ResetVehicle(int id) = 0;

    /// Starts the active vehicle's siren sound again after a pause.
    virtual void ContinuePlaySiren() = 0;
    /// Cycles the active vehicle's siren to the next pattern.
    virtual void NextSiren() = 0;
    virtual bool HasActiveVehicleGotSiren() = 0;
    /// Sets the active vehicle's siren pattern: a SirenTypes value (None 0, Stinger 1, Wail 2,
    /// Yelp 3).
    virtual void ChangeSirenType(int sirenType) = 0;

    /// The active vehicle's siren pattern as a SirenTypes value (0 for a vehicle without one).
    virtual int GetActiveVehicleSirenType() const { return 0; }

    /// The player's speed, miles per hour (negative while a car reverses); 0 without a vehicle.
    virtual float GetSpeed() const { return 0.0f; }
    /// Marks every vehicle the player may now use as unlocked and announces each.
    virtual void CheckCarToUnlock() {}

    /// Miles driven over every run, and in this run.
    virtual float GetTotalDriveDistance() const = 0;
    virtual float GetTotalDriveDistanceSession() const = 0;

protected:
    VehicleRegistry() = default;
};

}  // namespace tr
