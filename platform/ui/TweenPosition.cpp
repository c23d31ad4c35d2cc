/*
 * Moves an object by blending its local position between two points.
 */
#include "platform/ui/TweenPosition.h"

namespace tr {

void TweenPosition::Apply(float eased) {
    GetTransform().SetLocalPosition(Vector3::LerpUnclamped(from, to, eased));
}

// Starts at the current position, so a new call midway continues without a jump.
TweenPosition& TweenPosition::Begin(SceneObject& object, float seconds, const Vector3& position) {
    TweenPosition& tween = Reuse<TweenPosition>(object, seconds);
    tween.from = object.GetTransform().LocalPosition();
    tween.to = position;
    tween.PlayFromStart();
    return tween;
}

}  // namespace tr
