#pragma once

#include "platform/input/KeyCode.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Rigidbody;

/// A keyboard boost for cars: an instant push on the key press, or a steady push while it is
/// held, up to a top speed.
class VehicleNitro : public Component {
public:
    enum class Mode { Acceleration = 0, Impulse = 1 };

    Mode mode = Mode::Acceleration;
    /// Velocity change (Impulse, m/s) or acceleration (Acceleration, m/s²) along the body's forward.
    float value = 10.0f;
    /// No push at or above this speed, m/s.
    float maxVelocity = 50.0f;
    KeyCode key = KeyCode::N;

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    Handle<Rigidbody> body_;
};

}  // namespace tr
