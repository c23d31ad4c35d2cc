/*
 * Update gives the single push because key presses are reported per frame, while FixedUpdate
 * applies the steady one in step with the physics.
 */
#include "riding/VehicleNitro.h"

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void VehicleNitro::OnEnable() { body_ = GetObject().GetComponentInParent<Rigidbody>(); }

void VehicleNitro::Update() {
    Rigidbody* body = body_.Get();
    if (mode != Mode::Impulse || !body || !Input::GetKeyDown(key)) return;
    // Speed is tested before the push, in any direction: with the defaults, 49 m/s passes and can
    // become 59.
    if (body->Velocity().Magnitude() < maxVelocity)
        body->AddForce(GetTransform().Forward() * value, ForceMode::VelocityChange);
}

void VehicleNitro::FixedUpdate() {
    Rigidbody* body = body_.Get();
    if (mode != Mode::Acceleration || !body || !Input::GetKey(key)) return;
    if (body->Velocity().Magnitude() < maxVelocity)
        body->AddForce(GetTransform().Forward() * value, ForceMode::Acceleration);
}

}  // namespace tr
