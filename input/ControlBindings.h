#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace tr {

class InputManager;

/// The riding actions the player can give keys (and, for the button ones, pad buttons) of their
/// own on the settings page.
enum class RideAction : std::uint8_t {
    Accelerate,
    Brake,
    SteerLeft,
    SteerRight,
    Wheelie,
    LeanForward,
    Handbrake,
    Nitro,
    Camera,
    Siren,
};
inline constexpr int kRideActionCount = 10;

/// The player's controls: keys per riding action, pad buttons per button action, the sticks' dead
/// zone and the tilt sensitivity. Kept as plain stored preferences ("controls_keys_<action>",
/// "controls_pad_<action>", "controls_dead_zone", "controls_tilt_sensitivity"), applied to the
/// input manager's button map and the platform's named axes. Main thread only.
struct ControlBindings {
    static constexpr float kDefaultDeadZone = 0.19f;
    static constexpr float kMinDeadZone = 0.0f;
    static constexpr float kMaxDeadZone = 0.6f;
    static constexpr float kDefaultTiltSensitivity = 1.0f;
    static constexpr float kMinTiltSensitivity = 0.25f;
    static constexpr float kMaxTiltSensitivity = 3.0f;

    std::array<std::vector<KeyCode>, kRideActionCount> keys;
    /// The pad button of each action; none for the actions a stick or trigger gives.
    std::array<std::optional<GamepadButton>, kRideActionCount> pad;
    /// Stick magnitudes below this read 0.
    float deadZone = kDefaultDeadZone;
    /// Steering per g of sideways tilt.
    float tiltSensitivity = kDefaultTiltSensitivity;

    static ControlBindings Defaults();
    /// The stored controls; what is missing or unreadable keeps its default.
    static ControlBindings Load();
    /// Stores every value and flushes the store.
    void Save() const;

    /// Binds `key` as the only key of `action`. Refused, with the message to show, when the key is
    /// one the game keeps for itself or another action already has it; nothing changes then.
    std::optional<std::string> BindKey(RideAction action, KeyCode key);
    /// The same for a pad button (only the actions that have one).
    std::optional<std::string> BindPadButton(RideAction action, GamepadButton button);

    /// Writes the bindings into the manager's button map, the platform's named axes and the tilt.
    void ApplyTo(InputManager& input) const;

    /// "Accelerate", "Steer left", …
    static const char* ActionLabel(RideAction action);
    /// "accelerate", "steer_left", … (the stored keys' suffix).
    static const char* ActionKey(RideAction action);
    /// The keys the game keeps (back, help, menus, confirm, full screen), with what they do; null
    /// for a free key.
    static const char* ReservedKeyUse(KeyCode key);
};

}  // namespace tr
