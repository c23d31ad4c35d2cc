#pragma once

#include <array>
#include <string_view>

#include "core/CameraMode.h"
#include "core/CameraRig.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Camera;
class SceneObject;
class Transform;
class WaterDetectionHandler;

/// The main camera: a slow drift in the menu, nothing during cut-scenes, and in game the chase of
/// the active vehicle by one of five angles that the player cycles through (smoothed heading, a
/// lift and tilt when the vehicle pitches, per-angle field of view and near plane). It carries the
/// chase across the world's wrapping edge without a jump. One per scene: the first is kept as
/// `Instance` and registers as the game shell's camera rig. Runs after all per-frame updates.
class CameraManager : public Component, public CameraRig {
public:
    static inline Handle<CameraManager> Instance;

    /// What each angle does.
    struct AngleSetting {
        std::string_view name;
        float nearClip;
        bool halfFov;
        /// Height added above the target, metres.
        float height;
        /// Look-at lift, metres.
        float lookLift;
    };
    static constexpr int kAngleCount = 5;
    static const std::array<AngleSetting, kAngleCount>& Angles();

    Handle<Camera> MainCamera;
    /// Shown while the camera is under water; optional.
    Handle<SceneObject> UnderwaterUIOverlay;
    /// The main camera's water sensor, found on the camera at creation; optional.
    Handle<WaterDetectionHandler> MainCameraWaterDetectionHandler;
    int CameraAngle = 0;
    CameraMode CurrentCameraMode = CameraMode::Menu;
    Vector3 LastPosition;
    Vector3 LastVelocity;
    /// Heading of LastVelocity, degrees.
    float LastTargetAngle = 0.0f;
    /// |shortest angle| between the target's heading and the camera's, degrees.
    float CurCameraAngle = 0.0f;
    bool UnderwaterEffectActive = false;
    float ActiveFOVFull = 60.0f;
    bool IsHalfFOVMode = false;
    Handle<SceneObject> ActiveFollowTarget;
    /// The active vehicle's first-person eye point (angle 1).
    Handle<SceneObject> FirstPersonTarget;
    Vector3 VelocityOverride;
    bool UseVelocityOverride = false;
    bool HasBeenTeleported = false;
    /// Pitch look offset, −1..0.3.
    float LookChangePercent = 0.0f;
    bool HasCameraAngleBeenChangedThisSession = false;

    // --- CameraRig ------------------------------------------------------------------------------
    void SetCameraMode(CameraMode mode) override;
    void SetCameraAngle(int AngleID, bool IsUserSet) override;
    int GetCameraAngle() const override { return CameraAngle; }
    void NextCameraAngle() override;
    void SetFollowTarget(Transform* target) override;
    void SeamlessTeleport(const Vector3& point) override;
    Vector3 GetCameraPosition() const override;
    void EnableOverrideVelocity(const Vector3& direction) override;
    void DisableOverrideVelocity() override;

    void SetCameraFOV(float amount);
    void UpdateFOV(bool UseHalfed);
    void SetUnderwaterEffects(bool active);

    // --- engine side ----------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Transform* CameraTransform() const;
    void FirstPersonUpdate(Transform& camera, float dt);
    void ChaseUpdate(Transform& camera, const Vector3& targetOffset, float smoothing);
    Vector3 ChaseGroundPoint(const Vector3& target, float heading) const;
    void UpdateLookChange(const Transform& target, float heading, float u);
    /// The first-person eye point of the active vehicle, from the vehicle manager when one runs.
    Transform* EyePoint() const;
};

}  // namespace tr
