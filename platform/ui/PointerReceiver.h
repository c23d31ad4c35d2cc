#pragma once

#include "platform/core/Vector2.h"

namespace tr {

/// A pointer (touch, or the mouse acting as one) as UI components receive it.
struct PointerEvent {
    int fingerId = 0;
    /// Window pixels, bottom-left origin.
    Vector2 screenPosition;
    /// The same point in the root's UI units (origin at the screen centre).
    Vector2 uiPosition;
    /// Movement since the last event of this pointer, UI units.
    Vector2 uiDelta;
};

/// Implemented by components that react to pointers (Button, Toggle, Slider, TextField). The UI
/// root sends the events to every active receiver on the object of the topmost widget that takes
/// events under the pointer.
class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    /// The pointer went down on this object.
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    /// The pointer that went down here came up (anywhere), or was cancelled.
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    /// Down and up both on this object.
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}
    /// The pointer that went down here moved.
    virtual void OnPointerDrag(const PointerEvent& /*event*/) {}
    /// Every frame while the pointer that went down here stays down; seconds since the press
    /// (real time).
    virtual void OnPointerHeld(float /*seconds*/) {}
};

}  // namespace tr
