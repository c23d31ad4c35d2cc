/*
 * Fades a widget's alpha by the eased factor; without a widget, Apply does nothing.
 */
#include "platform/ui/TweenAlpha.h"

#include "platform/ui/Widget.h"

namespace tr {

void TweenAlpha::Apply(float eased) {
    if (Widget* widget = GetObject().GetComponent<Widget>())
        widget->SetAlpha(Mathf::LerpUnclamped(from, to, eased));
}

// The current alpha is read before PlayFromStart, which applies `from` at once.
TweenAlpha& TweenAlpha::Begin(SceneObject& object, float seconds, float alpha) {
    TweenAlpha& tween = Reuse<TweenAlpha>(object, seconds);
    const Widget* widget = object.GetComponent<Widget>();
    tween.from = widget ? widget->Alpha() : 1.0f;
    tween.to = alpha;
    tween.PlayFromStart();
    return tween;
}

}  // namespace tr
