#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"

namespace tr {

/// A vibration the game asked for; the backend plays it on the controller.
struct RumbleRequest {
    /// The backend's own id of the controller (as given to JoystickAdded).
    std::int64_t deviceId = 0;
    float lowFrequency = 0.0f;   // 0..1
    float highFrequency = 0.0f;  // 0..1
    float seconds = 0.0f;        // 0..5
};

/// Sees every frame's device events at the one place they all pass (the start of FinishPoll,
/// before they are applied), whichever device or program fed them. A recording keeps them; a
/// replay puts its own in their place.
class InputTap {
public:
    virtual ~InputTap() = default;
    /// `events` are the events about to be applied this frame, in order; the tap may read or
    /// replace them.
    virtual void OnPoll(std::vector<InputEvent>& events) = 0;
};

/// The backend side of input: how a platform layer (the SDL window, the scripted headless
/// device, a test) reports what the devices did. Main thread only.
///
/// Contract for a backend, inside its EngineBackend::PollInput():
///   1. translate every pending platform event into the calls below, in the order they happened
///      (key codes: translate to `KeyCode`; positions: drawable pixels, the units of
///      Screen::Width/Height, with the origin at the bottom-left corner and y up, so flip the
///      platform's top-left y as height − y and, on high-DPI displays, scale window points by
///      drawable size ÷ window size; normalised touch positions multiply by the drawable size);
///   2. call `FinishPoll()` exactly once. It applies the events in order, so a key pressed and
///      released between two frames still reads GetKeyDown and GetKeyUp for that frame, and it
///      advances the smoothed axes by Time::UnscaledDeltaTime().
/// Calls made outside PollInput (a test, say) simply wait for the next FinishPoll.
///
/// Devices:
/// - Keyboard: KeyDown/KeyUp (auto-repeat downs of a held key are ignored), TextInput for typed
///   characters.
/// - Mouse: MouseMoved, MouseButtonDown/Up (0 left, 1 right, 2 middle), MouseWheel. While
///   `SetMouseActsAsTouch(true)` (the default) the left button is also a touch, so touch-driven
///   UI works with a mouse. A platform that turns touches into fake mouse events (SDL does, with
///   SDL_TOUCH_MOUSEID) must not feed those, or a finger counts twice.
/// - Touch: TouchBegan/Moved/Ended/Canceled with the platform's finger id (any 64-bit value);
///   the game sees small finger ids from 0.
/// - Controllers: JoystickAdded(deviceId, name) when one connects (its name as the platform
///   reports it, e.g. "Xbox Wireless Controller"), JoystickRemoved(deviceId) when it goes;
///   GamepadButton/GamepadAxis with the same id. Stick y is up-positive (negate SDL's).
///   Rumble requests from the game are collected with TakeRumbleRequests().
/// - Accelerometer: Acceleration(vector in g) whenever the sensor reports.
/// - Focus: FocusChanged(hasFocus) when the window gains or loses it (the backend also feeds
///   ReleaseAll() on a loss, so nothing stays held while the window is in the background); after
///   FinishPoll the backend hands TakeFocusChanges() to the engine's focus notice.
class InputFeed {
public:
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    /// UTF-8 text; invalid bytes and control characters are dropped, at most 256 bytes a frame.
    static void TextInput(std::string_view utf8);

    static void MouseMoved(Vector2 position);
    static void MouseButtonDown(int button, Vector2 position);
    static void MouseButtonUp(int button, Vector2 position);
    static void MouseWheel(Vector2 delta);
    static void SetMouseActsAsTouch(bool actsAsTouch);

    static void TouchBegan(std::int64_t platformFingerId, Vector2 position);
    static void TouchMoved(std::int64_t platformFingerId, Vector2 position);
    static void TouchEnded(std::int64_t platformFingerId, Vector2 position);
    static void TouchCanceled(std::int64_t platformFingerId);

    /// A controller connected. Names are cut to 128 bytes; an id already known only renames it.
    static void JoystickAdded(std::int64_t deviceId, std::string_view name);
    static void JoystickRemoved(std::int64_t deviceId);
    static void GamepadButton(std::int64_t deviceId, tr::GamepadButton button, bool down);
    /// Value clamped to −1..1 (sticks) or 0..1 (triggers).
    static void GamepadAxis(std::int64_t deviceId, tr::GamepadAxis axis, float value);

    static void Acceleration(Vector3 acceleration);

    /// Every key, button and touch lets go (focus lost).
    static void ReleaseAll();
    static void FocusChanged(bool hasFocus);
    /// An event as recorded (a replay); it is applied like the call that made it.
    static void Feed(InputEvent event);

    /// The focus changes applied by the last FinishPoll, in order (true: gained).
    static std::vector<bool> TakeFocusChanges();
    /// Installs the tap that sees each frame's events (null removes it). Reset removes it too.
    static void SetTap(InputTap* tap);

    /// Applies the events fed since the last call and starts the new input frame (see above).
    static void FinishPoll();

    static std::vector<RumbleRequest> TakeRumbleRequests();

    /// Forgets every device, event and per-frame state and restores the default axes (a fresh
    /// engine, a new test).
    static void Reset();
};

}  // namespace tr
