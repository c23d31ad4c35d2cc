#pragma once

#include "core/CameraMode.h"
#include "platform/core/Vector3.h"
#include "platform/scene/RoleSlot.h"

namespace tr {

class Transform;

/// What the game shell asks of the camera manager: its mode, its angle, the vehicle it chases and
/// the jump-free move across the world's wrapping edge. The camera manager registers itself when
/// it becomes the shared instance; without one the shell skips every camera step.
class CameraRig : public RoleInterface<CameraRig> {
public:
    virtual ~CameraRig() = default;

    virtual void SetCameraMode(CameraMode mode) = 0;
    /// Applies the current angle (the id is not used); `IsUserSet` announces the angle's name.
    virtual void SetCameraAngle(int AngleID, bool IsUserSet) = 0;
    /// The current angle id (0..4).
    virtual int GetCameraAngle() const = 0;
    /// Advances to the next angle as the player's choice.
    virtual void NextCameraAngle() = 0;
    /// The chase point of the active vehicle.
    virtual void SetFollowTarget(Transform* target) = 0;
    /// Places the camera at `point` (world, metres) and re-seats the chase without a jump.
    virtual void SeamlessTeleport(const Vector3& point) = 0;
    /// The camera's world position, metres.
    virtual Vector3 GetCameraPosition() const = 0;
    /// While a car skids the chase heading follows `direction` (world) instead of the measured
    /// velocity; Disable goes back to the measured one.
    virtual void EnableOverrideVelocity(const Vector3& /*direction*/) {}
    virtual void DisableOverrideVelocity() {}

protected:
    CameraRig() = default;
};

}  // namespace tr
