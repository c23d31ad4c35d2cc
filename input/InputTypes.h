#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

namespace tr {

/// Which inputs a riding query merges: the platform axes alone (`Rotation`), the touch controls
/// and controller (`Movement`), or all of them (`Both`, what the bike and the cars ask for).
enum class MovementType : std::uint8_t { Rotation = 0, Movement = 1, Both = 2 };

/// The controller family a button-map column is written for.
enum class ButtonMapType : std::uint8_t { Xbox = 0, Sony = 1, Amazon = 2, Keyboard = 3, Default = 4 };

/// Whether a button-map column reads keys (0 or 1 each) or named axes.
enum class InputType : std::uint8_t { Key = 0, Axis = 1 };

/// One virtual axis that the game writes (the touch pedals, tilt, the joystick widget).
struct InputData {
    std::string InputName;
    float Value = 0.0f;
};

/// One connected controller as the input manager knows it.
struct ControllerData {
    ButtonMapType Type = ButtonMapType::Default;
    /// The platform's joystick name, lower-cased ("" for an empty slot).
    std::string RefName;
    /// A PlayStation 3 pad (or a driver that presents one), which has a column of its own.
    bool IsDS3 = false;
};

/// What one logical button reads for one controller family.
struct ButtonColumn {
    InputType Type = InputType::Key;
    /// Key codes (keyboard keys or controller buttons as keys); the value is 1 when any is held.
    std::vector<KeyCode> KeyName;
    /// Named axes; the value is the largest of them.
    std::vector<std::string> AxisName;
};

/// The six columns of the button map, in the order of `ButtonMapping::Columns`.
enum class ButtonMapColumn : std::uint8_t { Keyboard = 0, Xbox, Sony, Sony_DS3, Amazon, Default };
inline constexpr int kButtonMapColumnCount = 6;

/// One row of the button map: a logical button ("btn_bottom", "left_analog_horizontal", …) and
/// what it reads in each column.
struct ButtonMapping {
    std::string RefName;
    ButtonColumn Keyboard, Xbox, Sony, Sony_DS3, Amazon, Default;

    ButtonColumn& Column(ButtonMapColumn column);
    const ButtonColumn& Column(ButtonMapColumn column) const;
};

}  // namespace tr
