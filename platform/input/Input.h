#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/AxisConfig.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace tr {

/// What the player does with keyboards, mice, touch screens, controllers and the device's
/// accelerometer, as game code reads it. Everything is sampled once per frame, when the engine
/// polls its backend (before the fixed steps and Update), so every read within a frame agrees.
/// Main thread only. The backend side is `InputFeed`.
class Input {
public:
    // --- keys -----------------------------------------------------------------------------------
    /// The key (or mouse button, or controller button as a key) is held down.
    static bool GetKey(KeyCode key);
    /// It went down this frame: true for exactly one frame per press.
    static bool GetKeyDown(KeyCode key);
    /// It came up this frame: true for exactly one frame per release.
    static bool GetKeyUp(KeyCode key);
    /// Any key or button is held / went down this frame.
    static bool AnyKey();
    static bool AnyKeyDown();
    /// Text typed this frame (UTF-8, at most 256 bytes; Backspace and Return come as keys).
    static const std::string& InputString();

    // --- named axes -----------------------------------------------------------------------------
    /// Smoothed value of a configured axis in [−1, 1]; 0 for a name that is not configured
    /// (the game adds its own virtual axes on top, see HasAxis).
    static float GetAxis(std::string_view name);
    /// The same axis without smoothing: −1, 0 or 1 for keys, the dead-zoned stick for axes.
    static float GetAxisRaw(std::string_view name);
    /// A positive key of the named axis is held / went down / came up this frame.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool HasAxis(std::string_view name);
    /// Adds a definition (several may share a name); the value starts at 0.
    static void AddAxis(const AxisConfig& config);
    /// Removes every definition of the name; false when there was none.
    static bool RemoveAxis(std::string_view name);
    /// Back to DefaultAxisConfigs().
    static void ResetAxes();
    static std::vector<AxisConfig> Axes();

    // --- touches and mouse ------------------------------------------------------------------------
    static int TouchCount();
    /// Touch `index` in 0..TouchCount()−1, in the order the fingers went down; a default Touch
    /// for an index out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    /// True when the touch at `index` lies over a UI element that takes pointer events (the UI
    /// layer installs the test, see SetPointerOverUiQuery); false without one.
    static bool IsTouchOverUi(int index);
    /// Installs the test behind IsTouchOverUi and IsPointerOverUi; an empty function removes it.
    static void SetPointerOverUiQuery(std::function<bool(Vector2 pixelPosition)> query);
    /// True when the window pixel lies over a UI element that takes pointer events.
    static bool IsPointerOverUi(Vector2 pixelPosition);
    /// Mouse position in window pixels, origin bottom-left, y up.
    static Vector2 MousePosition();
    /// Mouse button 0 (left), 1 (right) or 2 (middle) held / pressed / released this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Wheel movement this frame (y positive away from the player).
    static Vector2 MouseScrollDelta();

    // --- controllers ------------------------------------------------------------------------------
    /// Names of the connected controllers in joystick-slot order. A controller that is unplugged
    /// leaves an empty name in its slot while a later slot is still in use, so that the others
    /// keep their numbers; a new controller takes the first empty slot.
    static std::vector<std::string> GetJoystickNames();
    /// Held / pressed this frame / released this frame on the controller in `slot`.
    static bool GetGamepadButton(int slot, GamepadButton button);
    static bool GetGamepadButtonDown(int slot, GamepadButton button);
    static bool GetGamepadButtonUp(int slot, GamepadButton button);
    /// Raw axis of the controller in `slot` (no dead zone): sticks −1..1, triggers 0..1.
    static float GetGamepadAxis(int slot, GamepadAxis axis);
    /// Asks the controller in `slot` to vibrate: motor strengths 0..1 for `seconds` (≤ 5).
    static void Rumble(int slot, float lowFrequency, float highFrequency, float seconds);

    // --- sensors ----------------------------------------------------------------------------------
    /// Device acceleration in g along the screen's axes (x right, y up, z out of the screen
    /// towards the back); zero where the device has no accelerometer.
    static Vector3 Acceleration();
};

}  // namespace tr
