#include "platform/vehicle/WheelVisual.h"

#include "platform/core/Profile.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void WheelVisual::LateUpdate() {
    TR_PROFILE_SCOPE("WheelVisual");
    WheelCollider* wheel = collider.Get();
    if (!wheel) return;
    Vector3 centre;
    Quaternion rotation;
    wheel->GetWorldPose(centre, rotation);
    // note: the centre is taken from the mount and the compression rather than the step's contact
    // point, so that it moves with the body's interpolated pose between physics steps.
    const Transform& mount = wheel->GetTransform();
    const float extension = wheel->SuspensionDistance() - wheel->Compression();
    GetTransform().SetPositionAndRotation(mount.Position() - mount.Up() * extension, rotation);
}

}  // namespace tr
