/*
 * Turns each device report from the backend into an event and queues it on the shared InputState,
 * where it has no effect until FinishPoll applies the queue in order. The mouse-as-touch switch,
 * the tap and Reset bypass the queue and act at once. After FinishPoll the backend takes the focus
 * changes and rumble requests out again, which empties those lists.
 */
#include "platform/input/InputFeed.h"

#include "platform/core/Time.h"
#include "platform/input/InputState.h"

namespace tr {
namespace {

using Type = InputState::EventType;

// Serves the events that need no more than a code, an id and a position. Those carrying text, a
// flag, an axis value or a vector fill in the event themselves.
void Push(Type type, int code = 0, std::int64_t id = 0, Vector2 position = {}) {
    InputState::Event event;
    event.type = type;
    event.code = code;
    event.id = id;
    event.position = position;
    InputState::Get().Queue(std::move(event));
}

}  // namespace

void InputFeed::KeyDown(KeyCode key) { Push(Type::KeyDown, static_cast<int>(key)); }
void InputFeed::KeyUp(KeyCode key) { Push(Type::KeyUp, static_cast<int>(key)); }

void InputFeed::TextInput(std::string_view utf8) {
    InputState::Event event;
    event.type = Type::Text;
    // note: trimmed again when applied; this only bounds what one call can queue.
    event.text = std::string(utf8.substr(0, 256));
    InputState::Get().Queue(std::move(event));
}

void InputFeed::MouseMoved(Vector2 position) { Push(Type::MouseMove, 0, 0, position); }
void InputFeed::MouseButtonDown(int button, Vector2 position) { Push(Type::MouseDown, button, 0, position); }
void InputFeed::MouseButtonUp(int button, Vector2 position) { Push(Type::MouseUp, button, 0, position); }
// The delta travels in the position field, which Apply adds to scrollDelta for this event type.
void InputFeed::MouseWheel(Vector2 delta) { Push(Type::MouseWheel, 0, 0, delta); }
// Not queued, so events already waiting are applied under the new setting too.
void InputFeed::SetMouseActsAsTouch(bool actsAsTouch) { InputState::Get().mouseActsAsTouch = actsAsTouch; }

void InputFeed::TouchBegan(std::int64_t platformFingerId, Vector2 position) {
    Push(Type::TouchBegan, 0, platformFingerId, position);
}
void InputFeed::TouchMoved(std::int64_t platformFingerId, Vector2 position) {
    Push(Type::TouchMoved, 0, platformFingerId, position);
}
void InputFeed::TouchEnded(std::int64_t platformFingerId, Vector2 position) {
    Push(Type::TouchEnded, 0, platformFingerId, position);
}
// No position is given; EndTouch leaves a cancelled touch where it was last seen.
void InputFeed::TouchCanceled(std::int64_t platformFingerId) {
    Push(Type::TouchCanceled, 0, platformFingerId);
}

void InputFeed::JoystickAdded(std::int64_t deviceId, std::string_view name) {
    InputState::Event event;
    event.type = Type::JoystickAdded;
    event.id = deviceId;
    // This bounds the queued copy; the 128-byte limit is applied later, after invalid bytes and
    // control characters have been taken out.
    event.text = std::string(name.substr(0, 512));
    InputState::Get().Queue(std::move(event));
}
void InputFeed::JoystickRemoved(std::int64_t deviceId) { Push(Type::JoystickRemoved, 0, deviceId); }

// The parameter type needs its tr:: prefix because inside this class GamepadButton names the
// method.
void InputFeed::GamepadButton(std::int64_t deviceId, tr::GamepadButton button, bool down) {
    InputState::Event event;
    event.type = Type::PadButton;
    event.code = static_cast<int>(button);
    event.id = deviceId;
    event.flag = down;
    InputState::Get().Queue(std::move(event));
}

void InputFeed::GamepadAxis(std::int64_t deviceId, tr::GamepadAxis axis, float value) {
    InputState::Event event;
    event.type = Type::PadAxis;
    event.code = static_cast<int>(axis);
    event.id = deviceId;
    // Stored as given; SetPadAxis brings it into range when the event is applied.
    event.value = value;
    InputState::Get().Queue(std::move(event));
}

void InputFeed::Acceleration(Vector3 acceleration) {
    InputState::Event event;
    event.type = Type::Acceleration;
    event.vector = acceleration;
    InputState::Get().Queue(std::move(event));
}

void InputFeed::ReleaseAll() { Push(Type::ReleaseAll); }

void InputFeed::FocusChanged(bool hasFocus) {
    InputState::Event event;
    event.type = Type::Focus;
    event.flag = hasFocus;
    InputState::Get().Queue(std::move(event));
}

// The length cuts of TextInput and JoystickAdded are skipped here, but Apply enforces its own text
// limits on fed events as well.
void InputFeed::Feed(InputEvent event) { InputState::Get().Queue(std::move(event)); }

std::vector<bool> InputFeed::TakeFocusChanges() {
    std::vector<bool> changes;
    // Swapping with an empty vector hands the list over, so a second call before the next poll
    // returns nothing. Changes left uncollected are cleared by that poll.
    changes.swap(InputState::Get().focusChanges);
    return changes;
}

// The pointer is kept without ownership, so the tap must outlive its installation.
void InputFeed::SetTap(InputTap* tap) { InputState::Get().tap = tap; }

// The time step is read at this moment and drives both axis smoothing and the touches' stationary
// time.
void InputFeed::FinishPoll() { InputState::Get().FinishPoll(Time::UnscaledDeltaTime()); }

std::vector<RumbleRequest> InputFeed::TakeRumbleRequests() {
    std::vector<RumbleRequest> requests;
    // Unlike focus changes, requests survive a poll and wait here until taken or Reset.
    requests.swap(InputState::Get().rumbleRequests);
    return requests;
}

void InputFeed::Reset() { InputState::Get().Reset(); }

}  // namespace tr
