#pragma once

#include <optional>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

namespace tr {

/// The physics queries and settings the game code uses: rays, gravity and the layer collision
/// matrix. Settings are process-wide and outlive any one world; queries run against the current
/// engine's world (and find nothing when there is none).
class Physics {
public:
    /// The closest hit of a ray from `origin` along `direction` (need not be unit) within
    /// `maxDistance` metres, against colliders whose object layer is in `layerMask`. Triggers are
    /// skipped unless asked for (or, with UseGlobal, unless QueriesHitTriggers is set).
    /// note: an infinite maxDistance is cut to kMaxRayDistance, since Bullet needs an end point.
    static std::optional<RaycastHit> Raycast(
        const Vector3& origin, const Vector3& direction, float maxDistance = kMaxRayDistance,
        LayerMask layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit of the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kMaxRayDistance,
        LayerMask layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Brings every collider and body up to date with its transform now, instead of at the next
    /// physics step (rays otherwise see the poses of the last step, plus colliders added since).
    static void SyncTransforms();

    /// World gravity, m/s² (default (0, -9.81, 0)).
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);

    /// Whether queries report triggers when they say UseGlobal (default false).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Collision matrix: whether colliders on layers a and b pass through each other.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Mask of the layers that layer `layer` collides with.
    static LayerMask CollisionMask(int layer);
    /// Every layer collides with every layer again.
    static void ResetCollisionMatrix();

    /// Solver iterations when no body asks for more (default 6).
    static int DefaultSolverIterations();
    static void SetDefaultSolverIterations(int iterations);
    /// Speed at which overlapping bodies are pushed apart by default, m/s (default 10).
    static float DefaultMaxDepenetrationVelocity();
    static void SetDefaultMaxDepenetrationVelocity(float metresPerSecond);

    /// Ray length used for "unlimited", metres.
    static constexpr float kMaxRayDistance = 100000.0f;
};

}  // namespace tr
