/*
 * A tween of local scale, which Begin starts from the object's present scale towards the one
 * given.
 */
#pragma once

#include "platform/core/Vector3.h"
#include "platform/ui/Tween.h"

namespace tr {

/// Scales its object (local scale).
class TweenScale : public Tween {
public:
    Vector3 from = Vector3::One();
    Vector3 to = Vector3::One();
    static TweenScale& Begin(SceneObject& object, float seconds, const Vector3& scale);

protected:
    void Apply(float eased) override;
};

}  // namespace tr
