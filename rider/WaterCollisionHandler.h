#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Rigidbody;

/// On each car: a car that drives into water is slowed, floods its engine and is written off
/// after half a second outside missions; in a mission it is put back at the last checkpoint.
class WaterCollisionHandler : public Component {
public:
    bool IsTouchingWater = false;
    bool HasScriptTriggered = false;
    Handle<Rigidbody> SelfRigidbody;
    /// How far the engine has flooded: 0 dry, 1 written off.
    float EngineHydroLockPercent = 0.0f;

    /// Clears the water state and the body's water drag.
    void VehicleResetWaterState();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace tr
