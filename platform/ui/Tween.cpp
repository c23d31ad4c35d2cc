/*
 * Moves a linear factor between 0 and 1 each frame and hands its eased value to the subclass's
 * Apply. Play sets the direction and enables updates; Update uses up the delay, steps the factor
 * and lets the style decide what happens at the ends.
 */
#include "platform/ui/Tween.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

namespace tr {

float Tween::Ease(TweenEase ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case TweenEase::Linear:
            return t;
        case TweenEase::EaseIn:
            return t * t;
        case TweenEase::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case TweenEase::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

void Tween::Play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    // The delay is loaded only for a fresh run, so reversing midway does not wait again.
    if (!started_) delayLeft_ = delay;
    playing_ = true;
    started_ = true;
    SetEnabled(true);
}

void Tween::ResetToBeginning() {
    factor_ = direction_ < 0.0f ? 1.0f : 0.0f;
    started_ = false;
    delayLeft_ = delay;
    Apply(Ease(ease, factor_));
}

void Tween::Sample(float factor) {
    factor_ = std::isfinite(factor) ? Mathf::Clamp01(factor) : 0.0f;
    Apply(Ease(ease, factor_));
}

void Tween::Update() {
    if (!playing_) return;
    float dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) return;
        // The time left over after the delay counts: 0.01 s left and a 0.03 s frame give a 0.02 s
        // step.
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    const float step = duration > 0.0f ? dt / duration : 1.0f;
    factor_ += direction_ * step;
    bool finished = false;
    switch (style) {
        case TweenStyle::Once:
            if (factor_ >= 1.0f || factor_ <= 0.0f) {
                factor_ = Mathf::Clamp01(factor_);
                finished = true;
            }
            break;
        case TweenStyle::Loop:
            // Keeps the overshoot: 1.25 becomes 0.25, and -0.25 becomes 0.75 below.
            if (factor_ > 1.0f) factor_ -= std::floor(factor_);
            if (factor_ < 0.0f) factor_ += std::ceil(-factor_);
            break;
        case TweenStyle::PingPong:
            if (factor_ > 1.0f) {
                // Reflects the overshoot: 1.2 becomes 0.8, now heading back.
                factor_ = 2.0f - std::fmin(factor_, 2.0f);
                direction_ = -direction_;
            } else if (factor_ < 0.0f) {
                factor_ = std::fmin(-factor_, 1.0f);
                direction_ = -direction_;
            }
            break;
    }
    Apply(Ease(ease, factor_));
    if (finished) {
        // State is cleared before the event, so a handler can play the tween again.
        playing_ = false;
        started_ = false;
        SetEnabled(false);
        onFinished.Raise();
    }
}

}  // namespace tr
