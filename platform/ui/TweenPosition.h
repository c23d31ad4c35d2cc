#pragma once

#include "platform/core/Vector3.h"
#include "platform/ui/Tween.h"

namespace tr {

/// Moves its object's local position.
class TweenPosition : public Tween {
public:
    Vector3 from;
    Vector3 to;
    static TweenPosition& Begin(SceneObject& object, float seconds, const Vector3& position);

protected:
    void Apply(float eased) override;
};

}  // namespace tr
