#pragma once

#include <cstdint>

namespace tr {

/// How the player steers: the on-screen joystick or tilting the device. Stored in the settings
/// record as a 32-bit enumeration.
enum class ControlMethods : std::int32_t {
    Joystick = 0,
    Tilt = 1,
};

/// "Joystick" or "Tilt"; "" for a value outside the enumeration.
const char* ToString(ControlMethods method);

}  // namespace tr
