#pragma once

#include "core/OnScreenJoystick.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/PointerReceiver.h"

namespace tr {

class Sprite;

/// The on-screen joystick: dragging on its base moves the knob (kept inside a circle of
/// `MoveDistance`) and writes the knob's offset as the virtual axes "Horizontal" and "Vertical"
/// (−1..1), and its sideways part as the steering axis "Horizontal_TouchInput"; letting go
/// recentres it. Sits on the base widget, which takes the pointer. The HUD has one joystick in each
/// handed layout: the first registers as the shell's joystick, and its reset recentres every one,
/// so no hidden knob keeps an axis held. Main thread only.
class TouchJoystick : public Component, public PointerReceiver, public OnScreenJoystick {
public:
    static inline Handle<TouchJoystick> Instance;

    /// The knob's sprite.
    Handle<Sprite> Knob;
    /// Knob offset from the centre, UI units.
    Vector2 CurPos;
    /// Knob offset as a fraction of MoveDistance, −1..1 per axis.
    Vector2 PercentMovement;
    /// Knob travel, UI units.
    float MoveDistance = 50.0f;
    bool isEnabled = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnPointerDrag(const PointerEvent& event) override { OnDrag(event.uiDelta); }
    void OnPointerUp(const PointerEvent& /*event*/) override { OnDragEnd(); }

    void OnDrag(Vector2 delta);
    void OnDragEnd();
    void ResetPosition() override;
    /// Places the knob at `position` (UI units, or a fraction of MoveDistance with `asFraction`),
    /// clamped to the circle, and writes the axes.
    void SetJoystickPosition(Vector2 position, bool asFraction = false);

private:
    void ResetKnob();

    bool registered_ = false;
};

}  // namespace tr
