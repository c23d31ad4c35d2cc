/*
 * Runs a rider as a small state machine driven from LateUpdate: fill missing references, judge a
 * pending impact, count down the rest time, then copy the bike's state to the animator.
 * OnBikeCrash either throws the rider at once or stores the speed for EvaluateImpact to compare in
 * the next frames. DoCrash starts Timer and sets the bike's Crashed flag, and Respawn undoes both
 * when the timer runs out. The order matters, because Speed is written last and so still holds the
 * previous frame's value when the impact is judged. PlaceIK runs apart from this, from the
 * animator's own event.
 */
#include "rider/BikeAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CameraRig.h"
#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Ragdoll.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/NumberFormat.h"
#include "riding/BikeControl.h"
#include "riding/RidingInput.h"
#include "riding/VehicleData.h"
#include "riding/VehicleManager.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/JarLoader.h"

namespace tr {
namespace {

EngineLocal<int> Crashes{0};

/// Seconds after entering a level in which crashes are ignored.
constexpr float kLevelEnterGrace = 3.0f;

// Lands exactly on the target once it is within maxDelta, so callers can compare with 0 and
// nothing overshoots: 0.3 towards 0 in steps of 0.16 gives 0.14, then 0.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

int BikeAnimation::CrashCount() { return Crashes; }

void BikeAnimation::Awake() {
    FindReferences();
    // The seat pose is relative to the parent the rider has at creation; Respawn puts it back
    // under the bike's MainBody, so the rider has to start in place there.
    if (SceneObject* player = Player.Get()) {
        SelfPosition = player->GetTransform().LocalPosition();
        SelfRotation = player->GetTransform().LocalRotation();
    }
    DisableRagdoll(false);
}

// Runs at creation and again every frame, looking up just the handles that are still empty, so
// parts fitted later are picked up and references set in the scene are kept.
void BikeAnimation::FindReferences() {
    if (!SelfBike) SelfBike = &GetObject();
    if (SceneObject* bike = SelfBike.Get()) {
        if (!BikeScript) BikeScript = bike->GetComponent<BikeControl>();
        if (!BikeRigidbody) BikeRigidbody = bike->GetComponent<Rigidbody>();
    }
    // note: content may fit the bike's script after the rider; the bike then finds its rider here.
    if (BikeControl* script = BikeScript.Get(); script && !script->SelfBikeAnimation)
        script->SelfBikeAnimation = static_cast<Component*>(this);
    if (SceneObject* player = Player.Get()) {
        if (!SelfAnimator) SelfAnimator = player->GetComponent<Animator>();
        if (!ragdoll_) ragdoll_ = player->GetComponent<Ragdoll>();
    }
    Animator* animator = SelfAnimator.Get();
    // Remembering the hooked animator keeps the per-frame call from adding another handler each
    // time, which would place the hands and feet repeatedly.
    if (animator && hookedAnimator_.Get() != animator) {
        ikToken_ = animator->OnAnimatorIK.Add([this](Animator& a) { PlaceIK(a); });
        hookedAnimator_ = animator;
    }
}

void BikeAnimation::OnDestroy() {
    // The handler captures this component, so it has to be removed before the component goes, or
    // the animator would call into a dead object.
    if (Animator* animator = hookedAnimator_.Get()) animator->OnAnimatorIK.Remove(ikToken_);
}

void BikeAnimation::DisableRagdoll(bool Active) {
    SceneObject* player = Player.Get();
    if (!player) return;
    // The bones' own bodies and colliders, where a rider has them as components.
    for (Rigidbody* body : player->GetComponentsInChildren<Rigidbody>(true)) {
        body->SetMaxDepenetrationVelocity(1.0f);
        body->SetKinematic(!Active);
    }
    for (Collider* collider : player->GetComponentsInChildren<Collider>(true))
        collider->SetEnabled(Active);
    if (Ragdoll* ragdoll = ragdoll_.Get()) ragdoll->SetSimulated(Active);
}

bool BikeAnimation::IsBikeTipped() const {
    SceneObject* bike = SelfBike.Get();
    if (!bike) return false;
    Vector3 euler = bike->GetTransform().LocalEulerAngles();
    // Angles count from 0 to 360 here: a roll of 100 is tipped, while a lean of 60 the other way
    // reads as 300 and is not.
    return (euler.x >= 80.0f && euler.x <= 90.0f) || (euler.z >= 90.0f && euler.z <= 275.0f);
}

void BikeAnimation::OnBikeCrash(bool TerrainCollision) {
    if (IsBikeTipped()) {
        DoCrash();
        return;
    }
    if (TerrainCollision) return;
    CrashSpeed = Speed;
    FramesSinceCrash = 0;
    IsEvaluatingCrash = true;
}

void BikeAnimation::DoCrash() {
    GameManager* game = GameManager::Instance.Get();
    // note: a world without a game manager (a viewer, a test ride) has no level that has been
    // entered long enough: its rider does not crash (a bike dropped in at its spawn would).
    float sinceEnter = game ? game->TimeSinceLevelEnter : 0.0f;
    BikeControl* bike = BikeScript.Get();
    // A second call while the bike is crashed has to stop here, or it would restart Timer and
    // count the same crash again.
    if (sinceEnter <= kLevelEnterGrace || (bike && bike->Crashed)) return;
    SceneObject* player = Player.Get();
    if (player && player->GetTransform().Parent()) {
        if (AudioSource* sound = CrashSound.Get()) sound->Play();
        player->GetTransform().SetParent(nullptr, true);
    }
    DisableRagdoll(true);
    if (Animator* animator = SelfAnimator.Get()) animator->SetEnabled(false);
    if (bike) bike->Crashed = true;
    Timer = RestTime;
    IsEvaluatingCrash = false;
    Log::Infof("Rider thrown off at {:.0f} mph", Speed);
    if (CameraRig* camera = CameraRig::Current(); camera && Pelvis)
        camera->SetFollowTarget(&Pelvis->GetTransform());
    // note: a short pulse, as for a button press; the desktop turns it into gamepad rumble.
    JarLoader::DoHapticFeedback(1);
    Crashes = Crashes + 1;
    FirebaseAnalyticsManager::LogEvent("Crash Event",
                                       "Map ID: " + std::to_string(game ? game->ActiveMapID : 0),
                                       "Map enter time: " + FormatGeneral(sinceEnter));
}

void BikeAnimation::Respawn() {
    Animator* animator = SelfAnimator.Get();
    if (!animator) return;
    animator->SetEnabled(true);
    DisableRagdoll(false);
    Timer = 0.0f;
    BikeControl* bike = BikeScript.Get();
    SceneObject* player = Player.Get();
    SceneObject* mainBody = bike ? bike->BikeSettings.MainBody.Get() : nullptr;
    if (player && mainBody) {
        player->GetTransform().SetParent(&mainBody->GetTransform(), false);
        player->GetTransform().SetLocalPosition(SelfPosition);
        player->GetTransform().SetLocalRotation(SelfRotation);
    }
    // A rider reseated without a crash leaves the bike's rotation and the camera alone.
    if (!bike || !bike->Crashed) return;
    // Keeps the heading and drops pitch and roll, so the bike stands up facing the way it lay; a
    // bike at (10, 90, 100) gets (0, 90, 0).
    Quaternion upright = Quaternion::Euler(0.0f, GetTransform().EulerAngles().y, 0.0f);
    if (Rigidbody* body = BikeRigidbody.Get()) {
        body->SetRotation(upright);
        body->SetAngularVelocity(Vector3::Zero());
    } else {
        GetTransform().SetRotation(upright);
    }
    bike->Crashed = false;
    CameraRig* camera = CameraRig::Current();
    VehicleManager* vehicles = VehicleManager::Instance.Get();
    VehicleData* active = vehicles ? vehicles->GetActiveVehicle() : nullptr;
    if (camera && active && active->Camera3rdPersonTransform)
        camera->SetFollowTarget(&active->Camera3rdPersonTransform->GetTransform());
}

void BikeAnimation::EvaluateImpact() {
    // The allowed change is a quarter of CrashSpeed but never under 10: from 60 mph it takes a
    // change of 15, from 20 mph 10, not 5. The first frame compares equal values, since Speed is
    // refreshed after this.
    if (IsEvaluatingCrash && FramesSinceCrash <= 2) {
        // A bike that loses a quarter of its speed, and at least 10 mph, within three frames of
        // touching the world has crashed.
        if (std::abs(CrashSpeed - Speed) >= std::max(10.0f, CrashSpeed / 40.0f * 10.0f)) {
            IsEvaluatingCrash = false;
            DoCrash();
        }
    }
    if (FramesSinceCrash > 2) IsEvaluatingCrash = false;
    ++FramesSinceCrash;
}

void BikeAnimation::RunRestTimer(float dt) {
    if (Timer <= 0.0f) return;
    Timer -= dt;
    if (Timer <= 0.0f) Respawn();
}

void BikeAnimation::FeedAnimator(float dt) {
    Animator* animator = SelfAnimator.Get();
    BikeControl* bike = BikeScript.Get();
    // DoCrash switches the animator off, so during the rest time Speed, Steer and Grounded keep
    // their values from the crash.
    if (!animator || !animator->IsActiveAndEnabled() || !bike) return;
    Steer = bike->Speed > 50.0f && Grounded ? bike->Steer : MoveTowards(Steer, 0.0f, dt * 10.0f);
    if (bike->Grounded) {
        Grounded = true;
        GroundedTime = 2.0f;
    } else {
        // 2.0 falling at 10 per second holds Grounded for 0.2 s after the wheels leave the road,
        // so small bumps do not flip the animator's flag.
        GroundedTime = MoveTowards(GroundedTime, 0.0f, dt * 10.0f);
        if (GroundedTime <= 0.0f) Grounded = false;
    }
    // The bike's speed has no sign; gear 0 alone is not enough, as the bike may still roll forward
    // in it.
    Speed = bike->CurrentGear == 0 && bike->Backwards ? -bike->Speed : bike->Speed;
    animator->SetFloat("speed", Speed);
    animator->SetFloat("right", Steer);
    animator->SetBool("grounded", Grounded);
    // note: a bike driven by a test script reads its wheelie from the script, as the bike does.
    animator->SetFloat("wheelie",
                       bike->InputOverride ? bike->InputOverride->wheelie : ReadRidingInputs().wheelie);
}

void BikeAnimation::LateUpdate() {
    TR_PROFILE_SCOPE("BikeAnimation");
    FindReferences();
    float dt = Time::DeltaTime();
    EvaluateImpact();
    RunRestTimer(dt);
    FeedAnimator(dt);
}

void BikeAnimation::PlaceIK(Animator& animator) {
    auto pin = [&animator](AvatarIKGoal goal, const Handle<SceneObject>& point) {
        if (SceneObject* target = point.Get()) {
            animator.SetIKPosition(goal, target->GetTransform().Position());
            animator.SetIKRotation(goal, target->GetTransform().Rotation());
        }
    };
    if (!IKActive) {
        animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        animator.SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    for (AvatarIKGoal goal :
         {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        animator.SetIKPositionWeight(goal, 1.0f);
        animator.SetIKRotationWeight(goal, 1.0f);
    }
    pin(AvatarIKGoal::LeftHand, IKPoints.LeftHand);
    if (Speed <= -1.0f) return;  // reversing: only the left hand stays on the bar
    pin(AvatarIKGoal::RightHand, IKPoints.RightHand);
    pin(AvatarIKGoal::RightFoot, IKPoints.RightFoot);
    BikeControl* bike = BikeScript.Get();
    // Below 30 mph the left foot follows the animation, down to the ground when slow.
    if (bike && bike->Speed > 30.0f) pin(AvatarIKGoal::LeftFoot, IKPoints.LeftFoot);
}

}  // namespace tr
