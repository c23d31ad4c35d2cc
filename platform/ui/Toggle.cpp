/*
 * Holds an on/off value and keeps a checkmark object's active state in step with it; clicks go
 * through SetValue, which updates the checkmark before raising onChange.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/SceneObject.h"

namespace tr {

void Toggle::SetValue(bool value, bool notify) {
    const bool changed = value != value_;
    value_ = value;
    ApplyCheckmark();
    if (changed && notify) onChange.Raise(value_);
}

void Toggle::SetCheckmark(Widget* checkmark) {
    checkmark_ = checkmark;
    ApplyCheckmark();
}

void Toggle::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (Widget* widget = GetObject().GetComponent<Widget>()) widget->SetTakesEvents(interactable_);
}

// Skips a checkmark on the toggle's own object, since switching off would deactivate the toggle
// itself.
void Toggle::ApplyCheckmark() {
    if (Widget* checkmark = checkmark_.Get(); checkmark && &checkmark->GetObject() != &GetObject())
        checkmark->GetObject().SetActive(value_);
}

void Toggle::OnEnable() {
    SetInteractable(interactable_);
    ApplyCheckmark();
}

void Toggle::OnPointerClick(const PointerEvent& /*event*/) {
    if (interactable_) SetValue(!value_);
}

}  // namespace tr
