/*
 * Turns the player's entry into a mission point's volume into an offer or a speed check, and later
 * builds the course for an offer that went through. Entry is passed to the MissionManager together
 * with this trigger. StartMission then spawns the course, moves the player to its start and hands
 * over to the manager's countdown. HideObject rests the point until a stored game time, and
 * OnEnable uses that time to resume a rest that deactivation cut short.
 */
#include "missions/MissionTrigger.h"

#include <algorithm>

#include "core/CameraRig.h"
#include "core/GameManager.h"
#include "core/OnScreenJoystick.h"
#include "core/PlayerInput.h"
#include "core/TiltCalibration.h"
#include "core/TrafficPopulation.h"
#include "core/VehicleRegistry.h"
#include "missions/MissionManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/vehicle/CarController.h"

namespace tr {
namespace {

// Null both for a vehicle without a car object and for a car object without a CarController, so
// callers need one test.
CarController* CarOf(const PlayerVehicleParts& vehicle) {
    SceneObject* car = vehicle.Car.Get();
    return car ? car->GetComponent<CarController>() : nullptr;
}

}  // namespace

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* MissionTrigger::KindName(int kind) {
    for (const auto& [name, value] : MissionType)
        if (value == kind) return name;
    return "";
}

void MissionTrigger::OnTriggerEnter(Collider& other) {
    if (coolDown || !other.GetObject().CompareTag("Player")) return;
    MissionManager* missions = MissionManager::Instance.Get();
    if (!missions) return;
    // why: a vehicle enters with several colliders in one step; one offer (or one check) is enough,
    // and a mission under way ignores the other points it passes.
    if (missions->inMission || missions->IsOffering()) return;
    if (missionType == 1) {
        missions->CheckSpeed(static_cast<float>(speedKph), *this);
    } else {
        missions->OpenMissionInfo(*this);
    }
}

void MissionTrigger::StartMission() {
    VehicleRegistry* vehicles = VehicleRegistry::Current();
    const PlayerVehicleParts player = vehicles ? vehicles->GetActiveVehicleParts() : PlayerVehicleParts{};
    if (CarController* car = CarOf(player)) car->SetCanDrive(false);

    // A course left from an earlier start is destroyed before the handle is overwritten; after
    // that nothing here could reach it.
    if (SceneObject* old = spawnedLevel.Get()) old->GetScene().Destroy(*old);
    SceneObject& course = Instantiate(prefabToSpawn, Vector3::Zero(), Quaternion::Identity());
    spawnedLevel = &course;
    if (SceneObject* spawn = course.FindChild("SpawnPoint")) {
        PlacePlayer(*spawn);
    } else {
        Log::Warning("Mission course '" + missionName + "' has no SpawnPoint; the player stays where it is");
    }

    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();
    if (OnScreenJoystick* joystick = OnScreenJoystick::Current()) joystick->ResetPosition();
    PlayerInput::ZeroTouchAxes();
    if (GameManager* game = GameManager::Instance.Get()) game->SetPausedState(false);
    if (MissionManager* missions = MissionManager::Instance.Get()) missions->StartTimer();

    // Stops every registered vehicle that has a body, not just the active one, and clears the
    // drag, which PlacePlayer leaves alone.
    if (vehicles) {
        for (int id = 0; id < vehicles->VehicleCount(); ++id) {
            if (Rigidbody* body = vehicles->GetVehicleParts(id).SelfRigidbody.Get()) {
                body->SetVelocity(Vector3::Zero());
                body->SetAngularVelocity(Vector3::Zero());
                body->SetDrag(0.0f);
            }
        }
    }
}

void MissionTrigger::PlacePlayer(const SceneObject& spawn) {
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return;
    const PlayerVehicleParts player = vehicles->GetActiveVehicleParts();
    SceneObject* container = player.Container.Get();
    if (!container) return;
    const Transform& at = spawn.GetTransform();
    // The container is switched off for the move, so the jump to the spawn point happens while it
    // is inactive.
    container->SetActive(false);
    container->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
    container->SetActive(true);
    if (CameraRig* camera = CameraRig::Current()) camera->SeamlessTeleport(at.Position());
    // A car's kit state is its body's motion: it starts the course standing.
    if (Rigidbody* body = player.HasCar() ? player.SelfRigidbody.Get() : nullptr) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    TiltCalibration::Recalibrate();
}

void MissionTrigger::HideObject() {
    SetMarkersActive(false);
    coolDownEnd_ = Time::GameTime() + kCoolDownSeconds;
    // A second use restarts the full rest. Hidden at 100 s the trigger would wake at 175; hidden
    // again at 130 it wakes at 205, and the old routine, if left running, would still show the
    // markers at 175.
    if (coolDownRoutine_.id != 0) StopRoutine(coolDownRoutine_);
    coolDownRoutine_ = StartRoutine(StartTimer());
    coolDown = true;
}

void MissionTrigger::OnEnable() {
    // why: routines stop while their object is inactive, and a mission hides every trigger group;
    // a trigger resting then would otherwise rest for ever.
    if (coolDown) coolDownRoutine_ = StartRoutine(StartTimer());
}

Routine MissionTrigger::StartTimer() {
    // Waits only for what is left. Enabled again at 140 with the end at 175 it waits 35 s; at 200
    // the difference is -25, clamped to 0.
    co_await WaitSeconds(std::max(coolDownEnd_ - Time::GameTime(), 0.0f));
    SetMarkersActive(true);
    coolDown = false;
    // Cleared so that HideObject does not try to stop a routine that has finished.
    coolDownRoutine_ = {};
}

void MissionTrigger::SetMarkersActive(bool active) {
    if (SceneObject* look = GetObject().FindChild("LookObject")) look->SetActive(active);
    if (SceneObject* ring = GetObject().FindChild("checkPoint")) ring->SetActive(active);
}

}  // namespace tr
