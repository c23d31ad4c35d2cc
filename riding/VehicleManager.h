#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/VehicleRegistry.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/SirenSwitch.h"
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

    /// How long a siren tone takes to come up to full volume after a switch, and to die away when
    /// it is switched off or over, seconds (real time). note: a tone cut or started mid-swing is a
    /// click; over five frames at 60 fps each volume step stays below the tone's own bends.
    static constexpr float kSirenAttackSeconds = 0.05f;
    static constexpr float kSirenReleaseSeconds = 0.08f;

    /// One siren source of a vehicle, a bike's audio source or a car's sound slot.
    struct SirenVoice {
        const void* identity = nullptr;
        std::function<void()> play;
        std::function<void()> stop;
        std::function<bool()> playing;
        std::function<void(float)> volume;
    };

private:
    class SirenSlot;
    /// A siren source on its way up (attack) or down (release), at `volume` 0..1.
    struct SirenFade {
        SirenVoice voice;
        float volume = 0.0f;
    };

    const VehicleData* VehicleAt(int id) const;
    /// The siren sources of `vehicle` as the siren switch drives them; `slots` keeps them alive.
    SirenSources SirenSourcesOf(const VehicleData& vehicle, std::deque<SirenSlot>& slots);
    /// Lets a sounding tone die away over kSirenReleaseSeconds, then stops it.
    void ReleaseSiren(const SirenVoice& voice);
    void CancelSirenRelease(const void* identity);
    void StepSirenFades(float dt);
    void UpdateChaseOverride(const VehicleData& vehicle);
    void UpdateSpeedLabel(int value);
    void UpdateDistanceLabel(const std::string& text);

    std::vector<SirenFade> sirenAttacks_;
    std::vector<SirenFade> sirenReleases_;
};

}  // namespace tr
