#pragma once

#include "platform/core/Event.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "riding/RiderLink.h"

namespace tr {

class Animator;
class AudioSource;
class BikeControl;
class Ragdoll;
class Rigidbody;

/// The grips and pegs the rider's hands and feet hold on to (nodes on the bike).
struct IKPointsClass {
    Handle<SceneObject> RightHand;
    Handle<SceneObject> LeftHand;
    Handle<SceneObject> RightFoot;
    Handle<SceneObject> LeftFoot;
};

/// The rider on one bike: feeds the animator from the bike, pins hands and feet to the bike,
/// decides when the rider has crashed (tipped over, or a sudden loss of speed on an impact),
/// throws the rider off as a ragdoll with the camera on the pelvis, and puts rider and bike back
/// upright after the rest time. Lives on the bike's root object.
class BikeAnimation : public Component, public RiderLink {
public:
    Handle<Animator> SelfAnimator;
    /// Hands and feet are pinned to the bike.
    bool IKActive = true;
    /// Time lying on the ground before the respawn, seconds.
    float RestTime = 5.0f;
    IKPointsClass IKPoints;
    Handle<SceneObject> SelfBike;
    /// The rider root (under the bike's MainBody while riding).
    Handle<SceneObject> Player;
    /// Authored with the scene; the logic does not read it.
    Handle<SceneObject> EventPoint;
    /// Followed by the camera during a crash.
    Handle<SceneObject> Pelvis;
    Handle<AudioSource> CrashSound;
    Handle<Rigidbody> BikeRigidbody;
    Handle<BikeControl> BikeScript;

    /// The rider's local pose on the bike, recorded at creation.
    Vector3 SelfPosition;
    Quaternion SelfRotation = Quaternion::Identity();
    /// Rest-time countdown, seconds.
    float Timer = 0.0f;
    /// Steering fed to the animator, −1..1.
    float Steer = 0.0f;
    /// Signed speed fed to the animator, mph (negative reversing).
    float Speed = 0.0f;
    float GroundedTime = 0.0f;
    bool Grounded = false;
    /// Speed when an impact was noticed, mph.
    float CrashSpeed = 0.0f;
    int FramesSinceCrash = 0;
    bool IsEvaluatingCrash = false;

    // --- RiderLink ------------------------------------------------------------------------------
    /// Throws the rider off (ignored in the first 3 s after entering a level and while crashed).
    void DoCrash() override;
    /// Back on the bike: animator on, ragdoll off, the bike stood up where it lies.
    void Respawn() override;

    /// The crash sensor touched the world: a tipped bike crashes at once; otherwise, unless the
    /// collider was sand, the loss of speed over the next frames decides.
    void OnBikeCrash(bool TerrainCollision);
    /// Active = true hands the rider's bones to the ragdoll (bodies simulated, colliders on).
    void DisableRagdoll(bool Active);

    /// Crashes since the engine started (every bike).
    static int CrashCount();

    // --- engine side ----------------------------------------------------------------------------
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FindReferences();
    void EvaluateImpact();
    void RunRestTimer(float dt);
    void FeedAnimator(float dt);
    void PlaceIK(Animator& animator);
    bool IsBikeTipped() const;

    Handle<Ragdoll> ragdoll_;
    Handle<Animator> hookedAnimator_;
    EventToken ikToken_ = 0;
};

}  // namespace tr
