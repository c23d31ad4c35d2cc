/*
 * Implements the alpha, position, scale, colour and fill tweens on one pattern. Begin finds or
 * adds the tween, takes the object's present value as `from`, sets `to` and plays from the start;
 * on later frames Apply writes the blend of the two back to the same property.
 */
#include "platform/ui/Tweens.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"

namespace tr {
namespace {

// A reused tween keeps its delay, ease, time setting and onFinished handlers; only the duration
// and style are set anew.
template <typename T>
T& Prepare(SceneObject& object, float seconds) {
    T* tween = object.GetComponent<T>();
    if (!tween) tween = &object.AddComponent<T>();
    tween->duration = seconds;
    tween->style = TweenStyle::Once;
    return *tween;
}

template <typename T>
T& PlayFromStart(T& tween) {
    // Forward from the start: factor 0 is the `from` just taken.
    tween.PlayForward();
    // Must come after PlayForward: on a tween last played in reverse it would jump to factor 1. It
    // also applies `from` and loads the delay, so a delay changed after Begin does not affect this
    // run.
    tween.ResetToBeginning();
    return tween;
}

}  // namespace

void TweenAlpha::Apply(float eased) {
    if (Widget* widget = GetObject().GetComponent<Widget>())
        widget->SetAlpha(Mathf::LerpUnclamped(from, to, eased));
}

TweenAlpha& TweenAlpha::Begin(SceneObject& object, float seconds, float alpha) {
    TweenAlpha& tween = Prepare<TweenAlpha>(object, seconds);
    const Widget* widget = object.GetComponent<Widget>();
    // Without a widget the value is only a placeholder, as Apply then writes nothing.
    tween.from = widget ? widget->Alpha() : 1.0f;
    tween.to = alpha;
    return PlayFromStart(tween);
}

void TweenPosition::Apply(float eased) {
    GetTransform().SetLocalPosition(Vector3::LerpUnclamped(from, to, eased));
}

// A second call midway takes over the same tween from where the object now stands.
TweenPosition& TweenPosition::Begin(SceneObject& object, float seconds, const Vector3& position) {
    TweenPosition& tween = Prepare<TweenPosition>(object, seconds);
    tween.from = object.GetTransform().LocalPosition();
    tween.to = position;
    return PlayFromStart(tween);
}

void TweenScale::Apply(float eased) { GetTransform().SetLocalScale(Vector3::LerpUnclamped(from, to, eased)); }

TweenScale& TweenScale::Begin(SceneObject& object, float seconds, const Vector3& scale) {
    TweenScale& tween = Prepare<TweenScale>(object, seconds);
    tween.from = object.GetTransform().LocalScale();
    tween.to = scale;
    return PlayFromStart(tween);
}

void TweenColor::Apply(float eased) {
    if (Widget* widget = GetObject().GetComponent<Widget>())
        widget->SetColor(Color::LerpUnclamped(from, to, eased));
}

TweenColor& TweenColor::Begin(SceneObject& object, float seconds, const Color& color) {
    TweenColor& tween = Prepare<TweenColor>(object, seconds);
    const Widget* widget = object.GetComponent<Widget>();
    tween.from = widget ? widget->GetColor() : Color::White();
    tween.to = color;
    return PlayFromStart(tween);
}

// The bar wins when both components are present, and only one of them is written.
void TweenFill::Apply(float eased) {
    const float value = Mathf::LerpUnclamped(from, to, eased);
    if (auto* bar = GetObject().GetComponent<ProgressBar>()) {
        bar->SetValue(value);
    } else if (auto* sprite = GetObject().GetComponent<Sprite>()) {
        sprite->SetFillAmount(value);
    }
}

TweenFill& TweenFill::Begin(SceneObject& object, float seconds, float fill) {
    TweenFill& tween = Prepare<TweenFill>(object, seconds);
    // Same order as in Apply, so the start value comes from the component being animated.
    if (const auto* bar = object.GetComponent<ProgressBar>()) {
        tween.from = bar->Value();
    } else if (const auto* sprite = object.GetComponent<Sprite>()) {
        tween.from = sprite->FillAmount();
    } else {
        tween.from = 0.0f;
    }
    tween.to = fill;
    return PlayFromStart(tween);
}

}  // namespace tr
