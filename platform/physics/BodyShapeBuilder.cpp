/*
 * Turns a body's colliders into the one shape Bullet sees and derives the material, inertia and
 * sweep settings from it. Build must run before ApplyShapeProperties, which reads the returned
 * parts and the usesCompound_ flag that Build leaves on the body. Within Build, the collider
 * shapes are renewed first, because the choice between a lone shape and a compound depends on
 * which colliders produced one and at what scale.
 */
#include "platform/physics/BodyShapeBuilder.h"

#include <algorithm>

#include "platform/core/Quaternion.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr {

BodyShapeBuilder::Shape BodyShapeBuilder::Build(Rigidbody& body) {
    Shape built;
    built.parts = RebuildColliderShapes(body);
    bool single = FitsOneShape(body, built.parts);
    // The old compound points at child shapes that have just been replaced, and the lone-shape
    // path never assigns a new one, so it is dropped here.
    body.compound_.reset();
    if (single) {
        built.shape = built.parts[0]->shape_.get();
        built.parts[0]->childIndex_ = 0;
        body.usesCompound_ = false;
    } else {
        built.shape = BuildCompound(body, built.parts);
        body.usesCompound_ = true;
    }
    if (!built.shape) built.shape = body.emptyShape_.get();
    return built;
}

std::vector<Collider*> BodyShapeBuilder::RebuildColliderShapes(Rigidbody& body) {
    std::vector<Collider*> parts;
    for (Collider* collider : body.colliders_) {
        Vector3 scale = collider->GetTransform().LossyScale();
        collider->shape_ = collider->BuildShape(scale);
        collider->builtScale_ = scale;
        // A collider that yields no shape keeps -1; the others get their index once the body's
        // shape is chosen.
        collider->childIndex_ = -1;
        if (collider->shape_) parts.push_back(collider);
    }
    return parts;
}

// A shape used directly has no child transform to carry an offset, so anything that shifts it from
// the body's origin or centre of mass calls for a compound. The size test comes first because the
// rest read parts[0].
bool BodyShapeBuilder::FitsOneShape(const Rigidbody& body, const std::vector<Collider*>& parts) {
    return parts.size() == 1 && &parts[0]->GetObject() == &body.GetObject() &&
           parts[0]->center_ == Vector3::Zero() &&
           parts[0]->ShapeOffset(parts[0]->builtScale_) == Vector3::Zero() &&
           body.centerOfMass_ == Vector3::Zero();
}

btCollisionShape* BodyShapeBuilder::BuildCompound(Rigidbody& body, const std::vector<Collider*>& parts) {
    const Transform& bodyTransform = body.GetTransform();
    // False leaves out the compound's dynamic AABB tree; the count only reserves room for the
    // children.
    body.compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    Quaternion inverseBody = Quaternion::Inverse(bodyTransform.Rotation());
    for (Collider* collider : parts) {
        const Transform& t = collider->GetTransform();
        Vector3 offset = collider->center_ + collider->ShapeOffset(collider->builtScale_);
        Vector3 worldPoint = t.TransformPoint(offset);
        Vector3 localPoint = inverseBody * (worldPoint - bodyTransform.Position());
        // Shapes are built at world scale, so the child offset is measured unscaled.
        Quaternion localRotation = inverseBody * t.Rotation();
        // Bullet puts a body's origin at its centre of mass, hence the subtraction. With an
        // unrotated body at x = 10, a shape point at world x = 14 and a centre of mass at x = 1,
        // the child lands at x = 3.
        btTransform child(ToBt(localRotation), ToBt(localPoint - body.centerOfMass_));
        // Read before the add, the child count equals the index the new child is about to get.
        collider->childIndex_ = body.compound_->getNumChildShapes();
        body.compound_->addChildShape(child, collider->shape_.get());
    }
    return body.compound_.get();
}

void BodyShapeBuilder::ApplyShapeProperties(Rigidbody& body, btRigidBody& rigid, const Shape& built) {
    // Friction and restitution of the first collider.
    rigid.setFriction(built.parts.empty() ? 0.6f : built.parts[0]->friction_);
    rigid.setRestitution(built.parts.empty() ? 0.0f : built.parts[0]->bounciness_);
    body.inertia_ = InertiaPerKilogram(*built.shape, built.parts.empty(), body.usesCompound_);
    SetContinuousDetection(body, rigid, built);
}

Vector3 BodyShapeBuilder::InertiaPerKilogram(const btCollisionShape& shape, bool empty, bool compound) {
    btVector3 inertia(1, 1, 1);
    // Tested before the compound case because a body without parts is flagged as compound too, and
    // its bounds would give no useful box.
    if (empty) {
        inertia = btVector3(1, 1, 1) * (0.4f * 0.25f);
    } else if (!compound) {
        shape.calculateLocalInertia(1.0f, inertia);
    } else {
        btVector3 lo, hi;
        shape.getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        // Solid box formula for one kilogram, with e holding full edge lengths: a 2 x 1 x 1 box
        // gives (1 + 1) / 12 = 0.167 about x and (4 + 1) / 12 = 0.417 about y and z.
        inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                            e.x() * e.x() + e.y() * e.y()) /
                  12.0f;
    }
    return FromBt(inertia);
}

void BodyShapeBuilder::SetContinuousDetection(Rigidbody& body, btRigidBody& rigid, const Shape& built) {
    // CCD: Bullet sweeps a sphere for single convex shapes.
    body.sweepRadius_ = 0.0f;
    // A zero threshold switches Bullet's own sweep off, so a body that leaves continuous mode or
    // loses its parts keeps no old setting.
    rigid.setCcdMotionThreshold(0.0f);
    rigid.setCcdSweptSphereRadius(0.0f);
    if (body.collisionMode_ != CollisionDetectionMode::Continuous || built.parts.empty()) return;
    btVector3 lo, hi;
    built.shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    // Half the thinnest side, floored at 1 cm. A convex box of 1 x 0.2 x 2 m gives 0.1, so
    // sweeping starts at 0.05 m of motion per step with a sphere of radius 0.08 m.
    float smallest = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
    if (built.shape->isConvex()) {
        rigid.setCcdMotionThreshold(smallest * 0.5f);
        rigid.setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        // why: Bullet sweeps only convex shapes; a compound (several colliders, or a moved
        // centre of mass) gets the same swept-sphere test from SweepCompoundBodies.
        body.sweepRadius_ = smallest * 0.8f;
    }
}

}  // namespace tr
