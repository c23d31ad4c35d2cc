/*
 * Each frame Update takes one set of inputs, runs it with the car's forward speed through Decide,
 * and writes the four results to the car that Awake found among the parents. Decide keeps no
 * state, so equal inputs give equal controls. While the game is paused or no car is found, nothing
 * is written.
 */
#include "riding/CarDrivingInput.h"

#include "core/GameManager.h"
#include "platform/core/Mathf.h"
#include "platform/core/Profile.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"

namespace tr {

void CarDrivingInput::Awake() { controller_ = GetObject().GetComponentInParent<CarController>(); }

CarDrivingInput::Controls CarDrivingInput::Decide(float a, float steer, float v) {
    Controls c;
    c.steering = steer;
    if (v <= -1.0f) {
        // Rolling backwards: throttle brakes, brake reverses.
        if (a > 0.0f) {
            c.brake = Mathf::Abs(a);
        } else {
            c.brake = a == 0.0f ? 0.1f : 0.0f;
            c.throttle = a;
        }
    } else if (v >= 1.0f) {
        if (a > 0.0f) {
            c.throttle = a;
        } else if (a == 0.0f) {
            c.brake = 0.1f;
        } else if (Mathf::Abs(steer) > 0.1f && v >= 10.0f) {
            // With steer 0.5 and a = -1, v = 12 gives handbrake 1 and brake 0, while v = 9 gives
            // plain brake 1.
            c.handbrake = Mathf::Abs(a);  // a braking turn becomes a handbrake slide
        } else {
            c.brake = Mathf::Abs(a);
        }
    } else if (a != 0.0f) {
        // Either sign passes, so holding the brake at a standstill drives backwards until v
        // reaches -1.
        c.throttle = a;
    } else {
        c.brake = 1.0f;
        c.handbrake = 1.0f;
    }
    return c;
}

void CarDrivingInput::Update() {
    TR_PROFILE_SCOPE("CarDrivingInput.Update");
    const GameManager* game = GameManager::Instance.Get();
    CarController* car = controller_.Get();
    if ((game && game->IsPaused) || !car) return;
    Controls c;
    // Steering stays at its default 0 here.
    if (!car->CanDrive()) {
        c.brake = 1.0f;
        c.handbrake = 1.0f;
    } else {
        const RidingInputs input = InputOverride ? *InputOverride : ReadRidingInputs();
        c = Decide(input.acceleration, input.turn, car->ForwardSpeed());
    }
    car->SetThrottle(c.throttle);
    car->SetBrake(c.brake);
    car->SetHandbrake(c.handbrake);
    car->SetSteering(c.steering);
}

}  // namespace tr
