/*
 * Handles a traffic vehicle's collisions and blinks its hazard lights. Setup supplies the body,
 * the light sets and the index by which OnCollisionEnter finds the vehicle's record in the lane
 * manager. A collision then either releases the body to physics with the lights on, or plays an
 * impact effect and starts the cool-down that Update runs down. Light sets are hidden by moving
 * them far below, not by deactivating them.
 */
#include "traffic/AICarHandler.h"

#include <algorithm>

#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

// The range test comes first because shifting by a negative amount or by 32 and more is undefined.
// It also keeps layer -1, used for a collision without a collider, out of every mask.
bool InMask(LayerMask mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

}  // namespace

void AICarHandler::Setup(Rigidbody* NewRigidbody, int NewCarID, SceneObject* InHazardLightsOff,
                         SceneObject* InHazardLightsOn) {
    SelfRigidbody = NewRigidbody;
    SelfCarID = NewCarID;
    HazardLights_Enabled = InHazardLightsOn;
    HazardLights_Disabled = InHazardLightsOff;
    // Both sets are shown at this one position. Call Setup while the "off" set is in its visible
    // place; if it were hidden at the time, the hidden position would be stored as the shown one.
    if (InHazardLightsOff) HLOrigPos = InHazardLightsOff->GetTransform().LocalPosition();
    ImpactCooldown = 0.0f;
}

void AICarHandler::ShowSet(const Handle<SceneObject>& set, bool shown) const {
    if (SceneObject* lights = set.Get())
        lights->GetTransform().SetLocalPosition(shown ? HLOrigPos : HLMovedPos);
}

void AICarHandler::SetHazardLights(bool DoEnable) {
    IsHazardLightsEnabled = DoEnable;
    // Switching off also ends a running cool-down, so the next collision is handled at once.
    if (!DoEnable) ImpactCooldown = 0.0f;
    ShowSet(HazardLights_Enabled, DoEnable);
    ShowSet(HazardLights_Disabled, !DoEnable);
}

void AICarHandler::Update() {
    // why: the cool-down runs in every state; left standing while the lights are off, one impact
    // would silence the vehicle for good.
    ImpactCooldown = std::max(0.0f, ImpactCooldown - Time::DeltaTime());
    if (IsHazardLightsEnabled) {
        TimeSinceHLChange += Time::DeltaTime();
        if (TimeSinceHLChange < kBlinkInterval) return;
        IsHLEnabled = !IsHLEnabled;
        ShowSet(HazardLights_Enabled, IsHLEnabled);
        ShowSet(HazardLights_Disabled, !IsHLEnabled);
        TimeSinceHLChange = 0.0f;
    } else if (IsHLEnabled) {
        // Runs once after the lights are switched off in the lit phase; clearing the flag keeps
        // later frames from moving the sets again.
        IsHLEnabled = false;
        ShowSet(HazardLights_Enabled, false);
        ShowSet(HazardLights_Disabled, true);
    }
}

void AICarHandler::OnCollisionEnter(const Collision& collision) {
    if (ImpactCooldown > 0.0f) return;
    TrafficLaneManager* manager = TrafficLaneManager::Instance.Get();
    if (!manager || SelfCarID < 0 || SelfCarID >= static_cast<int>(manager->CarObjects.size())) return;
    CarData& car = manager->CarObjects[static_cast<std::size_t>(SelfCarID)];
    const int layer = collision.collider ? collision.GetObject().Layer() : -1;
    const bool isPlayer = InMask(manager->PlayerLayer, layer);
    const bool isDynamic = InMask(manager->DynamicAILayer, layer);
    const bool isAI = InMask(manager->AILayer, layer);

    // Only a vehicle still on its lane is knocked off it. Clearing `IsOnRoad` sends later hits to
    // the effects below, and the early return starts no cool-down, so the very next contact can
    // already spark and sound. A hit from a vehicle that is only on the AI layer never releases
    // the body.
    if ((isPlayer || isDynamic) && car.IsOnRoad && manager->CarsStopWhenHit) {
        car.IsOnRoad = false;
        SetHazardLights(true);
        if (Rigidbody* body = SelfRigidbody.Get()) {
            body->SetKinematic(false);
            body->SetUseGravity(true);
            // After a hit by the player the body keeps the mass it had.
            if (!isPlayer) body->SetMass(1000.0f);
            body->SetInterpolate(true);
        }
        if (isPlayer && manager->RestoreLastPlayerVelocities) manager->RestoreLastPlayerVelocities();
        return;
    }
    // A collider on none of the three layers makes no effect and starts no cool-down.
    if (!(isAI || isPlayer || isDynamic)) return;

    const float v = collision.relativeVelocity.Magnitude();
    const Vector3 contact =
        collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
    if (v >= 10.0f) manager->ActivateSparkAt(contact);
    if (AudioSource* source = manager->HitSource.Get()) {
        // The volume follows the impact speed within each clip's own limits: 3 gives 3/15 = 0.2,
        // raised to 0.3; 29 is capped at 1; 30 switches to the other clip at 30/40 = 0.75; from 80
        // up it stays at 2.
        if (v >= 30.0f) {
            source->PlayOneShot(manager->HitSound, Mathf::Clamp(v / 40.0f, 0.3f, 2.0f));
        } else {
            source->PlayOneShot(manager->SmallHitSound, Mathf::Clamp(v / 15.0f, 0.3f, 1.0f));
        }
        source->SetPitch(Random::Range(0.9f, 1.1f));
        source->GetTransform().SetPosition(contact);
    }
    ImpactCooldown = kImpactCooldown;
}

}  // namespace tr
