#pragma once

#include <cstdint>

#include "platform/core/Vector2.h"

namespace tr {

/// Where a touch is in its life. A touch reads Began on its first frame and Ended (or Canceled)
/// on its last; in between Moved on frames it moved and Stationary otherwise.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen (or the left mouse button on the desktop) as the game reads it.
struct Touch {
    /// Small, stable number for the finger while it is down: the lowest free number from 0.
    int fingerId = 0;
    /// Window pixels, origin at the bottom-left corner, y up.
    Vector2 position;
    /// Movement since the last frame, pixels.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    /// Seconds since the touch last moved (or began).
    float deltaTime = 0.0f;
    /// True when this touch is the left mouse button acting as a touch.
    bool fromMouse = false;
};

}  // namespace tr
