/*
 * Validates and forwards ray queries to the current world, and holds the process-wide settings
 * that the world later reads. A ray passes UsableRay first and MakeQuery second, because
 * normalising the direction and capping the length assume usable input. Settings live in one
 * static object behind Data(). Changes to gravity or the collision matrix also raise its version,
 * which PhysicsWorld::SyncAll compares with its own copy to decide whether to push gravity and
 * filters into Bullet again.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Finite.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace tr {

namespace {

// A function-local static is built on first use, so settings can be read or changed before any
// world exists.
PhysicsSettingsData& Data() {
    static PhysicsSettingsData data;
    return data;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < Layers::kCount; }

PhysicsWorld::RayQuery MakeQuery(const Vector3& origin, const Vector3& direction, float maxDistance,
                                 LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld::RayQuery query;
    query.origin = origin;
    // A unit direction is required later: the ray's end is origin + direction * maxDistance, and a
    // hit's distance is maxDistance times the hit fraction.
    query.direction = direction.Normalized();
    query.maxDistance = std::isfinite(maxDistance) ? std::min(maxDistance, Physics::kMaxRayDistance)
                                                   : Physics::kMaxRayDistance;
    query.mask = layerMask;
    query.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                        (triggers == QueryTriggerInteraction::UseGlobal && Data().queriesHitTriggers);
    return query;
}

// A direction shorter than about 1e-6 (squared 1e-12) is refused, as is one with a NaN component,
// since the comparison is then false. Infinity passes as a length and is capped in MakeQuery. NaN
// needs its own test because !(NaN <= 0) is true.
bool UsableRay(const Vector3& origin, const Vector3& direction, float maxDistance) {
    return IsFinite(origin) && direction.SqrMagnitude() > 1e-12f && !(maxDistance <= 0.0f) &&
           !std::isnan(maxDistance);
}

}  // namespace

const PhysicsSettingsData& PhysicsSettings() { return Data(); }

// These four accessors dereference `collider`, so they must not be called on a default-constructed
// hit or collision.
SceneObject& RaycastHit::GetObject() const { return collider->GetObject(); }
Transform& RaycastHit::GetTransform() const { return collider->GetTransform(); }
SceneObject& Collision::GetObject() const { return collider->GetObject(); }
Transform& Collision::GetTransform() const { return collider->GetTransform(); }

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !UsableRay(origin, direction, maxDistance)) return std::nullopt;
    return world->RaycastClosest(MakeQuery(origin, direction, maxDistance, layerMask, triggers));
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !UsableRay(origin, direction, maxDistance)) return {};
    return world->RaycastAll(MakeQuery(origin, direction, maxDistance, layerMask, triggers));
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SyncAll();
}

Vector3 Physics::Gravity() { return Data().gravity; }
void Physics::SetGravity(const Vector3& gravity) {
    Data().gravity = gravity;
    ++Data().version;
}

bool Physics::QueriesHitTriggers() { return Data().queriesHitTriggers; }
// No version change is needed: MakeQuery reads this flag for each UseGlobal query.
void Physics::SetQueriesHitTriggers(bool hit) { Data().queriesHitTriggers = hit; }

// Both masks change together because the broadphase filter needs each side to accept the other.
// Ignoring layers 3 and 5 clears bit 5 in masks[3] and bit 3 in masks[5]. Invalid layers change
// nothing.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    auto& masks = Data().collisionMasks;
    if (ignore) {
        masks[layerA] &= ~(1u << layerB);
        masks[layerB] &= ~(1u << layerA);
    } else {
        masks[layerA] |= 1u << layerB;
        masks[layerB] |= 1u << layerA;
    }
    ++Data().version;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (Data().collisionMasks[layerA] & (1u << layerB)) == 0;
}

LayerMask Physics::CollisionMask(int layer) { return ValidLayer(layer) ? Data().collisionMasks[layer] : 0u; }

void Physics::ResetCollisionMatrix() {
    Data().collisionMasks.fill(kAllLayers);
    ++Data().version;
}

int Physics::DefaultSolverIterations() { return Data().solverIterations; }
void Physics::SetDefaultSolverIterations(int iterations) {
    // Kept within 1..255. UpdateSolverSettings reads it at every step, so the version stays as it
    // is.
    Data().solverIterations = std::clamp(iterations, 1, 255);
}

float Physics::DefaultMaxDepenetrationVelocity() { return Data().maxDepenetrationVelocity; }
void Physics::SetDefaultMaxDepenetrationVelocity(float metresPerSecond) {
    // Zero, negative and NaN values fail the comparison and leave the old speed in place.
    if (metresPerSecond > 0.0f) Data().maxDepenetrationVelocity = metresPerSecond;
}

}  // namespace tr
