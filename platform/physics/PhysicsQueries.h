#pragma once

// Private to platform/physics implementation files: the ray and sweep tests against a world's
// Bullet objects.

#include <btBulletDynamicsCommon.h>

#include <optional>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"

namespace tr {

/// A trigger's Bullet object: it reports contacts but never blocks.
inline bool IsTriggerObject(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

/// The closest collider along the ray that the query lets through (layer mask, triggers, own body).
std::optional<RaycastHit> CastRayClosest(const PhysicsWorld& world, btCollisionWorld& bullet,
                                         const PhysicsWorld::RayQuery& query);
/// Every collider along the ray that the query lets through, nearest first.
std::vector<RaycastHit> CastRayAll(const PhysicsWorld& world, btCollisionWorld& bullet,
                                   const PhysicsWorld::RayQuery& query);

struct SphereSweepHit {
    /// How far along the sweep the sphere first touches, 0..1.
    float fraction = 1.0f;
    /// Surface normal at the touch, world space, not normalised.
    btVector3 normal{0, 0, 0};
};
/// The first blocking touch of a sphere swept from `start` to `end`, not counting `self` or
/// triggers, with `self`'s collision filter.
std::optional<SphereSweepHit> SweepSphere(btCollisionWorld& bullet, const btCollisionObject& self,
                                          float radius, const btTransform& start, const btTransform& end);

}  // namespace tr
