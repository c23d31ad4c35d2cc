/*
 * Drives the main camera each frame according to the current mode: a slow drift in the menu, no
 * movement in cutscenes, and in game either a ride at an eye point or a chase behind the follow
 * target. The chase derives its heading from how the target moved since the last step, so it
 * carries the last followed point, velocity, heading and look tilt between frames. Whoever moves
 * the target far must go through SeamlessTeleport, which shifts or reseeds that state.
 * SetCameraMode resets the lens to plain values, so SetCameraAngle has to follow a switch to
 * Ingame for the angle's own lens to apply.
 */
#include "camera/CameraManager.h"

#include <cmath>

#include "core/SoundManager.h"
#include "platform/core/Mathf.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "rider/WaterDetectionHandler.h"
#include "riding/IngameMessages.h"
#include "riding/VehicleManager.h"

namespace tr {
namespace {

constexpr const char* kCameraAngleKey = "CameraAngle";
/// Distance from the target beyond which the chase waits after a teleport, metres.
constexpr float kTeleportSettleDistance = 50.0f;

/// The horizontal heading of a rotation, degrees.
float Yaw(const Quaternion& rotation) {
    const Vector3 forward = rotation * Vector3::Forward();
    // With x before z, heading 0 points along +z and 90 along +x, which matches the atan2 calls
    // that set LastTargetAngle.
    return std::atan2(forward.x, forward.z) * Mathf::kRad2Deg;
}

}  // namespace

// The row number is the CameraAngle value, which is also what Prefs stores. LateUpdate and
// ChaseGroundPoint test those numbers literally, so reordering rows means changing both and alters
// what a saved choice selects.
const std::array<CameraManager::AngleSetting, CameraManager::kAngleCount>& CameraManager::Angles() {
    static const std::array<AngleSetting, kAngleCount> angles = {{
        {"3rd Person Camera", 0.1f, false, 3.0f, 1.5f},
        {"1st Person Camera", 0.01f, true, 0.0f, 0.0f},
        {"Side Camera", 0.1f, false, 2.5f, 0.75f},
        {"Far Camera", 0.1f, false, 7.0f, 5.0f},
        {"Cinematic Chase Camera", 0.1f, false, 10.0f, 1.5f},
    }};
    return angles;
}

// --- creation ------------------------------------------------------------------------------------

void CameraManager::Awake() {
    // Only the instance that wins the registration is offered to CameraRig.
    if (RegisterFirstInstance(Instance, this)) CameraRig::Register(*this, *this);
    if (!MainCamera) MainCamera = GetObject().GetComponent<Camera>();
    if (!MainCamera) MainCamera = Camera::Main();
    if (!MainCameraWaterDetectionHandler && MainCamera)
        MainCameraWaterDetectionHandler = MainCamera->GetObject().GetComponent<WaterDetectionHandler>();
    // Comes after the camera lookup because it writes the near plane and field of view to
    // MainCamera.
    SetCameraMode(CameraMode::Menu);
}

void CameraManager::OnDestroy() {
    CameraRig::Unregister(*this);
    UnregisterInstance(Instance, this);
}

void CameraManager::Start() {
    if (SoundManager* sounds = SoundManager::Instance.Get())
        sounds->PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    // The stored number is not range-checked here. SetCameraAngle turns a bad one into 0; until
    // then it matches no branch in LateUpdate and the in-game camera stays put.
    if (Prefs::HasKey(kCameraAngleKey)) CameraAngle = Prefs::GetInt(kCameraAngleKey, 0);
}

Transform* CameraManager::CameraTransform() const {
    Camera* camera = MainCamera.Get();
    return camera ? &camera->GetTransform() : nullptr;
}

Vector3 CameraManager::GetCameraPosition() const {
    const Transform* camera = CameraTransform();
    return camera ? camera->Position() : Vector3::Zero();
}

// --- modes, angles, field of view ----------------------------------------------------------------

void CameraManager::SetCameraMode(CameraMode mode) {
    CurrentCameraMode = mode;
    if (Camera* camera = MainCamera.Get()) camera->nearClipPlane = 0.1f;
    // Clears the half mode first, since SetCameraFOV reapplies whichever mode is set.
    UpdateFOV(false);
    SetCameraFOV(60.0f);
    SoundManager* sounds = SoundManager::Instance.Get();
    if (!sounds) return;
    if (mode == CameraMode::Ingame) sounds->PauseSound(SoundList::MenuMusic);
    if (mode == CameraMode::Menu) sounds->UnPauseSound(SoundList::MenuMusic);
}

void CameraManager::NextCameraAngle() {
    HasCameraAngleBeenChangedThisSession = true;
    // May step one past the last angle; SetCameraAngle wraps it, so 4 becomes 5 and then 0.
    ++CameraAngle;
    SetCameraAngle(CameraAngle, true);
}

void CameraManager::SetCameraAngle(int /*AngleID*/, bool IsUserSet) {
    // note: the angle applied is always the current one; the id is kept for the callers' sake.
    if (CameraAngle < 0 || CameraAngle >= kAngleCount) CameraAngle = 0;
    const AngleSetting& angle = Angles()[static_cast<std::size_t>(CameraAngle)];
    if (CurrentCameraMode == CameraMode::Ingame) {
        if (Camera* camera = MainCamera.Get()) camera->nearClipPlane = angle.nearClip;
        UpdateFOV(angle.halfFov);
        if (IsUserSet) IngameMessages::Show(std::string(angle.name), 1.0f, 0.2f, true);
    }
    // Saved in every mode, though the lens and the message change only in game.
    Prefs::SetInt(kCameraAngleKey, CameraAngle);
}

void CameraManager::SetCameraFOV(float amount) {
    ActiveFOVFull = amount;
    if (Camera* camera = MainCamera.Get()) camera->fieldOfView = amount;
    UpdateFOV(IsHalfFOVMode);
}

void CameraManager::UpdateFOV(bool UseHalfed) {
    IsHalfFOVMode = UseHalfed;
    // Halves only the part above 60 degrees: a full value of 80 gives 70 in half mode, and 60
    // stays 60 in both.
    if (Camera* camera = MainCamera.Get())
        camera->fieldOfView = (UseHalfed ? 0.5f : 1.0f) * (ActiveFOVFull - 60.0f) + 60.0f;
}

void CameraManager::SetFollowTarget(Transform* target) {
    ActiveFollowTarget = target ? &target->GetObject() : nullptr;
}

// The override replaces the target's measured movement in ChaseUpdate and stays on until it is
// disabled or SeamlessTeleport clears it.
void CameraManager::EnableOverrideVelocity(const Vector3& direction) {
    VelocityOverride = direction;
    UseVelocityOverride = true;
}

void CameraManager::DisableOverrideVelocity() { UseVelocityOverride = false; }

void CameraManager::SetUnderwaterEffects(bool active) {
    if (active == UnderwaterEffectActive) return;
    if (SceneObject* overlay = UnderwaterUIOverlay.Get()) overlay->SetActive(active);
    UnderwaterEffectActive = active;
}

// --- after all per-frame updates -----------------------------------------------------------------

void CameraManager::LateUpdate() {
    TR_PROFILE_SCOPE("CameraManager.LateUpdate");
    Transform* camera = CameraTransform();
    if (!camera) return;
    const float u = Time::UnscaledDeltaTime();
    switch (CurrentCameraMode) {
        case CameraMode::Menu: {
            const Vector3 p = camera->Position();
            camera->SetPosition(Vector3::Lerp(p, p + Vector3{0.0f, 0.0f, -1.0f} * u * 15.0f, u));
            break;
        }
        case CameraMode::Cutscene:
            break;
        case CameraMode::Ingame:
            // First person and angle 4 use scaled time, so their smoothing stops when game time
            // does. Angle 4 closes about 5% of the gap per frame at 60 fps, while a smoothing of 1
            // puts the other angles right at their goal, leaving only the heading eased.
            if (CameraAngle == 1)
                FirstPersonUpdate(*camera, Time::DeltaTime());
            else if (CameraAngle == 4)
                ChaseUpdate(*camera, Vector3::Zero(), Time::DeltaTime() * 3.0f);
            else if (CameraAngle == 0 || CameraAngle == 2 || CameraAngle == 3)
                ChaseUpdate(*camera, Vector3::Zero(), 1.0f);
            break;
    }
    // Without a water sensor the camera is never in water.
    const WaterDetectionHandler* water = MainCameraWaterDetectionHandler.Get();
    SetUnderwaterEffects(water && water->IsInWater);
}

// The active vehicle's own eye point wins over FirstPersonTarget. Null when neither exists, and
// the camera then stays where it is.
Transform* CameraManager::EyePoint() const {
    if (VehicleManager* vehicles = VehicleManager::Instance.Get()) {
        if (const VehicleData* active = vehicles->GetActiveVehicle()) {
            if (SceneObject* eye = active->Camera1stPersonTransform.Get()) return &eye->GetTransform();
        }
    }
    SceneObject* eye = FirstPersonTarget.Get();
    return eye ? &eye->GetTransform() : nullptr;
}

void CameraManager::FirstPersonUpdate(Transform& camera, float dt) {
    Transform* eye = EyePoint();
    if (!eye) return;
    camera.SetPosition(eye->Position());
    camera.SetRotation(Quaternion::Lerp(camera.Rotation(), eye->Rotation(), dt * 8.0f));
}

void CameraManager::ChaseUpdate(Transform& camera, const Vector3& targetOffset, float smoothing) {
    SceneObject* targetObject = ActiveFollowTarget.Get();
    const float u = Time::UnscaledDeltaTime();
    // A zero frame time would divide by zero in the velocity below.
    if (!targetObject || u <= 0.0f) return;
    const Transform& target = targetObject->GetTransform();
    const Vector3 followed = target.Position() + targetOffset;
    const Vector3 sample = UseVelocityOverride ? VelocityOverride : followed - LastPosition;
    Vector3 velocity = sample / u;
    if (HasBeenTeleported) {
        // Returns before LastPosition is updated, so the chase keeps waiting until the target
        // arrives near the seated point.
        if (Vector3::Distance(target.Position(), LastPosition) >= kTeleportSettleDistance) return;
        HasBeenTeleported = false;
    }
    LastPosition = followed;
    velocity.y = 0.0f;
    // At 1 m/s or less the old heading is kept, so a standing target's jitter does not swing the
    // camera round.
    if (velocity.Magnitude() > 1.0f) {
        LastVelocity = Vector3::Lerp(LastVelocity, velocity, u * (UseVelocityOverride ? 25.0f : 5.0f));
        LastTargetAngle = std::atan2(LastVelocity.x, LastVelocity.z) * Mathf::kRad2Deg;
    }
    const AngleSetting& angle = Angles()[static_cast<std::size_t>(CameraAngle)];
    // Angle 1 gets here only through SeamlessTeleport, as LateUpdate sends it to
    // FirstPersonUpdate.
    const float height = targetOffset.y + target.Position().y + (CameraAngle == 1 ? 0.0f : angle.height);
    // Eases from the camera's actual yaw the short way round: at 60 fps the factor is 0.05, so 350
    // towards 10 gives 351.
    const float heading = Mathf::LerpAngle(Yaw(camera.Rotation()), LastTargetAngle, u * 3.0f);
    const Vector3 ground = ChaseGroundPoint(followed, heading);
    camera.SetPosition(
        Vector3::Lerp(camera.Position(), {ground.x, height + 3.0f * LookChangePercent, ground.z}, smoothing));
    const Vector3 lookAt = followed + Vector3{0.0f, angle.lookLift, 0.0f};
    const Vector3 toTarget = lookAt - camera.Position();
    // A camera sitting on the look-at point has no direction to look in, so it keeps its rotation.
    const Quaternion look =
        toTarget.SqrMagnitude() > 1e-8f ? Quaternion::LookRotation(toTarget) : camera.Rotation();
    UpdateLookChange(target, heading, u);
    camera.SetRotation(Quaternion::Lerp(
        camera.Rotation(), look * Quaternion::Euler(LookChangePercent * 10.0f, 0.0f, 0.0f), smoothing));
}

// ChaseUpdate uses only x and z of the result. Angle 2 is placed by the target's own axes, so it
// turns with the target at once; the others trail along the smoothed heading.
Vector3 CameraManager::ChaseGroundPoint(const Vector3& target, float heading) const {
    const Quaternion r = Quaternion::Euler(0.0f, heading, 0.0f);
    switch (CameraAngle) {
        case 3:
        case 4:
            return target - r * Vector3{0.0f, 0.0f, 15.0f};
        case 2: {
            const SceneObject* chase = ActiveFollowTarget.Get();
            if (!chase) return target;
            const Transform& t = chase->GetTransform();
            return target - t.Right() * 2.5f - t.Forward() * 2.5f;
        }
        case 0:
            return target - (r * Vector3::Forward()) * 6.0f;
        default:
            return target;
    }
}

void CameraManager::UpdateLookChange(const Transform& target, float heading, float u) {
    const float pitch = target.EulerAngles().x;
    CurCameraAngle = Mathf::Abs(Mathf::DeltaAngle(Yaw(target.Rotation()), heading));
    const float step = 2.0f * u;
    // Hysteresis: the tilt starts at 15 degrees of pitch but, once under way, holds down to 5.
    // MoveTowards lands exactly on 0, which rearms the larger threshold.
    const float g = LookChangePercent == 0.0f ? 15.0f : 5.0f;
    const bool noseDown = pitch >= g && pitch <= 180.0f;
    // Euler pitch runs from 0 to 360, so a nose raised by 20 degrees reads 340 and passes the 345
    // limit.
    const bool noseUp = pitch > 180.0f && pitch <= 360.0f - g;
    const bool behind = CurCameraAngle <= 90.0f;
    // Seen from the front, the target's slope is reversed for the camera, so the two cases swap.
    const bool raise = behind ? noseDown : noseUp;
    const bool lower = behind ? noseUp : noseDown;
    if (raise)
        LookChangePercent = Mathf::Min(LookChangePercent + step, 0.3f);
    else if (lower)
        LookChangePercent = Mathf::Max(LookChangePercent - step, -1.0f);
    else
        LookChangePercent = Mathf::MoveTowards(LookChangePercent, 0.0f, step);
}

// --- across the wrapping edge --------------------------------------------------------------------

void CameraManager::SeamlessTeleport(const Vector3& point) {
    // Move the target before calling this: the wrap test below compares its new position with the
    // shifted LastPosition.
    Transform* camera = CameraTransform();
    if (!camera) return;
    const Vector3 shift = point - camera->Position();
    camera->SetPosition(point);
    SceneObject* targetObject = ActiveFollowTarget.Get();
    UseVelocityOverride = false;
    if (!targetObject) return;
    const Transform& target = targetObject->GetTransform();
    // why: after a wrap the target moved by the same shift as the camera. Carrying the last
    // followed point across keeps the velocity sample, the heading and the smoothing exactly as
    // they were, so the next chase step continues the picture without a jump.
    if (Vector3::Distance(target.Position(), LastPosition + shift) < kTeleportSettleDistance) {
        // With a shift of -1000 in x, a last point of 500 becomes -500; a target now at -499.5
        // then yields a movement of 0.5 instead of -999.5.
        LastPosition += shift;
        return;
    }
    // A placement somewhere else (a checkpoint, a mission start): seat the chase behind the
    // vehicle, heading along it, and place the camera at once.
    Vector3 body = target.Position();
    if (VehicleManager* vehicles = VehicleManager::Instance.Get()) {
        if (const VehicleData* active = vehicles->GetActiveVehicle()) {
            if (const Rigidbody* rigidbody = active->SelfRigidbody.Get()) body = rigidbody->Position();
        }
    }
    Vector3 forward = target.Forward();
    forward.y = 0.0f;
    // Five metres behind the body, so the first movement sample points forwards.
    LastPosition = body - target.Forward() * 5.0f;
    // A target pointing straight up or down has no horizontal heading, so the previous velocity
    // stands.
    LastVelocity = forward.SqrMagnitude() > 1e-6f ? forward.Normalized() * 2.0f : LastVelocity;
    LastTargetAngle = std::atan2(LastVelocity.x, LastVelocity.z) * Mathf::kRad2Deg;
    HasBeenTeleported = true;
    // Must precede ChaseUpdate, which eases its heading from the camera's current yaw and would
    // otherwise start from the old view.
    camera->SetRotation(Quaternion::Euler(0.0f, LastTargetAngle, 0.0f));
    ChaseUpdate(*camera, Vector3{0.0f, 0.0f, 1.0f}, 1.0f);
}

}  // namespace tr
