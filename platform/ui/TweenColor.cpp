/*
 * Blends a widget's colour by the eased factor, and does nothing on an object without a widget.
 */
#include "platform/ui/TweenColor.h"

#include "platform/ui/Widget.h"

namespace tr {

void TweenColor::Apply(float eased) {
    if (Widget* widget = GetObject().GetComponent<Widget>())
        widget->SetColor(Color::LerpUnclamped(from, to, eased));
}

// Both ends must be set before PlayFromStart, which applies `from` at once.
TweenColor& TweenColor::Begin(SceneObject& object, float seconds, const Color& color) {
    TweenColor& tween = Reuse<TweenColor>(object, seconds);
    const Widget* widget = object.GetComponent<Widget>();
    tween.from = widget ? widget->GetColor() : Color::White();
    tween.to = color;
    tween.PlayFromStart();
    return tween;
}

}  // namespace tr
