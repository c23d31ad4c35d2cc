#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Layers.h"

namespace tr {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

/// How AddForce and its relatives treat their vector.
enum class ForceMode : std::uint8_t {
    /// Newtons, spread over the physics step (mass matters).
    Force,
    /// Metres per second squared, spread over the step (mass ignored).
    Acceleration,
    /// Newton-seconds, applied at once (mass matters).
    Impulse,
    /// Metres per second, applied at once (mass ignored).
    VelocityChange,
};

/// Freezes of a body's motion, combinable as bits. Position freezes are along the world axes;
/// rotation freezes are about the body's own axes (X pitch, Y heading, Z roll).
enum RigidbodyConstraints : std::uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Whether a fast body is swept between steps so that it cannot pass through thin walls.
enum class CollisionDetectionMode : std::uint8_t { Discrete, Continuous };

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : std::uint8_t { UseGlobal, Ignore, Collide };

/// Every layer except "Ignore Raycast" (layer 2): what a ray hits when no mask is given.
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);

/// One ray hit.
struct RaycastHit {
    /// World position of the hit, metres.
    Vector3 point;
    /// Unit surface normal at the hit, pointing back towards the ray's origin side.
    Vector3 normal;
    /// Distance from the ray's origin to the hit, metres.
    float distance = 0.0f;
    /// The collider that was hit (never null in a returned hit).
    Collider* collider = nullptr;
    /// The body the collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;

    SceneObject& GetObject() const;
    Transform& GetTransform() const;
};

/// One point of contact between two colliders, as this side sees it.
struct ContactPoint {
    /// World position, metres (midway between the two surfaces).
    Vector3 point;
    /// Unit normal pointing from the other collider towards this one.
    Vector3 normal;
    /// Signed distance between the surfaces, metres (negative: overlapping).
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What a collision-enter notice tells a component about the other side.
struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's body, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    /// Velocity of the other side minus velocity of this side just before the step, m/s.
    Vector3 relativeVelocity;
    /// Total impulse the solver applied between the two in the step, newton-seconds (on this side).
    Vector3 impulse;
    /// At least one point.
    std::vector<ContactPoint> contacts;

    /// The other collider's object.
    SceneObject& GetObject() const;
    Transform& GetTransform() const;
};

}  // namespace tr
