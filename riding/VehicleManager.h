#pragma once

#include <string>
#include <vector>

#include "core/VehicleRegistry.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/SirenTypes.h"
#include "riding/VehicleData.h"

namespace tr {

class Label;

/// The player's vehicles: which one is active, switching between them (the choice is stored),
/// the player's speed, the miles driven and their HUD labels, which vehicles are unlocked, and the
/// flip and repair buttons. One per game scene; the first one is kept as `Instance` and registers
/// as the game shell's vehicle registry.
class VehicleManager : public Component, public VehicleRegistry {
public:
    static inline Handle<VehicleManager> Instance;

    /// Index = vehicle id.
    std::vector<VehicleData> Vehicles;
    int ActiveVehicleId = 0;
    /// The active vehicle's container, refreshed by SaveDriveDistance.
    Handle<SceneObject> player;
    /// Miles over every run, and in this run.
    float TotalDriveDistance = 0.0f;
    float TotalDriveDistanceSession = 0.0f;
    /// HUD labels; optional.
    Handle<Label> IngameSpeedometerLabel;
    Handle<Label> IngameTotalDriveDistanceLabel;
    int LastSpeed = -1;
    std::string LastDriveDistance;
    Vector3 LastVelocity;
    Vector3 LastAngularVelocity;
    SirenTypes activeSiren = SirenTypes::None;

    VehicleData* GetActiveVehicle();
    /// The player's speed, mph: a car's signed forward speed (negative reversing), a bike's speed.
    float GetSpeed() const override;
    /// Total miles still needed for vehicle `id` (negative once reached).
    float MilesNeededVehicle(int id) const;
    /// Marks every vehicle the player may now use as unlocked and announces each.
    void CheckCarToUnlock() override;
    /// Puts the active vehicle's last recorded velocities back on its body.
    void RestoreLastPlayerVelocities();

    // --- VehicleRegistry ------------------------------------------------------------------------
    int VehicleCount() const override { return static_cast<int>(Vehicles.size()); }
    int GetActiveVehicleId() const override { return ActiveVehicleId; }
    PlayerVehicleParts GetVehicleParts(int id) const override;
    void OnVehicleChanged(int id) override;
    bool CanUseVehicle(int id) override;
    void LoadSavedVehicleSelection() override;
    void SaveDriveDistance() override;
    void FlipVehicle() override;
    void RepairVehicle() override;
    void RespawnRider(int id) override;
    void ResetVehicle(int id) override;
    void ContinuePlaySiren() override;
    void NextSiren() override;
    bool HasActiveVehicleGotSiren() override;
    void ChangeSirenType(int sirenType) override;
    int GetActiveVehicleSirenType() const override;
    /// The active vehicle has a siren and it is playing a pattern.
    bool IsActiveVehicleSirenOn();
    float GetTotalDriveDistance() const override { return TotalDriveDistance; }
    float GetTotalDriveDistanceSession() const override { return TotalDriveDistanceSession; }

    // --- engine side ----------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    const VehicleData* VehicleAt(int id) const;
    void UpdateChaseOverride(const VehicleData& vehicle);
    void UpdateSpeedLabel(int value);
    void UpdateDistanceLabel(const std::string& text);
};

}  // namespace tr
