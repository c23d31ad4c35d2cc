#pragma once

#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/Widget.h"

namespace tr {

/// A pressable control, on an object with a widget (its sprite, say), which it makes take
/// pointer events. Events, all on the main thread during the UI root's Update:
/// - `onPress` when a pointer goes down on it, `onRelease` when that pointer comes up;
/// - `onClick` when it comes up over the button;
/// - `onDoubleClick` on a click that follows another within kDoubleClickSeconds (real time);
///   the click itself is reported too;
/// - `onHeld` every frame while pressed, with the seconds since the press.
/// A button that is not interactable (or disabled, or inactive) receives none and forgets a
/// press in progress. With a tint target, the target's colour shows the normal, pressed and
/// disabled states.
class Button : public Component, public PointerReceiver {
public:
    static constexpr float kDoubleClickSeconds = 0.25f;

    Event<> onPress;
    Event<> onRelease;
    Event<> onClick;
    Event<> onDoubleClick;
    Event<float> onHeld;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return pressed_; }

    /// The widget tinted by state (none by default).
    void SetTintTarget(Widget* target);
    Widget* TintTarget() const { return tintTarget_.Get(); }
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.5f, 0.5f, 0.5f, 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnPointerHeld(float seconds) override;

private:
    void ApplyTint();
    void SyncCollider();

    bool interactable_ = true;
    bool pressed_ = false;
    int pressFinger_ = -1;
    float lastClickTime_ = -1000.0f;
    Handle<Widget> tintTarget_;
};

}  // namespace tr
