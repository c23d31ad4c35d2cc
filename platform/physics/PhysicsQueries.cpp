/*
 * Runs ray and swept-sphere tests against Bullet and translates the results into the platform's
 * hit types. For rays, a callback rejects whole Bullet objects first, then resolves each reported
 * hit to a Collider and filters again on that collider. The same callback serves closest and
 * all-hits queries; they differ in whether a hit shortens the remaining ray. Sphere sweeps rely on
 * Bullet's own closest-hit callback, with the moving object and triggers excluded.
 */
#include "platform/physics/PhysicsQueries.h"

#include <algorithm>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"

namespace tr {

namespace {

/// Ray callback that filters per collider (layer, trigger, own body) and keeps the closest hit or
/// every hit.
struct RayCallback : btCollisionWorld::RayResultCallback {
    // Keeps references to the world and query, so the callback must not outlive them.
    RayCallback(const PhysicsWorld& world, const PhysicsWorld::RayQuery& query, bool all,
                const btVector3& from, const btVector3& to)
        : world_(world), query_(query), all_(all), from_(from), to_(to) {}

    // Early rejection per Bullet object, before its shape is tested. The layer mask is not checked
    // here, because one body can hold colliders whose objects are on different layers. The base
    // class test is not called, so collision matrix masks do not affect rays.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!query_.hitTriggers && IsTriggerObject(object)) return false;
        if (proxy->m_collisionFilterGroup == 0) return false;  // collisions switched off
        if (query_.ignoreBody && object->getUserIndex() == kUserBody &&
            object->getUserPointer() == static_cast<const void*>(query_.ignoreBody))
            return false;
        return true;
    }

    // The returned fraction tells Bullet how much of the ray is still of interest. A rejected hit
    // returns the current value unchanged, so a filtered collider does not hide one behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        int child = -1;
        // For compound shapes Bullet reports part -1 and puts the child index in the triangle
        // field. Real mesh triangles have other part numbers and leave `child` at -1.
        if (result.m_localShapeInfo && result.m_localShapeInfo->m_shapePart == -1)
            child = result.m_localShapeInfo->m_triangleIndex;
        Collider* collider = world_.ResolveCollider(result.m_collisionObject, child);
        if (!collider) return m_closestHitFraction;
        if (!query_.hitTriggers && collider->IsTrigger()) return m_closestHitFraction;
        if ((query_.mask & (1u << collider->Layer())) == 0) return m_closestHitFraction;
        if (query_.ignoreBody && collider->AttachedRigidbody() == query_.ignoreBody)
            return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = collider;
        hit.rigidbody = collider->AttachedRigidbody();
        hit.point = FromBt(from_.lerp(to_, result.m_hitFraction));
        hit.normal = FromBt(normal).Normalized();
        // Valid because the direction is unit length: a 200 m ray hit at fraction 0.25 gives 50 m.
        hit.distance = query_.maxDistance * result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        if (all_) {
            hits.push_back(hit);
            return m_closestHitFraction;  // keep looking
        }
        m_closestHitFraction = result.m_hitFraction;
        // Replaces any earlier hit. Objects are not visited strictly by distance, so a nearer one
        // may follow.
        hits.assign(1, hit);
        return result.m_hitFraction;
    }

    std::vector<RaycastHit> hits;

private:
    const PhysicsWorld& world_;
    const PhysicsWorld::RayQuery& query_;
    bool all_;
    btVector3 from_;
    btVector3 to_;
};

/// Closest blocking hit of a swept sphere, not counting the body itself, triggers or layers it
/// does not collide with.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self_ || IsTriggerObject(object)) return false;
        // The base test applies the group and mask that SweepSphere copies from the moving object.
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

std::vector<RaycastHit> CastRay(const PhysicsWorld& world, btCollisionWorld& bullet,
                                const PhysicsWorld::RayQuery& query, bool all) {
    btVector3 from = ToBt(query.origin);
    btVector3 to = ToBt(query.origin + query.direction * query.maxDistance);
    RayCallback callback(world, query, all, from, to);
    bullet.rayTest(from, to, callback);
    // A member of a local object is not moved implicitly on return, so std::move saves copying the
    // vector.
    return std::move(callback.hits);
}

}  // namespace

std::optional<RaycastHit> CastRayClosest(const PhysicsWorld& world, btCollisionWorld& bullet,
                                         const PhysicsWorld::RayQuery& query) {
    std::vector<RaycastHit> hits = CastRay(world, bullet, query, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> CastRayAll(const PhysicsWorld& world, btCollisionWorld& bullet,
                                   const PhysicsWorld::RayQuery& query) {
    std::vector<RaycastHit> hits = CastRay(world, bullet, query, true);
    // Bullet reports hits in traversal order, so sorting is needed. Hits at equal distance have no
    // defined order between them.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

// `self` must already be in the world, since its broadphase handle is dereferenced. Without
// copying its filter, the sweep would use Bullet's default one and could stop at layers the body
// passes through. Only the origins and the sphere matter to the result; the fraction refers to the
// path from `start` to `end`.
std::optional<SphereSweepHit> SweepSphere(btCollisionWorld& bullet, const btCollisionObject& self,
                                          float radius, const btTransform& start, const btTransform& end) {
    btSphereShape sphere(radius);
    SweepCallback callback(&self, start.getOrigin(), end.getOrigin());
    callback.m_collisionFilterGroup = self.getBroadphaseHandle()->m_collisionFilterGroup;
    callback.m_collisionFilterMask = self.getBroadphaseHandle()->m_collisionFilterMask;
    bullet.convexSweepTest(&sphere, start, end, callback);
    if (!callback.hasHit()) return std::nullopt;
    return SphereSweepHit{callback.m_closestHitFraction, callback.m_hitNormalWorld};
}

}  // namespace tr
