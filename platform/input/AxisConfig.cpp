/*
 * Builds the default list of named input axes from three small helpers, for keys, controller axes
 * and d-pad button pairs. Each helper sets only what differs from the AxisConfig defaults, so
 * changing a default there also changes the axes made here.
 */
#include "platform/input/AxisConfig.h"

namespace tr {
namespace {

// Keeps the default gravity and sensitivity of 3 units per second, so a held key takes about a
// third of a second from 0 to 1.
AxisConfig KeyAxis(std::string name, std::vector<KeyCode> positive, std::vector<KeyCode> negative) {
    AxisConfig config;
    config.name = std::move(name);
    config.source = AxisSource::Keys;
    config.positiveKeys = std::move(positive);
    config.negativeKeys = std::move(negative);
    return config;
}

// Leaves joystick at 0, so the axis listens to every controller.
AxisConfig StickAxis(std::string name, GamepadAxis axis) {
    AxisConfig config;
    config.name = std::move(name);
    config.source = AxisSource::GamepadAxis;
    config.axis = axis;
    // note: the usual controller dead zone; resting sticks drift by a few hundredths.
    config.dead = 0.19f;
    return config;
}

AxisConfig DpadAxis(std::string name, GamepadButton positive, GamepadButton negative) {
    AxisConfig config = KeyAxis(std::move(name), {JoystickButtonKey(0, static_cast<int>(positive))},
                                {JoystickButtonKey(0, static_cast<int>(negative))});
    // why: a d-pad is digital; the game wants 1 on the frame it is pressed, not a ramp.
    config.gravity = 1000.0f;
    config.sensitivity = 1000.0f;
    return config;
}

}  // namespace

std::vector<AxisConfig> DefaultAxisConfigs() {
    std::vector<AxisConfig> configs;
    configs.push_back(
        KeyAxis("Vertical_Extra", {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}));
    configs.push_back(
        KeyAxis("Horizontal_Extra", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}));
    configs.push_back(StickAxis("Gamepad_LeftX", GamepadAxis::LeftX));
    configs.push_back(StickAxis("Gamepad_LeftY", GamepadAxis::LeftY));
    configs.push_back(StickAxis("Gamepad_RightX", GamepadAxis::RightX));
    configs.push_back(StickAxis("Gamepad_RightY", GamepadAxis::RightY));
    AxisConfig leftTrigger = StickAxis("Gamepad_LeftTrigger", GamepadAxis::LeftTrigger);
    AxisConfig rightTrigger = StickAxis("Gamepad_RightTrigger", GamepadAxis::RightTrigger);
    // Replaces the 0.19 from StickAxis, so a light pull of 0.1 still registers.
    leftTrigger.dead = rightTrigger.dead = 0.05f;
    configs.push_back(leftTrigger);
    configs.push_back(rightTrigger);
    configs.push_back(DpadAxis("Gamepad_DpadX", GamepadButton::DpadRight, GamepadButton::DpadLeft));
    configs.push_back(DpadAxis("Gamepad_DpadY", GamepadButton::DpadUp, GamepadButton::DpadDown));
    return configs;
}

}  // namespace tr
