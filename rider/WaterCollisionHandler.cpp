/*
 * Keeps a touching-water flag from the trigger events and acts on it in Update while the game is
 * being played. Entering caps the speed once and plays the splash; after that Update either sends
 * the player to the checkpoint or adds drag and floods the engine. Leaving the water or being
 * disabled clears everything through VehicleResetWaterState, which also allows a new write-off.
 */
#include "rider/WaterCollisionHandler.h"

#include "core/GameManager.h"
#include "core/MissionProgress.h"
#include "core/ScreenManager.h"
#include "core/SoundList.h"
#include "core/SoundManager.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void WaterCollisionHandler::Awake() {
    if (!SelfRigidbody) SelfRigidbody = GetObject().GetComponentInParent<Rigidbody>();
}

void WaterCollisionHandler::OnTriggerEnter(Collider& other) {
    if (!other.IsTrigger() || !other.GetObject().CompareTag("Water")) return;
    IsTouchingWater = true;
    // Cuts the length of the velocity and keeps its direction: 20 becomes 5, while 3 stays 3.
    if (Rigidbody* body = SelfRigidbody.Get())
        body->SetVelocity(Vector3::ClampMagnitude(body->Velocity(), 5.0f));
    if (SoundManager* sounds = SoundManager::Instance.Get())
        sounds->PlaySound(SoundList::WaterSplash, 1.0f, 1.0f, false);
}

void WaterCollisionHandler::OnTriggerExit(Collider& other) {
    if (other.IsTrigger() && other.GetObject().CompareTag("Water")) VehicleResetWaterState();
}

void WaterCollisionHandler::OnDisable() { VehicleResetWaterState(); }

void WaterCollisionHandler::VehicleResetWaterState() {
    IsTouchingWater = false;
    HasScriptTriggered = false;
    EngineHydroLockPercent = 0.0f;
    if (Rigidbody* body = SelfRigidbody.Get()) {
        body->SetDrag(0.0f);
        body->SetAngularDrag(0.0f);
    }
}

void WaterCollisionHandler::Update() {
    TR_PROFILE_SCOPE("WaterCollisionHandler");
    ScreenManager* screens = ScreenManager::Instance.Get();
    if (!screens || !screens->IsIngame() || HasScriptTriggered || !IsTouchingWater) return;
    if (MissionProgress::InMission()) {
        if (MissionProgress* missions = MissionProgress::Current()) missions->MovePlayerToCheckpoint();
        return;
    }
    if (Rigidbody* body = SelfRigidbody.Get()) {
        body->SetDrag(2.0f);
        body->SetAngularDrag(1.5f);
    }
    // At 0.02 s a frame this adds 0.04, so it takes about 25 frames to reach 1.
    EngineHydroLockPercent += 2.0f * Time::DeltaTime();
    if (EngineHydroLockPercent >= 1.0f) {
        // Stops Update, so CarDestroyed is called once per dip.
        HasScriptTriggered = true;
        if (GameManager* game = GameManager::Instance.Get()) game->CarDestroyed();
    }
}

}  // namespace tr
