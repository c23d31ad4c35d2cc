/*
 * Scripted and recording replacements that let tests drive game-shell code without real vehicles,
 * cameras, traffic or input. A fake combines Component, so it can live on a scene object, with one
 * subsystem interface, and some add CallLog. Queries answer from public fields that a test can
 * change at any time, while commands end up as log text, a counter or a changed field. Nothing is
 * simulated: a command changes only the fields its own body names, so a test must set up related
 * state by itself.
 */
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/CameraRig.h"
#include "core/FuelTank.h"
#include "core/MissionProgress.h"
#include "core/MoneyLabels.h"
#include "core/OnScreenJoystick.h"
#include "core/PlayerInput.h"
#include "core/RatePrompt.h"
#include "core/RefuelControl.h"
#include "core/TiltCalibration.h"
#include "core/TrafficPopulation.h"
#include "core/VehicleRegistry.h"
#include "core/VehicleUnlock.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tr::test {

// Stand-ins for the subsystems the game shell calls through its interfaces. Each registers
// itself when it wakes (as the real component does) and writes down the calls it receives.

/// The calls a stand-in received, in order.
struct CallLog {
    // Entries hold the whole call as text, arguments included, so Count matches only an exact
    // spelling: after OnVehicleChanged(2), counting "OnVehicleChanged" gives 0 and counting
    // "OnVehicleChanged(2)" gives 1.
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

class FakeVehicles : public Component, public VehicleRegistry, public CallLog {
public:
    std::vector<PlayerVehicleParts> vehicles;
    // Starts at 0 although the vehicles list is empty, so until a test adds parts the active
    // vehicle resolves to empty parts.
    int active = 0;
    float total = 0.0f;
    float session = 0.0f;
    bool hasSiren = false;
    // Only id 0 may be used by default. The set is not tied to the vehicles list, so an id can be
    // usable without having parts, and the other way round.
    std::set<int> usable = {0};

    void Awake() override { Register(*this, *this); }
    int VehicleCount() const override { return static_cast<int>(vehicles.size()); }
    int GetActiveVehicleId() const override { return active; }
    // An id outside the list yields an empty value instead of an out-of-range read: with two
    // vehicles, ids 0 and 1 resolve while -1 and 2 come back empty.
    PlayerVehicleParts GetVehicleParts(int id) const override {
        if (id < 0 || id >= VehicleCount()) return {};
        return vehicles[static_cast<std::size_t>(id)];
    }
    // The request is logged before the range check, so a test can see a bad id arrive while active
    // keeps its old value. With two vehicles, id 1 becomes active but id 5 only leaves a log
    // entry.
    void OnVehicleChanged(int id) override {
        Add(fmt::format("OnVehicleChanged({})", id));
        if (id >= 0 && id < VehicleCount()) active = id;
    }
    bool CanUseVehicle(int id) override { return usable.count(id) > 0; }
    void LoadSavedVehicleSelection() override { Add("LoadSavedVehicleSelection"); }
    void SaveDriveDistance() override { Add("SaveDriveDistance"); }
    void FlipVehicle() override { Add("FlipVehicle"); }
    void RepairVehicle() override { Add("RepairVehicle"); }
    void RespawnRider(int id) override { Add(fmt::format("RespawnRider({})", id)); }
    void ResetVehicle(int id) override { Add(fmt::format("ResetVehicle({})", id)); }
    void ContinuePlaySiren() override { Add("ContinuePlaySiren"); }
    void NextSiren() override { Add("NextSiren"); }
    bool HasActiveVehicleGotSiren() override { return hasSiren; }
    void ChangeSirenType(int sirenType) override { Add(fmt::format("ChangeSirenType({})", sirenType)); }
    float GetTotalDriveDistance() const override { return total; }
    float GetTotalDriveDistanceSession() const override { return session; }
};

class FakeCamera : public Component, public CameraRig, public CallLog {
public:
    int angle = 0;
    CameraMode mode = CameraMode::Menu;
    Vector3 position = Vector3::Zero();
    Transform* followTarget = nullptr;

    void Awake() override { Register(*this, *this); }
    // The log holds the mode's numeric value, so an expected string depends on how the CameraMode
    // enumerators are numbered; the mode field gives the same answer by name.
    void SetCameraMode(CameraMode cameraMode) override {
        mode = cameraMode;
        Add(fmt::format("SetCameraMode({})", static_cast<int>(cameraMode)));
    }
    // Records the request but leaves angle alone, so GetCameraAngle keeps answering what the test
    // set or NextCameraAngle counted. The flag is written as a word, as in "SetCameraAngle(2,
    // true)".
    void SetCameraAngle(int id, bool userSet) override {
        Add(fmt::format("SetCameraAngle({}, {})", id, userSet));
    }
    int GetCameraAngle() const override { return angle; }
    // Counts up without wrapping, so a test that needs the angle to return to 0 has to set it.
    void NextCameraAngle() override {
        ++angle;
        Add("NextCameraAngle");
    }
    void SetFollowTarget(Transform* target) override { followTarget = target; }
    // The point is kept in position and left out of the log text; GetCameraPosition returns it
    // from then on.
    void SeamlessTeleport(const Vector3& point) override {
        position = point;
        Add("SeamlessTeleport");
    }
    Vector3 GetCameraPosition() const override { return position; }
};

class FakeTraffic : public Component, public TrafficPopulation, public CallLog {
public:
    int total = 0;
    int activeMap = -1;
    // When false, spawn requests still count as attempts but total stays put, which lets a test
    // see how the caller copes with spawns that fail.
    bool spawnWorks = true;
    int attempts = 0;
    Transform* player = nullptr;

