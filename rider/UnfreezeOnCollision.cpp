/*
 * Switches a prop between frozen and loose by one flag, HasTriggered. Awake records the standing
 * pose, hides the prop and freezes it; the first touch by an object tagged Player frees the body
 * and sets the flag. While the flag is clear, going in and out of view turns collisions on and
 * off; once set, it changes interpolation only, so a falling prop keeps its physics. Enabling the
 * object again puts a hit prop back.
 */
#include "rider/UnfreezeOnCollision.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void UnfreezeOnCollision::Awake() {
    SceneObject& object = GetObject();
    if (!SelfRigidbody) SelfRigidbody = object.GetComponent<Rigidbody>();
    if (!SelfRenderer) SelfRenderer = object.GetComponentInChildren<MeshRenderer>();
    if (!SelfCollider) SelfCollider = object.GetComponentInChildren<Collider>();
    SpawnPosition = GetTransform().Position();
    SpawnRotation = GetTransform().Rotation();
    Hide();
    ResetObj(true);
    // Set last, so an enable that comes during creation does nothing.
    awoken_ = true;
}

void UnfreezeOnCollision::OnEnable() {
    // note: the first enable comes with creation, which has reset the prop already.
    if (awoken_) ResetObj(false);
}

void UnfreezeOnCollision::ResetObj(bool InitCall) {
    // An untouched prop has not moved, so there is nothing to put back.
    if (!HasTriggered && !InitCall) return;
    HasTriggered = false;
    Rigidbody* body = SelfRigidbody.Get();
    if (!body) return;
    body->SetUseGravity(false);
    body->SetConstraints(kFreezeAll);
    if (InitCall) {
        body->SetSolverIterations(1);
        body->SetSolverVelocityIterations(1);
    } else {
        // Leftover speed would carry the prop off its spot the next time it is freed.
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->SetPosition(SpawnPosition);
        body->SetRotation(SpawnRotation);
    }
    // Comes last, since moving a body or changing its velocity can wake it.
    body->Sleep();
}

void UnfreezeOnCollision::OnCollisionEnter(const Collision& collision) {
    if (HasTriggered || !collision.collider || !collision.collider->GetObject().CompareTag("Player")) return;
    if (Rigidbody* body = SelfRigidbody.Get()) {
        body->SetConstraints(kConstraintsNone);
        body->SetInterpolate(true);
        body->SetUseGravity(true);
        body->WakeUp();
    }
    HasTriggered = true;
}

void UnfreezeOnCollision::OnBecameVisible() {
    Rigidbody* body = SelfRigidbody.Get();
    if (!body) return;
    if (HasTriggered) {
        body->SetInterpolate(true);
        return;
    }
    body->SetDetectCollisions(true);
    if (Collider* collider = SelfCollider.Get()) collider->SetEnabled(true);
    body->SetKinematic(false);
}

void UnfreezeOnCollision::OnBecameInvisible() {
    Rigidbody* body = SelfRigidbody.Get();
    if (!body) return;
    if (HasTriggered) {
        body->SetInterpolate(false);
        return;
    }
    body->SetDetectCollisions(false);
    if (Collider* collider = SelfCollider.Get()) collider->SetEnabled(false);
    body->SetKinematic(true);
}

void UnfreezeOnCollision::Hide() {
    if (MeshRenderer* renderer = SelfRenderer.Get()) renderer->SetEnabled(false);
}

void UnfreezeOnCollision::Show() {
    if (MeshRenderer* renderer = SelfRenderer.Get()) renderer->SetEnabled(true);
}

}  // namespace tr
