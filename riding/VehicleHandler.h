#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDamage.h"
#include "platform/vehicle/TireEffects.h"

namespace tr {

/// The game's part of a player car: the car kit's components, the car's spawn pose, resetting
/// and repairing, and the wrap at the world edge (map 0 only).
class VehicleHandler : public Component {
public:
    /// Edge length of the square world, metres; 0 or less switches the wrap off.
    float MapSize = 4496.0f;
    /// The pose at creation.
    Vector3 SpawnPosition;
    Quaternion SpawnRotation = Quaternion::Identity();

    /// Zeroes the body's motion, puts the car back on its spawn pose and repairs it.
    void ResetVehicle();
    /// The damage component repairs the body.
    void RepairVehicle();

    Rigidbody* Body() const { return body_.Get(); }
    CarController* Controller() const { return controller_.Get(); }
    CarDamage* Damage() const { return damage_.Get(); }
    CarAudio* Audio() const { return audio_.Get(); }
    TireEffects* TyreEffects() const { return tyres_.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Handle<Rigidbody> body_;
    Handle<CarController> controller_;
    Handle<CarDamage> damage_;
    Handle<CarAudio> audio_;
    Handle<TireEffects> tyres_;
};

}  // namespace tr
