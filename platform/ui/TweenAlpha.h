#pragma once

#include "platform/ui/Tween.h"

namespace tr {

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

}  // namespace tr
