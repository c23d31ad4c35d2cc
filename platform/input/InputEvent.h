#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace tr {

/// Kinds of device event the input layer takes in (see InputFeed for what each carries).
enum class InputEventType : std::uint8_t {
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCanceled,
    JoystickAdded,
    JoystickRemoved,
    PadButton,
    PadAxis,
    Acceleration,
    ReleaseAll,
    /// The window gained (`flag` true) or lost its focus.
    Focus,
};

/// Number of event kinds, for readers that check a stored kind.
inline constexpr int kInputEventTypeCount = static_cast<int>(InputEventType::Focus) + 1;

/// One device event as a backend fed it: what the input layer applies at the next poll, and what
/// a recording keeps.
struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    /// Key, mouse button, gamepad button or axis.
    int code = 0;
    /// Finger or controller id.
    std::int64_t id = 0;
    /// Pointer position, drawable pixels (bottom-left origin), or the wheel's delta.
    Vector2 position;
    /// Acceleration, g.
    Vector3 vector;
    /// Axis value.
    float value = 0.0f;
    /// Button down, focus gained.
    bool flag = false;
    /// Typed text or a controller's name.
    std::string text;
};

}  // namespace tr