    void Awake() override { Register(*this, *this); }
    void SetActiveMap(int id) override { activeMap = id; }
    void SetActiveVehicle(Transform* vehicle) override { player = vehicle; }
    // Only the request with road -1 and lane -1 can add a vehicle. Three such calls give attempts
    // 3 and total 3; with spawnWorks off they give attempts 3 and total 0, and a call for road 2
    // raises attempts alone.
    void SpawnRandomTrafficVehicle(int road, int lane) override {
        ++attempts;
        if (road == -1 && lane == -1 && spawnWorks) ++total;
    }
    // Empties the population but keeps attempts, which goes on counting across despawns.
    void DespawnAllTraffic() override {
        total = 0;
        Add("DespawnAllTraffic");
    }
    int GetTotalAIVehicles() const override { return total; }
    void SetPlayerSiren(bool) override {}
};

class FakeFuel : public Component, public FuelTank {
public:
    float maxFuel = 5.0f;
    float remaining = 5.0f;
    void Awake() override { Register(*this, *this); }
    float GetMaxFuel() const override { return maxFuel; }
    float GetRemainingFuel() const override { return remaining; }
    // Stores the value as given, with no clamp to maxFuel or zero, so a test sees exactly what the
    // caller computed.
    void SetFuel(float value) override { remaining = value; }
};

class FakeInput : public Component, public PlayerInput, public CallLog {
public:
    bool controllerActive = false;
    // A press set here stays pending until the matching getter reads it, however many frames pass
    // in between.
    bool back = false;
    bool top = false;
    bool right = false;
    std::string controllerName;
    std::map<std::string, float> axes;

    void Awake() override { Register(*this, *this); }
    bool IsControllerInputActive() const override { return controllerActive; }
    // Each press answers once, as the edge-detected buttons do.
    bool GetBackscreenKey() override { return std::exchange(back, false); }
    bool GetTopButton() override { return std::exchange(top, false); }
    bool GetRightButton() override { return std::exchange(right, false); }
    // Keeps the last value per axis. The name is copied into an owned key, so the caller's text
    // need not outlive the call.
    void SetAxis(std::string_view name, float value) override { axes[std::string(name)] = value; }
    std::string MainControllerName() const override { return controllerName; }
    void ShowKeyboardControlHelpPopup() override { Add("ShowKeyboardControlHelpPopup"); }
    void SetCutscene(bool on) override { Add(on ? "SetCutscene(true)" : "SetCutscene(false)"); }
};

class FakeJoystick : public Component, public OnScreenJoystick {
public:
    int resets = 0;
    void Awake() override { Register(*this, *this); }
    void ResetPosition() override { ++resets; }
};

class FakeTilt : public Component, public TiltCalibration {
public:
    int calibrations = 0;
    void Awake() override { Register(*this, *this); }
    void SetCalibrationAngle() override { ++calibrations; }
};

class FakeMissions : public Component, public MissionProgress, public CallLog {
public:
    // Set by the test alone: ExitFromMission is logged without changing it, so IsInMission goes on
    // answering true after an exit until the test clears it.
    bool inMission = false;
    void Awake() override { Register(*this, *this); }
    bool IsInMission() const override { return inMission; }
    void ExitFromMission() override { Add("ExitFromMission"); }
    void MovePlayerToCheckpoint() override { Add("MovePlayerToCheckpoint"); }
    void RestartMission() override { Add("RestartMission"); }
    void CloseRewardScreen() override { Add("CloseRewardScreen"); }
};

class FakeMoneyLabels : public Component, public MoneyLabels {
public:
    int refreshes = 0;
    void Awake() override { Register(*this, *this); }
    void UpdateTexts() override { ++refreshes; }
};

/// Not registered: the menu finds it on its own object.
class FakeVehicleUnlock : public Component, public VehicleUnlock {
public:
    int watched = 0;
    void RewardAdWatched() override { ++watched; }
};

class FakeRefuel : public Component, public RefuelControl {
public:
    int clicks = 0;
    void Awake() override { Register(*this, *this); }
    void RefuelButtonClick() override { ++clicks; }
};

class FakeRatePrompt : public Component, public RatePrompt, public CallLog {
public:
    void Awake() override { Register(*this, *this); }
    void PressOpenRate() override { Add("PressOpenRate"); }
    void PressCloseRate() override { Add("PressCloseRate"); }
};

}  // namespace tr::test
