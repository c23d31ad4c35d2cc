#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/PointerReceiver.h"
#include "platform/ui/Widget.h"

namespace tr {

/// An on/off control (on at first): a click flips it. Its checkmark widget is shown while it is
/// on (its object activated), and `onChange` reports every change with the new value. Its
/// object's widget takes pointer events.
class Toggle : public Component, public PointerReceiver {
public:
    Event<bool> onChange;

    bool Value() const { return value_; }
    /// Sets the value; `notify` false changes it without raising onChange.
    void SetValue(bool value, bool notify = true);
    void SetCheckmark(Widget* checkmark);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    void OnEnable() override;
    void OnPointerClick(const PointerEvent& event) override;

private:
    void ApplyCheckmark();
    bool value_ = true;
    bool interactable_ = true;
    Handle<Widget> checkmark_;
};

}  // namespace tr
