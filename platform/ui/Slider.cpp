/*
 * Turns a pointer's position on the track into the bar's value.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace tr {

void Slider::OnEnable() {
    if (Widget* track = Track()) track->SetTakesEvents(true);
}

void Slider::SetFromPointer(const PointerEvent& event) {
    Widget* track = Track();
    if (!track) return;
    const UiRect rect = track->UiRectNow();
    float value = Mathf::InverseLerp(rect.left, rect.right, event.uiPosition.x);
    // With 5 steps, 0.6 becomes 2.4, rounds to 2 and gives 0.5.
    if (steps_ >= 2) value = std::round(value * (steps_ - 1)) / (steps_ - 1);
    SetValue(value);
}

}  // namespace tr
