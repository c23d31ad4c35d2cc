#pragma once

#include "platform/ui/Tween.h"

namespace tr {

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
