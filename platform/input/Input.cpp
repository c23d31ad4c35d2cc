/*
 * Answers the game's input queries from the one shared InputState, so reads between two polls
 * agree with each other. Keys, touches, sticks and text are whatever the last FinishPoll left
 * there; nothing here talks to a device. The few calls that write either change the axis
 * definitions or the UI query at once, or, for Rumble, append a request that the backend collects
 * later.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/input/InputState.h"

namespace tr {
namespace {
InputState& State() { return InputState::Get(); }
}  // namespace

bool Input::GetKey(KeyCode key) { return State().KeyHeld(static_cast<int>(key)); }
bool Input::GetKeyDown(KeyCode key) { return State().KeyPressed(static_cast<int>(key)); }
bool Input::GetKeyUp(KeyCode key) { return State().KeyReleased(static_cast<int>(key)); }
bool Input::AnyKey() { return State().AnyHeld(); }
bool Input::AnyKeyDown() { return State().AnyPressed(); }
// The reference is to the live per-frame buffer, which the next poll clears, so copy the string to
// keep it longer.
const std::string& Input::InputString() { return State().text; }

// False picks the smoothed value stored by the last UpdateAxes; true works the value out afresh
// from held keys and stick positions.
float Input::GetAxis(std::string_view name) { return State().AxisValue(name, false); }
float Input::GetAxisRaw(std::string_view name) { return State().AxisValue(name, true); }
// The number picks which state AxisButton tests: 0 held, 1 pressed this frame, 2 released this
// frame.
bool Input::GetButton(std::string_view name) { return State().AxisButton(name, 0); }
bool Input::GetButtonDown(std::string_view name) { return State().AxisButton(name, 1); }
bool Input::GetButtonUp(std::string_view name) { return State().AxisButton(name, 2); }
bool Input::HasAxis(std::string_view name) { return State().HasAxis(name); }
void Input::AddAxis(const AxisConfig& config) { State().AddAxis(config); }
bool Input::RemoveAxis(std::string_view name) { return State().RemoveAxis(name); }
void Input::ResetAxes() { State().ResetAxes(); }
std::vector<AxisConfig> Input::Axes() { return State().AxisConfigs(); }

int Input::TouchCount() { return static_cast<int>(State().touches.size()); }

// An index is good for one frame: once an earlier touch has ended and been erased, later ones move
// down. Follow a finger by its fingerId instead.
Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return Touch{};
    return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() { return State().touches; }

bool Input::IsTouchOverUi(int index) {
    if (index < 0 || index >= TouchCount()) return false;
    return IsPointerOverUi(State().touches[static_cast<std::size_t>(index)].position);
}

// InputState::Reset leaves this function installed, so whatever it captures must stay valid until
// another call replaces it.
void Input::SetPointerOverUiQuery(std::function<bool(Vector2)> query) {
    State().overUiQuery = std::move(query);
}

bool Input::IsPointerOverUi(Vector2 pixelPosition) {
    const auto& query = State().overUiQuery;
    // Calling an empty std::function throws, hence the test before the call.
    return query ? query(pixelPosition) : false;
}

Vector2 Input::MousePosition() { return State().mousePosition; }

bool Input::GetMouseButton(int button) {
    // Mouse buttons are stored as keys counting up from Mouse0, so button 2 reads key Mouse0 + 2.
    // The range check keeps other numbers from reading unrelated keys.
    return button >= 0 && button <= 4 &&
           GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button <= 4 &&
           GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button <= 4 &&
           GetKeyUp(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
Vector2 Input::MouseScrollDelta() { return State().scrollDelta; }

std::vector<std::string> Input::GetJoystickNames() { return State().JoystickNames(); }

bool Input::GetGamepadButton(int slot, GamepadButton button) {
    const auto* joystick = State().Slot(slot);
    // Slot returns null for a number out of range or an empty slot, which then reads as not held.
    return joystick && joystick->held[static_cast<std::size_t>(button)];
}
bool Input::GetGamepadButtonDown(int slot, GamepadButton button) {
    const auto* joystick = State().Slot(slot);
    return joystick && joystick->pressed[static_cast<std::size_t>(button)];
}
bool Input::GetGamepadButtonUp(int slot, GamepadButton button) {
    const auto* joystick = State().Slot(slot);
    return joystick && joystick->released[static_cast<std::size_t>(button)];
}
float Input::GetGamepadAxis(int slot, GamepadAxis axis) {
    const auto* joystick = State().Slot(slot);
    return joystick ? joystick->axes[static_cast<std::size_t>(axis)] : 0.0f;
}

void Input::Rumble(int slot, float lowFrequency, float highFrequency, float seconds) {
    const auto* joystick = State().Slot(slot);
    if (!joystick) return;
    auto clamp01 = [](float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; };  // NaN → 0
    // Nine seconds become 5. A negative or NaN length fails the first comparison, becomes 0 and is
    // dropped below.
    const float duration = seconds > 0.0f ? (seconds < 5.0f ? seconds : 5.0f) : 0.0f;
    if (duration <= 0.0f) return;
    auto& requests = State().rumbleRequests;
    // If nobody collects the requests, the oldest gives way once 64 are waiting.
    if (requests.size() >= 64) requests.erase(requests.begin());
    // The device id is stored rather than the slot, since a slot may hold another controller by
    // the time the request is played.
    requests.push_back(
        RumbleRequest{joystick->deviceId, clamp01(lowFrequency), clamp01(highFrequency), duration});
}

Vector3 Input::Acceleration() { return State().acceleration; }

}  // namespace tr
