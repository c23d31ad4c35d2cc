/*
 * Turns raw pointer callbacks into press, release, click and hold events, with one finger owning a
 * press from down to up. State changes are passed on through SyncCollider, which decides whether
 * the widget takes pointers, and ApplyTint, which recolours the target. The pressed state is
 * updated before an event is raised, so a handler that asks the button sees the new state.
 */
#include "platform/ui/Button.h"

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable_) {
        // Forgetting the press raises no onRelease; a pointer-up that arrives later finds pressed_
        // false and returns.
        pressed_ = false;
        pressFinger_ = -1;
    }
    SyncCollider();
    ApplyTint();
}

void Button::SetTintTarget(Widget* target) {
    tintTarget_ = target;
    ApplyTint();
}

void Button::SyncCollider() {
    // note: a disabled control lets pointers through to what lies under it.
    if (Widget* widget = GetObject().GetComponent<Widget>())
        widget->SetTakesEvents(interactable_ && Enabled());
}

void Button::ApplyTint() {
    Widget* target = tintTarget_.Get();
    if (!target) return;
    const Color& state = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
    // The target keeps its own alpha, so a fade applied to it survives state changes.
    target->SetColor(state.WithAlpha(target->GetColor().a));
}

void Button::OnEnable() {
    SyncCollider();
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = false;
    pressFinger_ = -1;
    SyncCollider();
    ApplyTint();
}

void Button::OnPointerDown(const PointerEvent& event) {
    // A second finger is ignored while the first holds the button.
    if (!interactable_ || pressed_) return;
    pressed_ = true;
    pressFinger_ = event.fingerId;
    ApplyTint();
    onPress.Raise();
}

void Button::OnPointerUp(const PointerEvent& event) {
    if (!pressed_ || event.fingerId != pressFinger_) return;
    pressed_ = false;
    pressFinger_ = -1;
    ApplyTint();
    if (interactable_) onRelease.Raise();
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
    if (!interactable_ || !IsActiveAndEnabled()) return;
    const float now = Time::RealtimeSinceStartup();
    const bool isDouble = now - lastClickTime_ <= kDoubleClickSeconds;
    // Clicks at 10.0, 10.2 and 10.4 s count as single, double and single, because the reset puts
    // the third far outside the window.
    lastClickTime_ = isDouble ? -1000.0f : now;  // a third quick click starts a new pair
    onClick.Raise();
    if (isDouble) onDoubleClick.Raise();
}

void Button::OnPointerHeld(float seconds) {
    if (pressed_ && interactable_) onHeld.Raise(seconds);
}

}  // namespace tr
