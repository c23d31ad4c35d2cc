/*
 * Scales an object by blending its local scale between two vectors.
 */
#include "platform/ui/TweenScale.h"

namespace tr {

void TweenScale::Apply(float eased) { GetTransform().SetLocalScale(Vector3::LerpUnclamped(from, to, eased)); }

// Starts at the current scale, so a call midway does not jump.
TweenScale& TweenScale::Begin(SceneObject& object, float seconds, const Vector3& scale) {
    TweenScale& tween = Reuse<TweenScale>(object, seconds);
    tween.from = object.GetTransform().LocalScale();
    tween.to = scale;
    tween.PlayFromStart();
    return tween;
}

}  // namespace tr
