/*
 * Animates a progress bar's value or, failing that, a sprite's fill amount.
 */
#include "platform/ui/TweenFill.h"

#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"

namespace tr {

void TweenFill::Apply(float eased) {
    const float value = Mathf::LerpUnclamped(from, to, eased);
    if (auto* bar = GetObject().GetComponent<ProgressBar>()) {
        bar->SetValue(value);
    } else if (auto* sprite = GetObject().GetComponent<Sprite>()) {
        sprite->SetFillAmount(value);
    }
}

// Looks for the bar before the sprite, as Apply does, so `from` is read from the component that
// will be written; with neither, it starts at 0.
TweenFill& TweenFill::Begin(SceneObject& object, float seconds, float fill) {
    TweenFill& tween = Reuse<TweenFill>(object, seconds);
    if (const auto* bar = object.GetComponent<ProgressBar>()) {
        tween.from = bar->Value();
    } else if (const auto* sprite = object.GetComponent<Sprite>()) {
        tween.from = sprite->FillAmount();
    } else {
        tween.from = 0.0f;
    }
    tween.to = fill;
    tween.PlayFromStart();
    return tween;
}

}  // namespace tr
