#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/ui/Tween.h"

namespace tr {

class SceneObject;

/// Fades the alpha of the widget (or panel) on its object.
class TweenAlpha : public Tween {
public:
    float from = 1.0f;
    float to = 1.0f;
    /// Fades `object` from its current alpha to `alpha` over `seconds`, adding the tween if needed.
    static TweenAlpha& Begin(SceneObject& object, float seconds, float alpha);

protected:
    void Apply(float eased) override;
};

/// Moves its object's local position.
class TweenPosition : public Tween {
public:
    Vector3 from;
    Vector3 to;
    static TweenPosition& Begin(SceneObject& object, float seconds, const Vector3& position);

protected:
    void Apply(float eased) override;
};

/// Scales its object (local scale).
class TweenScale : public Tween {
public:
    Vector3 from = Vector3::One();
    Vector3 to = Vector3::One();
    static TweenScale& Begin(SceneObject& object, float seconds, const Vector3& scale);

protected:
    void Apply(float eased) override;
};

/// Changes the colour (alpha included) of the widget on its object.
class TweenColor : public Tween {
public:
    Color from = Color::White();
    Color to = Color::White();
    static TweenColor& Begin(SceneObject& object, float seconds, const Color& color);

protected:
    void Apply(float eased) override;
};

/// Changes the fill of the Filled sprite, or the value of the progress bar, on its object.
class TweenFill : public Tween {
public:
    float from = 0.0f;
    float to = 1.0f;
    static TweenFill& Begin(SceneObject& object, float seconds, float fill);

protected:
    void Apply(float eased) override;
};

}  // namespace tr
