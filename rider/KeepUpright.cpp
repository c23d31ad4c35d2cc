/*
 * Rewrites the world rotation after each frame's updates, cancelling parent turns.
 */
#include "rider/KeepUpright.h"

#include "platform/scene/Transform.h"

namespace tr {

void KeepUpright::LateUpdate() { GetTransform().SetRotation(WantedRot); }

}  // namespace tr
