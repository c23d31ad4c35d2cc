#pragma once

// Private to platform/physics implementation files.

#include <vector>

#include "platform/core/Vector3.h"

class btCollisionShape;
class btRigidBody;

namespace tr {

class Collider;
class Rigidbody;

/// Makes the one Bullet shape a body collides with out of the colliders that belong to it: the
/// lone collider's own shape when it sits at the body's origin with the centre of mass there too,
/// otherwise a compound of every collider placed relative to the centre of mass. Then works out
/// what follows from that shape: friction and bounce, inertia per kilogram and how fast motion is
/// swept (continuous detection).
class BodyShapeBuilder {
public:
    struct Shape {
        /// Owned by the lone collider, the body's compound or the body's empty shape.
        btCollisionShape* shape = nullptr;
        /// The colliders that have a shape, in the body's order; the first gives the material.
        std::vector<Collider*> parts;
    };

    /// Rebuilds each collider's own shape at its present scale and joins them into the body's.
    static Shape Build(Rigidbody& body);
    /// Material, inertia and continuous detection of `rigid` from the shape just built.
    static void ApplyShapeProperties(Rigidbody& body, btRigidBody& rigid, const Shape& built);

private:
    static std::vector<Collider*> RebuildColliderShapes(Rigidbody& body);
    /// One collider on the body's own object, centred on it, with the centre of mass unmoved.
    static bool FitsOneShape(const Rigidbody& body, const std::vector<Collider*>& parts);
    static btCollisionShape* BuildCompound(Rigidbody& body, const std::vector<Collider*>& parts);
    /// Inertia of one kilogram of the shape (a box of its bounds for a compound).
    static Vector3 InertiaPerKilogram(const btCollisionShape& shape, bool empty, bool compound);
    static void SetContinuousDetection(Rigidbody& body, btRigidBody& rigid, const Shape& built);
};

}  // namespace tr
