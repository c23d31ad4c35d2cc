/*
 * Caches the car's components and its pose in Awake, before Start runs the first reset against
 * that pose. Later resets reuse the same stored pose, so SpawnPosition and SpawnRotation must be
 * filled before ResetVehicle is called. Each frame on map 0 the car's position is tested against
 * the map size, and a resulting shift goes to the game manager instead of being applied here.
 */
#include "riding/VehicleHandler.h"

#include "core/GameManager.h"
#include "core/WorldWrap.h"
#include "platform/core/Profile.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDamage.h"
#include "platform/vehicle/TireEffects.h"

namespace tr {

void VehicleHandler::Awake() {
    SceneObject& object = GetObject();
    body_ = object.GetComponent<Rigidbody>();
    controller_ = object.GetComponent<CarController>();
    damage_ = object.GetComponent<CarDamage>();
    audio_ = object.GetComponent<CarAudio>();
    tyres_ = object.GetComponent<TireEffects>();
    SpawnPosition = GetTransform().Position();
    SpawnRotation = GetTransform().Rotation();
}

void VehicleHandler::Start() { ResetVehicle(); }

void VehicleHandler::ResetVehicle() {
    // A car without a body is still moved and repaired.
    if (Rigidbody* body = body_.Get()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    GetTransform().SetPositionAndRotation(SpawnPosition, SpawnRotation);
    RepairVehicle();
}

void VehicleHandler::RepairVehicle() {
    if (CarDamage* damage = damage_.Get()) damage->Repair();
}

void VehicleHandler::Update() {
    TR_PROFILE_SCOPE("VehicleHandler.Update");
    GameManager* game = GameManager::Instance.Get();
    // Cars wrap on the first map only.
    if (!game || game->ActiveMapID != 0) return;
    if (const auto shift = WorldWrapShift(GetTransform().Position(), MapSize)) game->SeamlessTeleport(*shift);
}

}  // namespace tr
