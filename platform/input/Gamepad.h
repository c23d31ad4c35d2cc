#pragma once

#include <cstdint>

namespace tr {

/// Buttons of a game controller in the layout of the usual twin-stick pad. The number of each is
/// its joystick button number: `JoystickButtonKey(slot + 1, int(button))` is its key code.
enum class GamepadButton : std::uint8_t {
    South = 0,  // A on an Xbox pad, cross on a Sony pad
    East = 1,   // B, circle
    West = 2,   // X, square
    North = 3,  // Y, triangle
    LeftShoulder = 4,
    RightShoulder = 5,
    Back = 6,  // back / select / share
    Start = 7,
    LeftStick = 8,
    RightStick = 9,
    Guide = 10,
    DpadUp = 11,
    DpadDown = 12,
    DpadLeft = 13,
    DpadRight = 14,
};
inline constexpr int kGamepadButtonCount = 15;

/// Axes of a game controller. Sticks read −1..1 with right and up positive; triggers 0..1.
enum class GamepadAxis : std::uint8_t {
    LeftX = 0,
    LeftY = 1,
    RightX = 2,
    RightY = 3,
    LeftTrigger = 4,
    RightTrigger = 5,
};
inline constexpr int kGamepadAxisCount = 6;

/// Most controllers the game keeps track of at once; later ones are ignored with a warning.
inline constexpr int kMaxJoysticks = 16;

}  // namespace tr
