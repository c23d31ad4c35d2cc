#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Collider;
class MeshRenderer;
class Rigidbody;

/// A world prop that stands frozen (no gravity, every axis locked, asleep) until the player's
/// vehicle hits it; then it falls and tumbles. Out of view an untouched prop stops colliding and
/// turns kinematic, which keeps hundreds of props cheap. Hidden at creation; its manager shows it.
class UnfreezeOnCollision : public Component {
public:
    Handle<Rigidbody> SelfRigidbody;
    Handle<MeshRenderer> SelfRenderer;
    Handle<Collider> SelfCollider;
    Vector3 SpawnPosition;
    Quaternion SpawnRotation = Quaternion::Identity();
    bool HasTriggered = false;

    void Hide();
    void Show();
    /// Freezes the prop again; away from creation (`InitCall` false) only a hit prop, which
    /// also goes back to where it stood.
    void ResetObj(bool InitCall);

    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    bool awoken_ = false;
};

}  // namespace tr
