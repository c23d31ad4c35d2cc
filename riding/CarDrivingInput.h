#pragma once

#include <optional>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/RidingInput.h"

namespace tr {

class CarController;

/// Fills the car kit's controls from the player's input every frame: throttle, brake, handbrake
/// and steering, with a braking turn at speed becoming a handbrake slide and a stop holding the
/// brakes.
class CarDrivingInput : public Component {
public:
    /// Test seam: when set, these controls are used instead of the player's.
    std::optional<RidingInputs> InputOverride;

    /// The controls for throttle/brake `a` and steering `steer` at forward speed `v` (m/s).
    struct Controls {
        float throttle = 0.0f;
        float brake = 0.0f;
        float handbrake = 0.0f;
        float steering = 0.0f;
    };
    static Controls Decide(float a, float steer, float v);

    void Awake() override;
    void Update() override;

private:
    Handle<CarController> controller_;
};

}  // namespace tr
