#pragma once

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace tr {

enum class TweenStyle : std::uint8_t {
    /// Plays to the end once, then stops (and disables itself).
    Once,
    /// Starts again from the beginning at the end, for ever.
    Loop,
    /// Runs back and forth for ever.
    PingPong,
};

/// Easing of the factor from 0 to 1.
enum class TweenEase : std::uint8_t { Linear, EaseIn, EaseOut, EaseInOut };

/// Animates one property of the widget (or object) it sits on from `from` to `to` over
/// `duration` seconds, after `delay` seconds. A new tween stands still until it is played.
/// - PlayForward runs towards the end (factor 1), PlayReverse towards the beginning (factor 0);
///   both enable the component. Playing from where it stands continues from there.
/// - ResetToBeginning jumps to the start of the current direction (0 forward, 1 reverse), applies
///   it and restarts the delay.
/// - `onFinished` fires once per play when a Once tween reaches its end; the tween then disables
///   itself. Loop and PingPong tweens never finish.
/// Time is real time by default (tweens run while the game is paused); set ignoreTimeScale false
/// for game time.
class Tween : public Component {
public:
    float duration = 1.0f;
    float delay = 0.0f;
    TweenStyle style = TweenStyle::Once;
    TweenEase ease = TweenEase::Linear;
    bool ignoreTimeScale = true;
    Event<> onFinished;

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    /// Plays in the other direction.
    void Toggle() { Play(direction_ < 0.0f); }
    void ResetToBeginning();
    /// Applies factor `factor` (0..1) now without playing.
    void Sample(float factor);

    /// Position along the tween, 0..1 (before easing).
    float Factor() const { return factor_; }
    bool IsPlaying() const { return playing_ && IsActiveAndEnabled(); }
    /// +1 forward, −1 reverse.
    float Direction() const { return direction_; }

    void Update() override;

protected:
    /// The tween of type T on `object` (added when missing), set to play once over `seconds`.
    template <typename T>
    static T& Reuse(SceneObject& object, float seconds) {
        T* tween = object.GetComponent<T>();
        if (!tween) tween = &object.AddComponent<T>();
        tween->duration = seconds;
        tween->style = TweenStyle::Once;
        return *tween;
    }
    /// Forward from factor 0 (the `from` value).
    void PlayFromStart() {
        PlayForward();
        ResetToBeginning();
    }
    /// Applies the eased factor (0..1; PingPong and easing stay in range) to the property.
    virtual void Apply(float eased) = 0;

private:
    static float Ease(TweenEase ease, float t);

    float factor_ = 0.0f;
    float direction_ = 1.0f;
    float delayLeft_ = 0.0f;
    bool playing_ = false;
    bool started_ = false;
};

}  // namespace tr
