#pragma once

namespace tr {

/// One frame of the merged riding controls, as the bike and the cars read them.
struct RidingInputs {
    /// Throttle 0..1, brake −1..0.
    float acceleration = 0.0f;
    /// Handbrake, 0..1.
    float handbrake = 0.0f;
    /// Steering, −1 (left) .. 1 (right).
    float turn = 0.0f;
    /// Wheelie and air pitch, −1..1.
    float wheelie = 0.0f;
    /// Nitro, 0..1.
    float nitro = 0.0f;
};

/// The player's controls this frame: the input manager's merged riding queries (touch, tilt, pad
/// and keyboard), or without one the keyboard alone (W/S or the arrows throttle and brake, A/D
/// steer, Space the handbrake, Q/E the wheelie, Left Shift the nitro).
RidingInputs ReadRidingInputs();

}  // namespace tr
