#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace tr {

class Collider;
class PhysicsWorld;
class WheelCollider;

/// A simulated body. The colliders on its object and on its children (down to the next body)
/// make up its shape. Its object's pose follows the simulation after every physics step; writing
/// the object's transform moves the body there (velocity kept).
///
/// The body's simulated origin is its centre of mass: by default the object's origin, or the
/// local point given to SetCenterOfMass. Rotation freezes act about the body's own axes.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // --- mass and shape --------------------------------------------------------------------------
    /// Kilograms, > 0 (default 1). Smaller values are raised to 1e-4.
    float Mass() const { return mass_; }
    void SetMass(float kilograms);
    /// Centre of mass in the object's local space, metres (default the object's origin).
    Vector3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vector3& localPoint);
    /// Back to the object's origin.
    void ResetCenterOfMass() { SetCenterOfMass(Vector3::Zero()); }
    /// Diagonal inertia about the centre of mass in body axes, kg·m² (computed from the shape).
    Vector3 InertiaTensor() const;
    /// The centre of mass in world space.
    Vector3 WorldCenterOfMass() const;

    // --- motion ---------------------------------------------------------------------------------
    /// Linear velocity of the centre of mass, m/s, world space.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Angular velocity, radians per second, world space (about the axis, left-handed sense).
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// Velocity of a world-space point moving with the body, m/s.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// Linear drag k, 1/s (default 0): velocity falls as e^(-k·t).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag, 1/s (default 0.05).
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);

    /// A kinematic body is moved by the game (MovePosition or its transform), not by forces, and
    /// pushes dynamic bodies out of its way. Switching keeps nothing of the old velocity: a caller
    /// that wants it back restores it.
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);

    /// Render the object between physics steps (default off).
    bool Interpolate() const { return interpolate_; }
    void SetInterpolate(bool interpolate);

    /// Freezes (RigidbodyConstraints bits).
    std::uint32_t Constraints() const { return constraints_; }
    void SetConstraints(std::uint32_t constraints);

    /// Whether the body collides at all (default true). Off: other bodies pass through it and rays
    /// do not see it.
    bool DetectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool detect);

    CollisionDetectionMode GetCollisionDetectionMode() const { return collisionMode_; }
    /// Continuous sweeps the body between steps (for fast bodies; its shape should be one convex
    /// collider on the body's own object for Bullet's sweep, see Rigidbody.cpp).
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    /// Highest speed at which the solver pushes this body out of an overlap, m/s.
    /// note: Bullet has one global recovery setting; see Rigidbody.cpp for what is honoured.
    float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
    void SetMaxDepenetrationVelocity(float metresPerSecond);
    /// Solver iterations this body asks for (position and velocity). The world runs the highest
    /// request of its bodies (at least the default); a lower request cannot lower it.
    int SolverIterations() const { return solverIterations_; }
    void SetSolverIterations(int iterations);
    int SolverVelocityIterations() const { return solverVelocityIterations_; }
    void SetSolverVelocityIterations(int iterations);

    // --- pose -----------------------------------------------------------------------------------
    /// The body's pose as the simulation has it (object origin and rotation).
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// Teleports the body (and its object) at once; velocity kept.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    /// Kinematic: moves to the pose during the next step, pushing what is in the way.
    /// Dynamic: teleports at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // --- forces ---------------------------------------------------------------------------------
    /// Adds a force at the centre of mass for the next step (wakes the body).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point: force plus the torque about the centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// Adds a torque, world space (N·m, or per the mode).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);

    // --- sleep ----------------------------------------------------------------------------------
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// The colliders that make up the shape.
    const std::vector<Collider*>& Colliders() const { return colliders_; }

    // --- engine side ----------------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BodyShapeBuilder;
    friend class PhysicsWorld;
    friend class Collider;
    friend class WheelStep;
    friend void ComputeSprungMassesFor(Rigidbody& body, const std::vector<WheelCollider*>& wheels);
    friend void ApplyWheel(WheelCollider& wheel, Rigidbody& body);

    void ApplyMassProperties();
    void ApplyFlags();
    void ApplyDamping();
    void ApplyGravityFlag();
    /// Zeroes the frozen parts of the velocities.
    void EnforceConstraints();
    /// The transform that Bullet's body has for the object pose.
    void PoseFromBody(Vector3& position, Quaternion& rotation) const;
    void SetBodyPose(const Vector3& position, const Quaternion& rotation, bool resetInterpolation);

    std::shared_ptr<PhysicsWorld> world_;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> emptyShape_;
    std::vector<Collider*> colliders_;
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    bool usesCompound_ = false;

    float mass_ = 1.0f;
    Vector3 centerOfMass_;
    Vector3 inertia_ = Vector3::One();
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool interpolate_ = false;
    std::uint32_t constraints_ = kConstraintsNone;
    bool detectCollisions_ = true;
    CollisionDetectionMode collisionMode_ = CollisionDetectionMode::Discrete;
    float maxDepenetrationVelocity_;
    int solverIterations_;
    int solverVelocityIterations_ = 1;

    // Velocities held while the body is outside the world.
    Vector3 velocity_;
    Vector3 angularVelocity_;

    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    std::uint64_t syncedVersion_ = ~0ull;
    int layerInWorld_ = -1;
    // A kinematic body moved to a MovePosition/MoveRotation target in this step (its object then
    // follows it); otherwise a kinematic body follows its object.
    bool movedToTarget_ = false;

    // Interpolation between the last two step poses.
    Vector3 previousPosition_;
    Quaternion previousRotation_;
    Vector3 currentPosition_;
    Quaternion currentRotation_;
    bool hasPreviousPose_ = false;

    // Velocity before the current step, for collision notices.
    Vector3 velocityBeforeStep_;
    // Sweep radius for bodies Bullet cannot sweep itself (a compound shape), metres; 0 = none.
    float sweepRadius_ = 0.0f;
};

}  // namespace tr
