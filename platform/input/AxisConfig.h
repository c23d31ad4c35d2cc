#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace tr {

/// Where a named axis takes its value from.
enum class AxisSource : std::uint8_t {
    /// Positive and negative keys (or controller buttons as keys), smoothed by gravity and
    /// sensitivity.
    Keys,
    /// A controller axis, with a dead zone; not smoothed.
    GamepadAxis,
};

/// One definition of a named input axis. Several definitions may share a name (keys and a
/// controller stick, say); reading the name gives the one with the largest magnitude.
struct AxisConfig {
    std::string name;
    AxisSource source = AxisSource::Keys;

    // --- keys -----------------------------------------------------------------------------------
    /// Keys that push the axis towards +1 and −1; any one of each list counts.
    std::vector<KeyCode> positiveKeys;
    std::vector<KeyCode> negativeKeys;
    /// Units per second the value falls back to 0 when no key is held.
    float gravity = 3.0f;
    /// Units per second the value moves towards ±1 while a key is held.
    float sensitivity = 3.0f;
    /// With snap, pressing the opposite direction first jumps the value to 0.
    bool snap = true;

    // --- controller axis ------------------------------------------------------------------------
    GamepadAxis axis = GamepadAxis::LeftX;
    /// 0 reads every controller (the largest magnitude wins), 1..kMaxJoysticks one slot.
    int joystick = 0;

    // --- both -----------------------------------------------------------------------------------
    /// Magnitudes below this read 0, in [0, 1).
    float dead = 0.001f;
    bool invert = false;
};

/// The axes every build defines: "Vertical_Extra" (W/S, Up/Down), "Horizontal_Extra" (A/D,
/// Left/Right), and the controller axes "Gamepad_LeftX", "Gamepad_LeftY", "Gamepad_RightX",
/// "Gamepad_RightY", "Gamepad_LeftTrigger", "Gamepad_RightTrigger", "Gamepad_DpadX" and
/// "Gamepad_DpadY" (the d-pad as an instant axis).
std::vector<AxisConfig> DefaultAxisConfigs();

}  // namespace tr
