/*
 * Ties a collider's life and settings to the physics world it acquires on construction. Enabling
 * attaches it, while disabling or destroying detaches it. Setting changes mostly go through
 * ShapeChanged, where mode_ picks the route: a body's part marks the body dirty, a standalone
 * collider is detached and attached again, and a detached one just keeps the new value.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr {

Collider::Collider() { world_ = PhysicsWorld::Acquire(); }

Collider::~Collider() {
    if (world_ && mode_ != Mode::Detached) world_->DetachCollider(*this);
}

int Collider::Layer() const { return GetObject().Layer(); }

void Collider::OnEnable() {
    if (world_) world_->AttachCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->DetachCollider(*this);
}

void Collider::ShapeChanged() {
    if (!world_ || mode_ == Mode::Detached) return;
    if (mode_ == Mode::PartOfBody && body_) {
        world_->MarkBodyDirty(*body_);
        return;
    }
    // A standalone collider is rebuilt from scratch.
    world_->DetachCollider(*this);
    world_->AttachCollider(*this);
}

void Collider::SetCenter(const Vector3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A trigger leaves its body's shape (or joins it) and its contacts start again.
    if (world_ && mode_ != Mode::Detached) {
        // ShapeChanged would only mark the body dirty for a body's part, leaving the collider in
        // its old role, so it is attached anew in either mode.
        world_->DetachCollider(*this);
        world_->AttachCollider(*this);
    }
}

void Collider::SetFriction(float friction) {
    friction_ = std::isfinite(friction) ? std::max(0.0f, friction) : 0.6f;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    // Out-of-range values are clamped, so 1.5 becomes 1, while NaN or infinity falls back to 0.
    bounciness_ = std::isfinite(bounciness) ? std::clamp(bounciness, 0.0f, 1.0f) : 0.0f;
    ShapeChanged();
}

}  // namespace tr
