#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace tr {

class PhysicsWorld;
class Rigidbody;

/// Base of the collider shapes. A collider under a body (its object or a child, down to the next
/// body) is part of that body; one without a body is static. Triggers never block anything and
/// report the colliders that enter and leave them. The collider's tag and layer are its object's.
///
/// Switching a collider off (or deactivating or destroying its object) ends its contacts, with
/// the matching exit notices.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// Offset of the shape's centre from the object's origin, local space, metres.
    Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center);

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    /// Coulomb friction coefficient, >= 0 (default 0.6). A body made of several colliders uses
    /// its first collider's value.
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    /// Restitution 0..1 (default 0).
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The body this collider belongs to, or null for a static collider.
    Rigidbody* AttachedRigidbody() const { return body_; }

    /// The object's layer, 0..31.
    int Layer() const;

    // --- engine side ----------------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;

    /// Builds the Bullet shape for the given world scale of the object (no centre offset).
    /// Null when the collider has nothing to collide with (an empty mesh, say).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    /// Where the built shape's own origin lies in the object's local space, before Center (a
    /// height grid's shape is centred on its bounds, for instance).
    virtual Vector3 ShapeOffset(const Vector3& /*scale*/) const { return Vector3::Zero(); }

protected:
    /// Subclasses call this after a change of their shape's parameters.
    void ShapeChanged();

private:
    friend class BodyShapeBuilder;
    friend class PhysicsWorld;
    friend class Rigidbody;

    enum class Mode : std::uint8_t { Detached, PartOfBody, Standalone };

    std::shared_ptr<PhysicsWorld> world_;
    Vector3 center_;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;

    Mode mode_ = Mode::Detached;
    Rigidbody* body_ = nullptr;
    // Shape as built, and the object of a standalone collider.
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    Vector3 builtScale_ = Vector3::One();
    std::uint64_t syncedVersion_ = ~0ull;
    int layer_ = -1;
    int childIndex_ = -1;
    // Places in the world's lists of standalone colliders and of those waiting to be built.
    int standaloneSlot_ = -1;
    int pendingSlot_ = -1;
};

}  // namespace tr
